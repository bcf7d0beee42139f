// The Wayland compositor's own idle notifications: ext-idle-notify-v1 where
// the compositor offers it, else KDE's org_kde_kwin_idle (which sway and
// older Plasma offer). Kept apart: the Wayland headers are C headers that
// nothing else of ours needs to see.
#include <dlfcn.h>
#include <poll.h>

#include <stdint.h>
#include <stdlib.h>
#include <wayland-client.h>

#include "ext-idle-notify-v1-client.h"
#include "kde-idle-client.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/notified_idle_time.h"
#include "platform/steady_clock.h"
#include "desktop/user_activity.h"

namespace {

// The protocols' tables, generated from their protocol files, of our own:
// nothing outside this file sees them.
//
// They name wl_seat as the type of the seat argument. A client reads such a
// type only to check the objects that events bring, and these protocols'
// events bring none, so this one carries the name alone; the seat itself is
// bound with libwayland's own description of wl_seat.
//
// The generated code marks the tables hidden, which means nothing here.
extern const wl_interface wl_seat_interface;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "ext-idle-notify-v1-tables.inc"
#include "kde-idle-tables.inc"
#pragma GCC diagnostic pop
const wl_interface wl_seat_interface = {"wl_seat", 1, 0, nullptr, 0, nullptr};

// A compositor that does not answer within this is taken as absent.
constexpr int ConnectTimeoutMs = 500;

// How long without input before the compositor says so: the idle check's own
// period. An idle time shorter than that is input since the last check, which
// the check counts as activity whatever its length, so waiting that long for
// the notice loses nothing the check can tell, and the short pauses of a
// user at work wake the agent as seldom as they can.
constexpr int NoticeAfterMs = 3000;

// libwayland-client, opened with the first question on a Wayland session and
// closed with the connection: an X11 session never loads it, nor does a
// Wayland one that never asks, and a compositor without the protocols leaves
// nothing mapped. Its headers give the functions' types.
class WaylandClient {
public:
    WaylandClient() = default;
    WaylandClient(const WaylandClient&) = delete;
    WaylandClient& operator=(const WaylandClient&) = delete;
    ~WaylandClient() { close(); }

    decltype(&wl_display_connect) displayConnect = nullptr;
    decltype(&wl_display_disconnect) displayDisconnect = nullptr;
    decltype(&wl_display_get_fd) displayGetFd = nullptr;
    decltype(&wl_display_prepare_read) prepareRead = nullptr;
    decltype(&wl_display_read_events) readEvents = nullptr;
    decltype(&wl_display_cancel_read) cancelRead = nullptr;
    decltype(&wl_display_dispatch_pending) dispatchPending = nullptr;
    decltype(&wl_display_flush) flush = nullptr;
    decltype(&wl_proxy_marshal_array_flags) marshal = nullptr;
    decltype(&wl_proxy_add_listener) addListener = nullptr;
    decltype(&wl_proxy_destroy) destroy = nullptr;
    decltype(&wl_proxy_get_version) version = nullptr;
    const wl_interface* registryInterface = nullptr;
    const wl_interface* callbackInterface = nullptr;
    const wl_interface* seatInterface = nullptr;

    bool open()
    {
        handle_ = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!handle_)
            return false;
        resolve(displayConnect, "wl_display_connect");
        resolve(displayDisconnect, "wl_display_disconnect");
        resolve(displayGetFd, "wl_display_get_fd");
        resolve(prepareRead, "wl_display_prepare_read");
        resolve(readEvents, "wl_display_read_events");
        resolve(cancelRead, "wl_display_cancel_read");
        resolve(dispatchPending, "wl_display_dispatch_pending");
        resolve(flush, "wl_display_flush");
        resolve(marshal, "wl_proxy_marshal_array_flags");
        resolve(addListener, "wl_proxy_add_listener");
        resolve(destroy, "wl_proxy_destroy");
        resolve(version, "wl_proxy_get_version");
        resolve(registryInterface, "wl_registry_interface");
        resolve(callbackInterface, "wl_callback_interface");
        resolve(seatInterface, "wl_seat_interface");
        const bool complete = displayConnect && displayDisconnect && displayGetFd && prepareRead && readEvents
            && cancelRead && dispatchPending && flush && marshal && addListener && destroy && version
            && registryInterface && callbackInterface && seatInterface;
        if (!complete)
            close();
        return complete;
    }
    void close()
    {
        if (handle_)
            dlclose(handle_);
        handle_ = nullptr;
    }

private:
    template <class Pointer> void resolve(Pointer& pointer, const char* name)
    {
        pointer = reinterpret_cast<Pointer>(dlsym(handle_, name));
    }

    void* handle_ = nullptr;
};

wl_argument Uint(uint32_t value)
{
    wl_argument argument{};
    argument.u = value;
    return argument;
}

wl_argument Text(const char* value)
{
    wl_argument argument{};
    argument.s = value;
    return argument;
}

