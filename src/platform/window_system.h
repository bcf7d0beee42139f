#pragma once
// Which of Qt's window-system backends the agent's windows use.
#include <QByteArray>

struct SessionEnvironment {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM, the user's own choice
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray x11Display;     // DISPLAY: Xwayland on a Wayland session
};

// The backend to ask Qt for, or empty to leave Qt's own choice. On a Wayland
// session the notes need X11 through Xwayland: a Wayland client may neither
// place its windows nor keep them above the others, so the notes would land
// wherever the compositor puts them (tiled, on sway). The user's own setting
// always holds, and without Xwayland there is no choice.
QByteArray WindowSystemFor(const SessionEnvironment& env);

// WindowSystemFor this process's environment. Given to the application
// object as its -platform argument, not through the environment, so that
// programs the agent starts (the user's browser) keep their own choice.
QByteArray ChosenWindowSystem();
