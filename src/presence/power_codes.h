#pragma once
#include "desktop/power_notice.h"

// What a power notice asks of the agent.
enum class PowerStep {
    None,
    Away,        // away with the comment " "
    BatteryAway, // away with the comment "バッテリー切れ"
    Back,        // present again after the pause
};

PowerStep PowerStepFor(PowerNotice notice);
