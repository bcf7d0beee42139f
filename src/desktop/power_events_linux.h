#pragma once
#include <memory>

#include "desktop/power_events.h"

class QDBusConnection;

// logind's PrepareForSleep (suspend, resume), with a delay inhibitor held
// between sleeps so a suspend waits for the listeners; UPower's display device
// reaching the warning level Low or Critical (battery low). Both on the given
// bus (the system bus for MakePowerEvents()). Without the bus or the services
// the notices simply never come.
std::unique_ptr<PowerEvents> MakePowerEvents(const QDBusConnection& bus);
