#pragma once
#include <memory>

#include "desktop/user_activity.h"

class QDBusConnection;

// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor); also answers under Wayland.
std::unique_ptr<IdleTimeSource> MakeMutterIdleTimeSource(const QDBusConnection& sessionBus);
// KDE's screen locker at its own path /ScreenSaver, which counts in milliseconds.
std::unique_ptr<IdleTimeSource> MakeKdeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus);
// org.freedesktop.ScreenSaver's session idle time, in seconds.
std::unique_ptr<IdleTimeSource> MakeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus);

// MakeUserActivity() on the given session bus; the first form reads the kind
// of session from the environment.
std::unique_ptr<UserActivity> MakeUserActivity(const QDBusConnection& sessionBus);
std::unique_ptr<UserActivity> MakeUserActivity(const QDBusConnection& sessionBus, SessionKind kind);
