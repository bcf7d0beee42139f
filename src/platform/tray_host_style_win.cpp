#include "platform/tray_host_style.h"

bool TrayActivationIsDoubleClick()
{
    // The Windows tray reports clicks and double clicks as they are.
    return false;
}
