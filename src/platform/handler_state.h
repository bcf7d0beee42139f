#pragma once
// Whether one of the agent's handlers, boxes or nested loops is on the stack.
//
// Everything runs on one thread, so a handler can only start inside another
// one through a nested event loop: a message box, a dialog, the sound-file
// alarm's wait. Timed work (the poll, the idle check, the power steps) must not
// start there, and no window may be destroyed while one of its own handlers
// is still below on the stack. Each handler and each modal run holds a
// HandlerScope; timed work asks busy() first, and whatever has to wait for the
// stack to unwind is handed to whenIdle().
//
// One HandlerState serves the whole program: built at the start and handed to
// whatever opens a scope or asks whether one is open. Each test has its own.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class HandlerState {
public:
    HandlerState() = default;
    HandlerState(const HandlerState&) = delete;
    HandlerState& operator=(const HandlerState&) = delete;

    // True while at least one scope is open.
    bool busy() const { return openScopes_ > 0; }
    // Runs work now when no scope is open, else as soon as the last open scope
    // closes. Dropped when context is destroyed first.
    void whenIdle(QObject* context, std::function<void()> work);

private:
    friend class HandlerScope;
    void closeScope();

    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    int openScopes_ = 0;
    QList<Waiting> waiting_;
};

// One handler or modal run on the stack, for as long as it lives.
class HandlerScope {
public:
    explicit HandlerScope(HandlerState& state);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    HandlerState& state_;
};

// Deletes a window (or any object) that may have one of its own handlers on
// the stack: once every handler has returned, from the event loop.
void DeleteWhenUnwound(HandlerState& state, QObject* object);
