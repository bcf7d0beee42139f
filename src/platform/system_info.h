#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Facts about the computer and the logged-on user.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // Whether the session can show the tray's own balloons: on Linux, whether a
    // desktop notification service answers.
    virtual bool hasNotificationService() const = 0;
    // The short computer name: host name up to the first dot, upper case, at most
    // 15 characters. Empty when it cannot be read.
    virtual QString computerName() const = 0;
    // The login name of the user; nullopt when it cannot be read.
    virtual std::optional<QString> userName() const = 0;
    // True where the user has the system's administrator rights (uid 0 here).
    virtual bool userIsAdministrator() const = 0;
};

// Applies the short-name rule above to a raw host name.
QString ShortComputerName(const QString& hostName);

// The running computer's facts. Whether a notification service answers is the
// desktop's to say (desktop/notifications.h); none: there is none.
std::unique_ptr<SystemInfo> MakeSystemInfo(std::function<bool()> notificationService);
