#pragma once
#include <functional>

class HandlerState;
class QObject;

// Pauses. Tests substitute a recorder so that no test ever waits for real time.
class Pause {
public:
    virtual ~Pause() = default;
    // Holds the calling thread.
    virtual void sleep(int milliseconds) = 0;
    // Lets the event loop run (and the windows paint) for that long, then runs
    // `then`, unless `context` is gone by then.
    virtual void after(int milliseconds, QObject* context, std::function<void()> then) = 0;
};

class BlockingPause final : public Pause {
public:
    // A sleep ends early once these handlers' session is ending.
    explicit BlockingPause(const HandlerState& handlers) :
        handlers_(handlers)
    {}
    void sleep(int milliseconds) override;
    void after(int milliseconds, QObject* context, std::function<void()> then) override;

private:
    const HandlerState& handlers_;
};
