#pragma once
// Whether one of the agent's handlers, boxes or nested loops is on the stack,
// and whether the user's session is ending.
//
// Everything runs on one thread, so a handler can only start inside another
// one through a nested event loop: a message box, a dialog, the sound-file
// alarm's wait. Timed work (the poll, the idle check, the power steps) must not
// start there, and no window may be destroyed while one of its own handlers
// is still below on the stack. Each handler and each modal run holds a
// HandlerScope; timed work asks busy() first, and whatever has to wait for the
// stack to unwind is handed to whenIdle().
//
// The end of the session is raised from the signal handler (async-signal-safe)
// or when any other notice of the end arrives, before the close sequence gets
// to run: a service call in progress aborts, pauses end early and boxes are no
// longer shown, so the close sequence runs within seconds, before the session
// manager kills us. The close sequence then lets its own away report wait
// again (resumeWaits); boxes stay off until the end.
//
// One HandlerState serves the whole program: built at the start and handed to
// whatever opens a scope, asks whether one is open or waits. Each test has its
// own.
#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>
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

    // The session's end; safe to call from a signal handler.
    void raiseSessionEnding() noexcept
    {
        ending_.store(true, std::memory_order_relaxed);
        interrupting_.store(true, std::memory_order_relaxed);
    }
    bool sessionEnding() const noexcept { return ending_.load(std::memory_order_relaxed); }
    // True from the notice until the close sequence starts.
    bool interruptWaits() const noexcept { return interrupting_.load(std::memory_order_relaxed); }
    void resumeWaits() noexcept { interrupting_.store(false, std::memory_order_relaxed); }

private:
    friend class HandlerScope;
    void closeScope();

    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    int openScopes_ = 0;
    QList<Waiting> waiting_;
    static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");
    std::atomic<bool> ending_{false};
    std::atomic<bool> interrupting_{false};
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
