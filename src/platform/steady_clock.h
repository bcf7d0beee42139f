#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

// Milliseconds that only ever go forward, whatever the wall clock does. Tests
// substitute a clock they move by hand.
class SteadyClock {
public:
    virtual ~SteadyClock() = default;
    virtual qint64 nowMs() const = 0;
};

class MonotonicClock final : public SteadyClock {
public:
    MonotonicClock() { started_.start(); }
    qint64 nowMs() const override { return started_.elapsed(); }

private:
    QElapsedTimer started_;
};
