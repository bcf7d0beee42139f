#pragma once
// How the desktop's tray differs from the plain one: what it makes of the
// mouse, and which kind of tray icon it can show.
#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

// Whether the tray hosting D-Bus tray items opens the menu on a single click
// and sends one activation for a double click, as GNOME Shell's AppIndicator
// extension does. Asked when the user activates the icon, not before.
bool TrayActivationIsDoubleClick();

// Whether the desktop can show only D-Bus tray items (StatusNotifierItem),
// never an icon docked the X11 way: Wayland sessions, and GNOME, whose
// AppIndicator extension shows the X11 way's icons of one program as one.
bool TrayWaitsForItemWatcher();
// Whether the panel's item watcher is on the session bus now.
bool TrayItemWatcherPresent();
// Runs `then` once, from the event loop, when the item watcher appears; never
// after the returned object is gone.
std::unique_ptr<QObject> WhenTrayItemWatcherAppears(QObject* context, std::function<void()> then);

// The rule of TrayWaitsForItemWatcher on given values of XDG_SESSION_TYPE,
// WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP.
bool TrayWaitsForItemWatcherIn(const QByteArray& sessionType, const QByteArray& waylandDisplay,
                               const QByteArray& currentDesktop);
