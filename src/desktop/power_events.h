#pragma once
#include <QObject>
#include <memory>

#include "desktop/power_notice.h"

class QDBusConnection;

// The power notices of the operating system.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PowerEvents() override = default;

signals:
    // Delivered directly: a listener's work is done before the notice returns,
    // which is what lets a sleep wait for the away report.
    void notice(PowerNotice notice);
};

// logind's PrepareForSleep (suspend, resume), with a delay inhibitor held
// between sleeps so a suspend waits for the listeners; UPower's display device
// reaching the warning level Low or Critical (battery low). Both on the given
// bus (the system bus in the program). Without the bus or the services the
// notices simply never come.
std::unique_ptr<PowerEvents> MakePowerEvents(const QDBusConnection& bus);
