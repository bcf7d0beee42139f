/*
 * Answers the SystemInfo questions on Linux from the effective user id, the password database and
 * gethostname. The notification check is handed to the function given at construction.
 */
#include "platform/system_info.h"

#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace {

class LinuxSystemInfo final : public SystemInfo {
public:
    explicit LinuxSystemInfo(std::function<bool()> notificationService) :
        notificationService_(std::move(notificationService))
    {}
    bool hasNotificationService() const override { return notificationService_ && notificationService_(); }
    QString computerName() const override
    {
        char host[256] = {};
        // Passing one byte less than the zeroed buffer keeps a terminating nul even when the host
        // name is cut short.
        if (gethostname(host, sizeof host - 1) != 0)
            return {};
        return ShortComputerName(QString::fromLocal8Bit(host));
    }
    std::optional<QString> userName() const override
    {
        // A null entry or name, as for a uid missing from the password database, gives nullopt.
        if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return std::nullopt;
    }
    // Uses the effective id, so a process running with root rights counts as administrator.
    bool userIsAdministrator() const override { return geteuid() == 0; }

private:
    std::function<bool()> notificationService_;
};

} // namespace

std::unique_ptr<SystemInfo> MakeSystemInfo(std::function<bool()> notificationService)
{
    return std::make_unique<LinuxSystemInfo>(std::move(notificationService));
}
