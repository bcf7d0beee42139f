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
#include <QObject>
#include <functional>

class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

    // True while at least one scope is open.
    static bool busy();
    static int depth();
    // Runs work now when no scope is open, else as soon as the last open scope
    // closes. Dropped when context is destroyed first.
    static void whenIdle(QObject* context, std::function<void()> work);
};

// Deletes a window (or any object) that may have one of its own handlers on
// the stack: once every handler has returned, from the event loop.
void DeleteWhenUnwound(QObject* object);
