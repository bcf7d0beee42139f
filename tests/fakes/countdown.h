#pragma once
// Whether a running QTimer was started again during a stretch of work: its
// remaining time then counts from that restart, not from before the work.
#include <QElapsedTimer>
#include <QTimer>

class CountdownWatch {
public:
    // Starts the timer afresh, so that its remaining time is known: as a
    // precise timer, since a coarse one (the default for long intervals)
    // moves its time-out by up to a twentieth of the interval.
    explicit CountdownWatch(QTimer& timer) :
        timer_(timer),
        type_(timer.timerType())
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start();
        since_.start();
    }
    ~CountdownWatch() { timer_.setTimerType(type_); }
    CountdownWatch(const CountdownWatch&) = delete;
    CountdownWatch& operator=(const CountdownWatch&) = delete;

    // True when the timer was restarted after the watch began. Work too short
    // to tell (under two milliseconds) proves nothing either way and counts
    // as restarted.
    bool restarted() const
    {
        const qint64 gone = timer_.interval() - timer_.remainingTime();
        const qint64 elapsed = since_.elapsed();
        return timer_.isActive() && (elapsed < 2 || gone < elapsed);
    }

private:
    QTimer& timer_;
    const Qt::TimerType type_;
    QElapsedTimer since_;
};
