#include "platform/system_info.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <pwd.h>
#include <unistd.h>

QString ShortComputerName(const QString& hostName)
{
    QString name = hostName.section(QLatin1Char('.'), 0, 0).toUpper();
    return name.left(15);
}

namespace {

bool sessionHasNotificationService()
{
    static const QString service = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface* iface = bus.interface();
    if (!iface)
        return false;
    if (iface->isServiceRegistered(service).value())
        return true;
    // Most notification daemons start on demand; an activatable name counts.
    const QDBusReply<QStringList> activatable = iface->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(service);
}

class LinuxSystemInfo final : public SystemInfo {
public:
    OsVersion osVersion() const override
    {
        return sessionHasNotificationService() ? OsVersion{5, 0, true} : OsVersion{4, 0, true};
    }
    QString computerName() const override
    {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0)
            return {};
        return ShortComputerName(QString::fromLocal8Bit(host));
    }
    std::optional<QString> userName() const override
    {
        if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return std::nullopt;
    }
    bool userIsAdministrator() const override { return geteuid() == 0; }
};

} // namespace

std::unique_ptr<SystemInfo> MakeSystemInfo()
{
    return std::make_unique<LinuxSystemInfo>();
}
