#pragma once
#include <QObject>
#include <memory>

class QDBusConnection;

// The power notices of the operating system, as the two Windows window messages
// and their codes, so the main window has one table for every platform.
class PowerEvents : public QObject {
    Q_OBJECT
public:
    enum Message { WmPower = 0x0048, WmPowerBroadcast = 0x0218 };
    // The codes this platform sends (WM_POWERBROADCAST).
    enum BroadcastCode { PbtApmSuspend = 4, PbtApmResumeSuspend = 7, PbtApmBatteryLow = 9 };

    using QObject::QObject;
    ~PowerEvents() override = default;

signals:
    // Delivered directly: a listener's work is done before the notice returns,
    // which is what lets a sleep wait for the away report.
    void notice(int message, int code);
};

// logind's PrepareForSleep (suspend 4, resume 7), with a delay inhibitor held
// between sleeps so a suspend waits for the listeners; UPower's display device
// reaching the warning level Low or Critical (battery low 9). Both on the given
// bus (the system bus in the program). Without the bus or the services the
// notices simply never come.
std::unique_ptr<PowerEvents> MakePowerEvents(const QDBusConnection& bus);
