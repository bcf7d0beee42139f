#pragma once

// What a power notice asks of the agent.
enum class PowerStep {
    None,
    Away,        // away with the comment " "
    BatteryAway, // away with the comment "バッテリー切れ"
    Back,        // present again after the pause
};

// The notices by their Windows message (WM_POWER 0x0048, WM_POWERBROADCAST
// 0x0218) and code; every other pair asks for nothing.
PowerStep PowerStepFor(int message, int code);
