#pragma once

// What the desktop tells the agent about power.
enum class PowerNotice {
    Suspend,    // the machine is about to sleep
    Resume,     // the machine woke up
    BatteryLow, // the battery reached its warning level
};
