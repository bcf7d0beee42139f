/*
 * Decides from three environment values whether the tray takes only D-Bus items: a Wayland
 * session, or GNOME anywhere in the desktop list.
 */
#include "desktop/tray_host_style.h"

#include <QByteArray>
#include <QList>

bool TrayWaitsForItemWatcherIn(const QByteArray& sessionType, const QByteArray& waylandDisplay,
                               const QByteArray& currentDesktop)
{
    if (sessionType == "wayland" || !waylandDisplay.isEmpty())
        return true;
    // "GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME", ...
    for (const QByteArray& name : currentDesktop.split(':')) {
        // Case-insensitive, so "gnome" also matches.
        if (name.compare("GNOME", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
