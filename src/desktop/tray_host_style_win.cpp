#include "desktop/tray_host_style.h"

bool TrayActivationIsDoubleClick()
{
    // The Windows tray reports clicks and double clicks as they are.
    return false;
}

bool TrayWaitsForItemWatcher()
{
    return false; // the Windows tray is always there
}

bool TrayItemWatcherPresent()
{
    return false;
}

std::unique_ptr<QObject> WhenTrayItemWatcherAppears(QObject*, std::function<void()>)
{
    return nullptr;
}
