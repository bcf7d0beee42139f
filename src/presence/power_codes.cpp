#include "presence/power_codes.h"

namespace {
constexpr int WmPower = 0x0048;
constexpr int WmPowerBroadcast = 0x0218;
} // namespace

PowerStep PowerStepFor(int message, int code)
{
    if (message == WmPower) {
        switch (code) {
        case 1: return PowerStep::Away; // PWR_SUSPENDREQUEST
        case 2:
            return PowerStep::Back; // PWR_SUSPENDRESUME
        // PWR_CRITICALRESUME: the older message means the battery here, unlike
        // PBT_APMRESUMECRITICAL below.
        case 3: return PowerStep::BatteryAway;
        default: return PowerStep::None;
        }
    }
    if (message == WmPowerBroadcast) {
        switch (code) {
        case 4: return PowerStep::Away;        // PBT_APMSUSPEND
        case 6:                                // PBT_APMRESUMECRITICAL
        case 7: return PowerStep::Back;        // PBT_APMRESUMESUSPEND
        case 9: return PowerStep::BatteryAway; // PBT_APMBATTERYLOW
        default: return PowerStep::None;       // PBT_APMQUERYSUSPEND (0) is granted by the answer alone
        }
    }
    return PowerStep::None;
}
