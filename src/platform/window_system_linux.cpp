/*
 * Reads the four variables for WindowSystemFor; an unset variable reads as empty.
 */
#include "platform/window_system.h"

#include <QtGlobal>

QByteArray ChosenWindowSystem()
{
    return WindowSystemFor({qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),
                            qgetenv("DISPLAY")});
}
