#pragma once

// A pause that holds the calling thread. Tests substitute a recorder so that no
// test ever waits for real time.
class Pause {
public:
    virtual ~Pause() = default;
    virtual void sleep(int milliseconds) = 0;
};

class BlockingPause final : public Pause {
public:
    void sleep(int milliseconds) override;
};
