#pragma once
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SteadyClock;

// What the desktop tells about the user's own input: where the pointer is, and
// how long ago the session last saw a key or the pointer. Either may be unknown.
class UserActivity {
public:
    virtual ~UserActivity() = default;
    // Unknown where the desktop does not hand it out (Wayland).
    virtual std::optional<QPoint> pointerPos() = 0;
    // Milliseconds since the last keyboard or pointer input of the session;
    // unknown where no source answers.
    virtual std::optional<qint64> inputIdleMs() = 0;
};

// The session's input idle time from one desktop facility.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    virtual std::optional<qint64> idleMs() = 0;
};

// Which facilities can see the user depends on the session, not on whether an
// X server answers: a Wayland desktop runs Xwayland, whose idle counter and
// pointer only see input to X11 windows.
enum class SessionKind { X11, Wayland };

// From $XDG_SESSION_TYPE and $WAYLAND_DISPLAY as the session set them; every
// session that is not Wayland counts as X11 (the X11 sources answer where an
// X server is, and nothing otherwise).
SessionKind SessionKindFrom(const QString& xdgSessionType, const QString& waylandDisplay);

// One maker per facility; a maker answers nullptr where its facility is absent.
struct IdleTimeSourceMakers {
    using Maker = std::function<std::unique_ptr<IdleTimeSource>()>;
    Maker x11;
    Maker wayland;
    Maker gnome;
    Maker kde;
    Maker screenSaver;
};

// The sources to ask, in the order to ask them: the display server's own
// first, then the desktop's services. A Wayland session asks the compositor
// and never opens $DISPLAY; an X11 session asks the X server and never
// connects to a compositor.
std::vector<std::unique_ptr<IdleTimeSource>> ChooseIdleTimeSources(SessionKind kind,
                                                                   const IdleTimeSourceMakers& makers);

// Whether the pointer position the windowing system gives us is the user's:
// not on Wayland, where we only see it over our own windows (or, through
// Xwayland, over X11 windows).
bool PointerReadable(SessionKind kind, const QString& qtPlatformName);

// The X11 screen-saver extension on $DISPLAY; nullptr without an X server that has it.
std::unique_ptr<IdleTimeSource> MakeX11IdleTimeSource();
// The Wayland compositor's idle notifications (ext-idle-notify-v1, else KDE's
// org_kde_kwin_idle) on a connection of our own to $WAYLAND_DISPLAY, made at
// the first question; silent where the compositor offers neither. The answer
// runs short of the true idle time by less than a notice's wait, never long.
std::unique_ptr<IdleTimeSource> MakeWaylandIdleTimeSource();
// The same with the clock that stamps the compositor's notices and how long
// without input a notice waits for.
std::unique_ptr<IdleTimeSource> MakeWaylandIdleTimeSource(const SteadyClock& clock, int noticeAfterMs);
// The pointer where the session hands it out, the idle time from the first of
// the session's sources that answers; asked again on every call, so a service
// that comes later is used when it comes.
std::unique_ptr<UserActivity> MakeUserActivity();