wl_argument Object(wl_proxy* value)
{
    wl_argument argument{};
    argument.o = reinterpret_cast<wl_object*>(value);
    return argument;
}

// The place of the id of the object a request makes; libwayland fills it in.
wl_argument NewId()
{
    wl_argument argument{};
    argument.o = nullptr;
    return argument;
}

template <class Listener> void (**Handlers(const Listener& listener))(void)
{
    // libwayland's way of taking a listener: the struct as an array of handlers.
    return reinterpret_cast<void (**)(void)>(const_cast<Listener*>(&listener));
}

// Connects on the first question, as the X11 source does: idle detection asks
// only once the user is logged in, and a session whose user never turns it on
// never connects. The connection is our own, whatever platform Qt itself runs
// on (Xwayland's clients see nothing of the other windows' input). The
// compositor's notices are read as they come, on this thread, when its socket
// has something: no thread and no timer of its own, nothing at all while the
// user stays away, and while the user works only a pause as long as a
// notice's wait and the input that ends it.
//
// A compositor holds the notice back while a program keeps the session from
// idling (a video playing): the user then counts as there, as for the screen
// saver.
class WaylandIdleTimeSource final : public IdleTimeSource {
public:
    WaylandIdleTimeSource(const SteadyClock& clock, int noticeAfterMs) :
        clock_(clock),
        noticeAfterMs_(noticeAfterMs),
        idleTime_(noticeAfterMs)
    {}
    WaylandIdleTimeSource(const WaylandIdleTimeSource&) = delete;
    WaylandIdleTimeSource& operator=(const WaylandIdleTimeSource&) = delete;
    ~WaylandIdleTimeSource() override { disconnect(); }

    std::optional<qint64> idleMs() override
    {
        if (!connected())
            return std::nullopt;
        // Notices that came while this thread was busy elsewhere are read
        // before answering, so that a return is never answered as idle.
        if (broken_ || !read(0)) {
            // The compositor has gone: silent from now on.
            disconnect();
            return std::nullopt;
        }
        return idleTime_.idleMs(clock_.nowMs());
    }

private:
    // Tried once; a compositor without a seat or without either protocol
    // leaves the source silent, and the session's other sources answer.
    bool connected()
    {
        if (tried_)
            return display_ != nullptr;
        tried_ = true;
        if (!connect())
            disconnect();
        return display_ != nullptr;
    }

    bool connect()
    {
        if (!wl_.open())
            return false;
        display_ = wl_.displayConnect(nullptr);
        if (!display_)
            return false;
        wl_proxy* display = displayProxy();
        registry_ = request(display, WL_DISPLAY_GET_REGISTRY, wl_.registryInterface, wl_.version(display), {NewId()});
        if (!registry_)
            return false;
        static const wl_registry_listener registryListener{
            [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
                static_cast<WaylandIdleTimeSource*>(data)->offered(name, interface);
            },
            [](void*, wl_registry*, uint32_t) {},
        };
        wl_.addListener(registry_, Handlers(registryListener), this);
        if (!roundtrip() || !seatName_ || !(notifierName_ || kdeIdleName_))
            return false;

        seat_ = bind(*seatName_, wl_.seatInterface, 1);
        if (!seat_)
            return false;
        usesKdeIdle_ = !notifierName_;
        const uint32_t timeout = uint32_t(noticeAfterMs_);
        if (notifierName_) {
            manager_ = bind(*notifierName_, &ext_idle_notifier_v1_interface, 1);
            if (!manager_)
                return false;
            notification_ = request(manager_, EXT_IDLE_NOTIFIER_V1_GET_IDLE_NOTIFICATION,
                                    &ext_idle_notification_v1_interface, 1, {NewId(), Uint(timeout), Object(seat_)});
            static const ext_idle_notification_v1_listener listener{
                [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleTimeSource*>(data)->idled(); },
                [](void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleTimeSource*>(data)->resumed(); },
            };
            if (notification_)
                wl_.addListener(notification_, Handlers(listener), this);
        } else {
            manager_ = bind(*kdeIdleName_, &org_kde_kwin_idle_interface, 1);
            if (!manager_)
                return false;
            notification_ = request(manager_, ORG_KDE_KWIN_IDLE_GET_IDLE_TIMEOUT, &org_kde_kwin_idle_timeout_interface,
                                    1, {NewId(), Object(seat_), Uint(timeout)});
            static const org_kde_kwin_idle_timeout_listener listener{
                [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleTimeSource*>(data)->idled(); },
                [](void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleTimeSource*>(data)->resumed(); },
            };
            if (notification_)
                wl_.addListener(notification_, Handlers(listener), this);
        }
        // The compositor's refusal of a request would come back as an error
        // on the connection: one more round trip tells it before any answer.
        if (!notification_ || !roundtrip())
            return false;

        socketNotifier_ = std::make_unique<QSocketNotifier>(wl_.displayGetFd(display_), QSocketNotifier::Read);
        QObject::connect(socketNotifier_.get(), &QSocketNotifier::activated, [this] {
            if (!broken_ && !read(0)) {
                // A socket that has gone would wake this thread without end;
                // the next question lets the connection go.
                broken_ = true;
                socketNotifier_->setEnabled(false);
            }
        });
        return true;
    }

