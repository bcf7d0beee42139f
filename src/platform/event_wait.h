#pragma once
// A wait that holds the caller while the user-interface events go on, until
// it is woken or its time is up. The real one is a nested event loop; tests
// substitute a recorder so that no test waits for real time.
class EventWait {
public:
    virtual ~EventWait() = default;
    // Returns after milliseconds, or earlier when wake() is called meanwhile.
    virtual void wait(int milliseconds) = 0;
    // Ends a wait in progress at once; nothing happens when none runs.
    virtual void wake() = 0;
};

class HandlerState;

class EventLoopWait final : public EventWait {
public:
    // The loop is a modal run of these handlers.
    explicit EventLoopWait(HandlerState& handlers);
    ~EventLoopWait() override;
    void wait(int milliseconds) override;
    void wake() override;

private:
    struct Loop;
    HandlerState& handlers_;
    Loop* running_ = nullptr;
};
