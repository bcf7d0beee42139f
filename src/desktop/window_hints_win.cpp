#include "desktop/window_hints.h"

#include <QGuiApplication>
#include <QScreen>

// A tool window has no task-bar button and is never hidden for another
// program's focus.
Qt::WindowFlags FloatingWindowFlags()
{
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

void KeepOffTaskbar(QWidget&) {}

QRect FreeDesktopArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect FocusedWorkspaceIn(const QByteArray&)
{
    return {};
}

bool TilingWindowManagerIn(const QByteArray&, bool, bool)
{
    return false; // the Windows shell places windows where they ask
}
