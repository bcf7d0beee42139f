// Kept apart: the X headers define names (Bool, Status, None) that other
// headers of ours must never see.
#include "desktop/display_flush.h"

#include <QGuiApplication>
#include <X11/Xlib.h>

void FlushDisplay()
{
    // Nothing to send on other platforms (Wayland, offscreen).
    if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (Display* display = x11->display())
            XFlush(display);
}
