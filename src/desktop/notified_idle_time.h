#pragma once
#include <QtGlobal>
#include <algorithm>

// The input idle time from a compositor that answers no question but tells
// when the seat has had no input for a set time ("idled") and when input came
// again ("resumed"). Each notice is stamped on a monotonic clock when it is
// read, so the answer is the time since the last input to within the time the
// notice waited to be read.
//
// Until the first idled, and from every resumed to the next idled, the seat
// had input less than the set time ago: that counts as no idle time at all.
// The answer is then short by less than the set time, never long, so it never
// makes a user who is there look away.
class NotifiedIdleTime {
public:
    explicit NotifiedIdleTime(qint64 noticeAfterMs) :
        noticeAfterMs_(noticeAfterMs)
    {}
    void idled(qint64 nowMs)
    {
        // A second one without a resume in between is a compositor's fault:
        // the idle time still runs from the first.
        if (!idle_)
            lastInputMs_ = nowMs - noticeAfterMs_;
        idle_ = true;
    }
    void resumed() { idle_ = false; }
    qint64 idleMs(qint64 nowMs) const { return idle_ ? std::max<qint64>(0, nowMs - lastInputMs_) : 0; }

private:
    qint64 noticeAfterMs_;
    bool idle_ = false;
    // Known only while the seat is idle.
    qint64 lastInputMs_ = 0;
};
