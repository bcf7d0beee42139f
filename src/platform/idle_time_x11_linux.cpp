// The X11 screen-saver extension's idle time. Kept apart: the X headers define
// names (Bool, Status, None) that other headers of ours must never see.
#include "platform/user_activity.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <cstdlib>

namespace {

class X11IdleTimeSource final : public IdleTimeSource {
public:
    X11IdleTimeSource(Display* display, XScreenSaverInfo* info) :
        display_(display),
        info_(info)
    {}
    ~X11IdleTimeSource() override
    {
        XFree(info_);
        XCloseDisplay(display_);
    }
    std::optional<qint64> idleMs() override
    {
        if (!XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_))
            return std::nullopt;
        return static_cast<qint64>(info_->idle);
    }

private:
    Display* display_;
    XScreenSaverInfo* info_;
};

} // namespace

std::unique_ptr<IdleTimeSource> MakeX11IdleTimeSource()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    // A connection of our own: it works whatever platform Qt itself runs on.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    XScreenSaverInfo* info = nullptr;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) || !(info = XScreenSaverAllocInfo())) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11IdleTimeSource>(display, info);
}
