#include "desktop/desktop_quiet.h"

namespace {
// Windows' focus assist is not read yet: the desktop counts as never quiet.
class NeverQuiet final : public DesktopQuiet {
public:
    bool notificationsSilenced() override { return false; }
};
} // namespace

std::unique_ptr<DesktopQuiet> MakeDesktopQuiet()
{
    return std::make_unique<NeverQuiet>();
}