    void offered(uint32_t name, const char* interface)
    {
        if (std::strcmp(interface, "wl_seat") == 0 && !seatName_)
            seatName_ = name;
        else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
            notifierName_ = name;
        else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
            kdeIdleName_ = name;
    }
    void idled() { idleTime_.idled(clock_.nowMs()); }
    void resumed() { idleTime_.resumed(); }

    wl_proxy* displayProxy() const { return reinterpret_cast<wl_proxy*>(display_); }

    wl_proxy* request(wl_proxy* proxy, uint32_t opcode, const wl_interface* made, uint32_t version,
                      std::initializer_list<wl_argument> arguments, uint32_t flags = 0)
    {
        std::vector<wl_argument> list(arguments);
        return wl_.marshal(proxy, opcode, made, version, flags, list.data());
    }

    // A request that ends its object, which goes with it.
    void destroyWithRequest(wl_proxy* proxy, uint32_t opcode)
    {
        request(proxy, opcode, nullptr, wl_.version(proxy), {}, WL_MARSHAL_FLAG_DESTROY);
    }

    wl_proxy* bind(uint32_t name, const wl_interface* interface, uint32_t version)
    {
        return request(registry_, WL_REGISTRY_BIND, interface, version,
                       {Uint(name), Text(interface->name), Uint(version), NewId()});
    }

    // Reads and handles what the compositor has sent, waiting at most waitMs
    // for something to come. False once the connection has failed.
    bool read(int waitMs)
    {
        while (wl_.prepareRead(display_) != 0) {
            if (wl_.dispatchPending(display_) < 0)
                return false;
        }
        if (wl_.flush(display_) < 0 && errno != EAGAIN) {
            wl_.cancelRead(display_);
            return false;
        }
        pollfd ready{wl_.displayGetFd(display_), POLLIN, 0};
        if (poll(&ready, 1, waitMs) > 0) {
            if (wl_.readEvents(display_) < 0)
                return false;
        } else {
            wl_.cancelRead(display_);
        }
        return wl_.dispatchPending(display_) >= 0;
    }

    // Everything asked so far has been answered, within ConnectTimeoutMs.
    bool roundtrip()
    {
        bool done = false;
        wl_proxy* display = displayProxy();
        wl_proxy* callback = request(display, WL_DISPLAY_SYNC, wl_.callbackInterface, wl_.version(display), {NewId()});
        if (!callback)
            return false;
        static const wl_callback_listener listener{
            [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; },
        };
        wl_.addListener(callback, Handlers(listener), &done);
        const QDeadlineTimer deadline(ConnectTimeoutMs);
        while (!done && !deadline.hasExpired() && read(int(deadline.remainingTime()))) {
        }
        wl_.destroy(callback);
        return done;
    }

    void disconnect()
    {
        socketNotifier_.reset();
        if (display_) {
            if (notification_) {
                destroyWithRequest(notification_,
                                   usesKdeIdle_ ? ORG_KDE_KWIN_IDLE_TIMEOUT_RELEASE : EXT_IDLE_NOTIFICATION_V1_DESTROY);
            }
            if (manager_) {
                // KDE's manager has no request that ends it.
                if (usesKdeIdle_)
                    wl_.destroy(manager_);
                else
                    destroyWithRequest(manager_, EXT_IDLE_NOTIFIER_V1_DESTROY);
            }
            if (seat_)
                wl_.destroy(seat_);
            if (registry_)
                wl_.destroy(registry_);
            wl_.flush(display_);
            wl_.displayDisconnect(display_);
        }
        notification_ = manager_ = seat_ = registry_ = nullptr;
        display_ = nullptr;
        wl_.close();
    }

    const SteadyClock& clock_;
    const int noticeAfterMs_;
    NotifiedIdleTime idleTime_;
    WaylandClient wl_;
    bool tried_ = false;
    bool broken_ = false;
    bool usesKdeIdle_ = false;
    wl_display* display_ = nullptr;
    wl_proxy* registry_ = nullptr;
    wl_proxy* seat_ = nullptr;
    wl_proxy* manager_ = nullptr;
    wl_proxy* notification_ = nullptr;
    std::optional<uint32_t> seatName_;
    std::optional<uint32_t> notifierName_;
    std::optional<uint32_t> kdeIdleName_;
    std::unique_ptr<QSocketNotifier> socketNotifier_;
};

} // namespace

std::unique_ptr<IdleTimeSource> MakeWaylandIdleTimeSource(const SteadyClock& clock, int noticeAfterMs)
{
    return std::make_unique<WaylandIdleTimeSource>(clock, noticeAfterMs);
}

std::unique_ptr<IdleTimeSource> MakeWaylandIdleTimeSource()
{
    static const MonotonicClock clock;
    return MakeWaylandIdleTimeSource(clock, NoticeAfterMs);
}
