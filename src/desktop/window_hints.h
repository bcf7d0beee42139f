#pragma once
// Small windows that float above all others without a button on the task bar
// (the sticky notes). Windows leaves tool windows off its task bar. X11
// desktops take a tool window for a utility window of the application, which
// some window managers (KWin by default) unmap whenever another program has
// the focus; such a window is an ordinary top-level window there, and the
// task bar and pager are told to leave it out.
#include <QByteArray>
#include <QRect>
#include <Qt>

class QWidget;

// The window flags of such a window: no border, always on top. Under a
// tiling window manager (sway, i3), which tiles an ordinary window and
// centres a floating one wherever it asked to be, the window is placed
// without the window manager, as menus are.
Qt::WindowFlags FloatingWindowFlags();

// The area of the primary screen that no panel covers. Under a tiling window
// manager the X11 programs are not told of its bar (no _NET_WORKAREA), so the
// window manager is asked for the focused workspace's area over its own
// socket (sway's and i3's IPC), within a fraction of a second.
QRect FreeDesktopArea();
// The focused workspace's area in an answer to the IPC's GET_WORKSPACES; empty
// when the answer has none.
QRect FocusedWorkspaceIn(const QByteArray& json);

// Whether the window manager tiles the windows: by the desktop's name
// (XDG_CURRENT_DESKTOP) and sway's or i3's socket variable.
bool TilingWindowManagerIn(const QByteArray& currentDesktop, bool swaySocket, bool i3Socket);

// Call from the window's show event, which comes before every mapping: a
// window manager clears what it was told once the window is withdrawn, and
// it reads the state only when the window is mapped.
void KeepOffTaskbar(QWidget& window);
