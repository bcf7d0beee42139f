// The X11 screen-saver extension's idle time. Kept apart: the X headers define
// names (Bool, Status, None) that other headers of ours must never see.
#include "platform/user_activity.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <cstdlib>

namespace {

// Connects on the first question, not at start: idle detection asks only once
// the user is logged in, and the connection would hold up the tray icon.
class X11IdleTimeSource final : public IdleTimeSource {
public:
    X11IdleTimeSource() = default;
    X11IdleTimeSource(const X11IdleTimeSource&) = delete;
    X11IdleTimeSource& operator=(const X11IdleTimeSource&) = delete;
    ~X11IdleTimeSource() override
    {
        if (info_)
            XFree(info_);
        if (display_)
            XCloseDisplay(display_);
    }
    std::optional<qint64> idleMs() override
    {
        if (!connected() || !XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_))
            return std::nullopt;
        return static_cast<qint64>(info_->idle);
    }

private:
    // A connection of our own: it works whatever platform Qt itself runs on.
    // Tried once; without the display or its extension the source stays silent.
    bool connected()
    {
        if (tried_)
            return info_ != nullptr;
        tried_ = true;
        display_ = XOpenDisplay(nullptr);
        int eventBase = 0;
        int errorBase = 0;
        if (display_ && XScreenSaverQueryExtension(display_, &eventBase, &errorBase))
            info_ = XScreenSaverAllocInfo();
        return info_ != nullptr;
    }

    bool tried_ = false;
    Display* display_ = nullptr;
    XScreenSaverInfo* info_ = nullptr;
};

} // namespace

std::unique_ptr<IdleTimeSource> MakeX11IdleTimeSource()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    return std::make_unique<X11IdleTimeSource>();
}
