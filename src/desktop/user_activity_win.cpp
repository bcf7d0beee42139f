#include "desktop/user_activity.h"

#include <QCursor>

#include <windows.h>

namespace {

class WindowsUserActivity final : public UserActivity {
public:
    std::optional<QPoint> pointerPos() override { return QCursor::pos(); }
    std::optional<qint64> inputIdleMs() override
    {
        LASTINPUTINFO info = {};
        info.cbSize = sizeof info;
        if (!::GetLastInputInfo(&info))
            return std::nullopt;
        // Both counters are the 32-bit tick count: the difference is right
        // across its wrap (every 49.7 days).
        return qint64(DWORD(::GetTickCount() - info.dwTime));
    }
};

} // namespace

std::unique_ptr<UserActivity> MakeUserActivity()
{
    return std::make_unique<WindowsUserActivity>();
}
