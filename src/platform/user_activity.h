#pragma once
#include <QPoint>
#include <QtGlobal>
#include <memory>
#include <optional>

class QDBusConnection;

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

// The X11 screen-saver extension on $DISPLAY; nullptr without an X server that has it.
std::unique_ptr<IdleTimeSource> MakeX11IdleTimeSource();
// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor); also answers under Wayland.
std::unique_ptr<IdleTimeSource> MakeMutterIdleTimeSource(const QDBusConnection& sessionBus);
// org.freedesktop.ScreenSaver's session idle time.
std::unique_ptr<IdleTimeSource> MakeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus);

// The pointer from the windowing system, the idle time from the first source
// that answers (X11, then GNOME, then the screen saver service); asked again
// on every call, so a source that comes later is used when it comes.
std::unique_ptr<UserActivity> MakeUserActivity(const QDBusConnection& sessionBus);
