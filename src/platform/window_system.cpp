/*
 * Asks for xcb only on a Wayland session that has Xwayland and no platform the user set.
 */
#include "platform/window_system.h"

QByteArray WindowSystemFor(const SessionEnvironment& env)
{
    if (!env.qpaPlatform.isEmpty() || env.x11Display.isEmpty())
        return {};
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType == "wayland";
    return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}
