/*
 * Maps a power notice to the step the agent takes; any other value gets None.
 */
#include "presence/power_codes.h"

PowerStep PowerStepFor(PowerNotice notice)
{
    switch (notice) {
    case PowerNotice::Suspend: return PowerStep::Away;
    case PowerNotice::Resume: return PowerStep::Back;
    case PowerNotice::BatteryLow: return PowerStep::BatteryAway;
    }
    return PowerStep::None;
}
