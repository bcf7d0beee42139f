#pragma once
#include <QtGlobal>

// Systems from version 4.90 on have balloons of their own in the tray; older
// ones get our balloon window. On Linux the platform reports 5.0 when the
// session has a notification service and 4.0 when not.
constexpr bool UseTrayBalloon(quint32 osMajor, quint32 osMinor)
{
    return osMajor >= 5 || (osMajor == 4 && osMinor >= 90);
}
