#include "desktop/notifications.h"

bool NotificationServiceOn()
{
    // Windows shows the tray icon's balloons itself; there is no service of
    // the session to ask.
    return false;
}
