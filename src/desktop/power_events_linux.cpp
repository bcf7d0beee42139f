#include "desktop/power_events_linux.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace {

const QString Login1Service = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString UPowerService = QStringLiteral("org.freedesktop.UPower");
const QString DisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString UPowerDevice = QStringLiteral("org.freedesktop.UPower.Device");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// UPower's WarningLevel values that mean the battery is about to run out.
constexpr uint WarningLow = 3;
constexpr uint WarningCritical = 4;

// Asking logind for the lock must not hold the start for long when it hangs.
constexpr int InhibitTimeoutMs = 2000;

class LinuxPowerEvents final : public PowerEvents {
    Q_OBJECT
public:
    explicit LinuxPowerEvents(const QDBusConnection& bus) :
        bus_(bus)
    {
        if (!bus_.isConnected())
            return;
        bus_.connect(Login1Service, Login1Path, Login1Manager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(onPrepareForSleep(bool)));
        bus_.connect(UPowerService, DisplayDevicePath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                     SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        takeSleepLock();
    }

private slots:
    void onPrepareForSleep(bool starting)
    {
        if (starting) {
            suspending_ = true;
            emit notice(PowerNotice::Suspend);
            // The away report has gone out (or failed): the machine may sleep now.
            sleepLock_ = QDBusUnixFileDescriptor();
            suspending_ = false;
            // A wake that came while the suspend step still ran (inside a
            // nested loop of it) is handled now that the step is done.
            if (std::exchange(resumeWaiting_, false))
                resume();
        } else if (suspending_) {
            resumeWaiting_ = true;
        } else {
            resume();
        }
    }

    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        if (interface != UPowerDevice)
            return;
        const auto level = changed.constFind(QStringLiteral("WarningLevel"));
        if (level == changed.constEnd())
            return;
        const uint value = level->toUInt();
        const bool low = value == WarningLow || value == WarningCritical;
        // Once per low period: Critical after Low is the same low battery.
        if (low && !batteryLow_)
            emit notice(PowerNotice::BatteryLow);
        batteryLow_ = low;
    }

private:
    void resume()
    {
        // The lock for the next sleep is taken before the step runs, on every path.
        takeSleepLock();
        emit notice(PowerNotice::Resume);
    }

    // A delay lock: logind waits (up to its InhibitDelayMaxSec) until we close
    // it, so the away report reaches the portal before the network goes.
    void takeSleepLock()
    {
        if (sleepLock_.isValid())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(Login1Service, Login1Path, Login1Manager,
                                                           QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep") << QStringLiteral("KorvelPop")
             << QStringLiteral("Report the user away before sleeping") << QStringLiteral("delay");
        const QDBusReply<QDBusUnixFileDescriptor> reply = bus_.call(call, QDBus::Block, InhibitTimeoutMs);
        if (reply.isValid())
            sleepLock_ = reply.value();
    }

    QDBusConnection bus_;
    QDBusUnixFileDescriptor sleepLock_;
    bool batteryLow_ = false;
    bool suspending_ = false;
    bool resumeWaiting_ = false;
};

} // namespace

std::unique_ptr<PowerEvents> MakePowerEvents(const QDBusConnection& bus)
{
    return std::make_unique<LinuxPowerEvents>(bus);
}

std::unique_ptr<PowerEvents> MakePowerEvents()
{
    return MakePowerEvents(QDBusConnection::systemBus());
}

#include "power_events_linux.moc"
