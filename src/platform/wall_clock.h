#pragma once
#include <QDateTime>

// The local date and time, for what the user reads by the clock on the wall
// (a pause until tomorrow morning, a return time, an appointment running
// now). Tests substitute a clock they set by hand.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual QDateTime now() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
