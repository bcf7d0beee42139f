// Suspend, resume and low battery: away before the machine sleeps, present
// again after it wakes.
#include "app/main.h"
#include "core/korvel_error.h"
#include "platform/pause.h"
#include "platform/power_events.h"
#include "presence/power_codes.h"
#include "presence/presence_texts.h"
#include "service/popupsv.h"

namespace {
enum MenuPicture { PicturePresent = 1, PictureAway = 5 };
constexpr int WmPower = 0x0048;
constexpr int WmPowerBroadcast = 0x0218;
} // namespace

void TMainForm::ConnectPower()
{
    if (!desktop_.power)
        return;
    // Direct: the notice returns only when the step is done, which is what
    // holds a sleep until the away report is out.
    connect(desktop_.power, &PowerEvents::notice, this, [this](int message, int code) {
        if (message == PowerEvents::WmPower)
            WMPower(code);
        else
            WMPowerBroadcast(code);
    });
}

static void RunPowerStep(TMainForm& form, PowerStep step)
{
    switch (step) {
    case PowerStep::Away: form.PowerAway(PresenceTexts::NothingSent); break;
    case PowerStep::BatteryAway: form.PowerAway(PresenceTexts::BatteryLow); break;
    case PowerStep::Back: form.PowerBack(); break;
    case PowerStep::None: break;
    }
}

int TMainForm::WMPower(int code)
{
    // An error of the step goes to the general error report; the notice is
    // answered all the same.
    RunGuarded(*desktop_.dialogs, this, [this, code] { RunPowerStep(*this, PowerStepFor(WmPower, code)); });
    return 1;
}

int TMainForm::WMPowerBroadcast(int code)
{
    RunGuarded(*desktop_.dialogs, this, [this, code] { RunPowerStep(*this, PowerStepFor(WmPowerBroadcast, code)); });
    return 1;
}

void TMainForm::PowerAway(const QString& comment)
{
    if (!PrepareConnection(true))
        return;
    const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
    if (IsLoggedIn() && IsPresent()) {
        if (proxy->NotLives(UserInfo.UniqID, comment, PresenceTexts::NothingSent) == 0)
            SetTrayMenuPicture(PictureAway);
    }
}

void TMainForm::PowerBack()
{
    // The network comes back some moments after the machine.
    desktop_.pause->sleep(5000);
    if (!PrepareConnection(true))
        return;
    const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
    if (IsLoggedIn() && IsPresent()) {
        if (proxy->SetLives(UserInfo.UniqID) == 0) {
            SetTrayMenuPicture(PicturePresent);
            PollAfterReturn();
        }
    }
    ShowStatusBalloon();
}
