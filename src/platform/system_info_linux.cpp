#include "platform/system_info.h"

#include <QDBusConnection>

#include "platform/notifications.h"

#include <pwd.h>
#include <unistd.h>

QString ShortComputerName(const QString& hostName)
{
    QString name = hostName.section(QLatin1Char('.'), 0, 0).toUpper();
    return name.left(15);
}

namespace {

class LinuxSystemInfo final : public SystemInfo {
public:
    bool hasNotificationService() const override { return NotificationServiceOn(QDBusConnection::sessionBus()); }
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
