#include "platform/system_info.h"

#include <utility>

#include <windows.h>
#include <lmcons.h>

namespace {

class WindowsSystemInfo final : public SystemInfo {
public:
    explicit WindowsSystemInfo(std::function<bool()> notificationService) :
        notificationService_(std::move(notificationService))
    {}
    // The tray's balloons are the shell's own; whether they show is asked of
    // the caller all the same, as on Linux.
    bool hasNotificationService() const override { return notificationService_ && notificationService_(); }
    QString computerName() const override
    {
        // The NetBIOS name: already short and upper case, the rule still
        // applied so that both systems give the same form.
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        if (!GetComputerNameW(name, &size))
            return {};
        return ShortComputerName(QString::fromWCharArray(name, static_cast<qsizetype>(size)));
    }
    std::optional<QString> userName() const override
    {
        wchar_t name[UNLEN + 1] = {};
        DWORD size = UNLEN + 1; // in: the buffer, out: the length with its terminating zero
        if (!GetUserNameW(name, &size) || size == 0)
            return std::nullopt;
        return QString::fromWCharArray(name, static_cast<qsizetype>(size - 1));
    }
    bool userIsAdministrator() const override
    {
        // A member of the Administrators group whose token has the group
        // enabled (an elevated process under UAC).
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID administrators = nullptr;
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                      &administrators))
            return false;
        BOOL member = FALSE;
        if (!CheckTokenMembership(nullptr, administrators, &member))
            member = FALSE;
        FreeSid(administrators);
        return member != FALSE;
    }

private:
    std::function<bool()> notificationService_;
};

} // namespace

std::unique_ptr<SystemInfo> MakeSystemInfo(std::function<bool()> notificationService)
{
    return std::make_unique<WindowsSystemInfo>(std::move(notificationService));
}
