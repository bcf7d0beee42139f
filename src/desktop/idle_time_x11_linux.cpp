// The X11 screen-saver extension's idle time. Kept apart: the X headers define
// names that other headers of ours must never see.
#include "desktop/user_activity.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// Connects on the first question, not at start: idle detection asks only once
// the user is logged in, and the connection would hold up the tray icon.
// Plain XCB: one question is one request written and one reply read, nothing
// more asked of the system every few seconds.
class X11IdleTimeSource final : public IdleTimeSource {
public:
    X11IdleTimeSource() = default;
    X11IdleTimeSource(const X11IdleTimeSource&) = delete;
    X11IdleTimeSource& operator=(const X11IdleTimeSource&) = delete;
    ~X11IdleTimeSource() override
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    std::optional<qint64> idleMs() override
    {
        if (!connected())
            return std::nullopt;
        const xcb_screensaver_query_info_cookie_t asked = xcb_screensaver_query_info(connection_, root_);
        const std::unique_ptr<xcb_screensaver_query_info_reply_t, FreeReply> info(
            xcb_screensaver_query_info_reply(connection_, asked, nullptr));
        if (!info)
            return std::nullopt;
        return static_cast<qint64>(info->ms_since_user_input);
    }

private:
    // A connection of our own: it works whatever platform Qt itself runs on.
    // Tried once; without the display or its extension the source stays silent.
    bool connected()
    {
        if (tried_)
            return root_ != XCB_NONE;
        tried_ = true;
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_))
            return false;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_screensaver_id);
        if (!extension || !extension->present)
            return false;
        for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screen.rem;
             xcb_screen_next(&screen), --screenNumber) {
            if (screenNumber == 0) {
                root_ = screen.data->root;
                break;
            }
        }
        return root_ != XCB_NONE;
    }

    bool tried_ = false;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
};

} // namespace

std::unique_ptr<IdleTimeSource> MakeX11IdleTimeSource()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    return std::make_unique<X11IdleTimeSource>();
}
