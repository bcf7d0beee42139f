// Suspend, resume and low battery: away before the machine sleeps, present
// again after it wakes.
#include "app/mainform.h"
#include <QTimer>

#include "core/korvel_error.h"
#include "platform/dialogs.h"
#include "platform/handler_state.h"
#include "platform/pause.h"
#include "desktop/power_events.h"
#include "presence/power_codes.h"
#include "presence/presence_report.h"
#include "presence/presence_texts.h"
#include "service/popupsv.h"

void TMainForm::ConnectPower()
{
    if (!desktop_.power)
        return;
    // Direct: the notice returns only when the step is done, which is what
    // holds a sleep until the away report is out.
    connect(desktop_.power, &PowerEvents::notice, this, [this](PowerNotice notice) {
        if (desktop_.handlers->sessionEnding())
            return;
        if (desktop_.handlers->busy()) {
            // A box or loop of another handler is open: no presence step
            // starts inside it. The notices wait, in order, until it closed.
            powerNoticesWaiting_.append(notice);
            if (powerNoticesWaiting_.size() == 1)
                desktop_.handlers->whenIdle(this, [this] {
                    const QList<PowerNotice> waiting = std::exchange(powerNoticesWaiting_, {});
                    for (const PowerNotice waited : waiting)
                        WMPowerBroadcast(waited);
                });
            return;
        }
        WMPowerBroadcast(notice);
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

namespace {
// True when a kept failure may be told now.
bool RunPowerNotice(TMainForm& form, PowerNotice notice, QString& keptError)
{
    const PowerStep step = PowerStepFor(notice);
    // No box opens inside the step: a box's loop would let the resume in
    // while the suspend still holds the sleep lock. A failure before a sleep
    // is told after the machine is back, once; any other right after the
    // notice has been answered.
    const HandlerScope running(*form.desktop().handlers);
    try {
        RunPowerStep(form, step);
    } catch (const KorvelError& error) {
        keptError = error.message();
    } catch (const std::exception& error) {
        keptError = QString::fromUtf8(error.what());
    }
    return step == PowerStep::Back || step == PowerStep::BatteryAway;
}
} // namespace

int TMainForm::WMPowerBroadcast(PowerNotice notice)
{
    // The notice is answered with 1 whatever the step met.
    if (RunPowerNotice(*this, notice, keptPowerError_))
        ShowKeptPowerError();
    return 1;
}

void TMainForm::ShowKeptPowerError()
{
    if (keptPowerError_.isEmpty())
        return;
    QTimer::singleShot(0, this, [this] {
        const QString error = std::exchange(keptPowerError_, {});
        if (!error.isEmpty() && !desktop_.handlers->sessionEnding())
            ShowDefaultErrorBox(*desktop_.dialogs, this, error);
    });
}

void TMainForm::PowerAway(const QString& comment)
{
    if (!PrepareConnection(true))
        return;
    const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
    if (IsLoggedIn() && IsPresent()) {
        const PresenceReport report = PresenceReport::of(
            [&] { return proxy->NotLives(UserInfo.UniqID, comment, PresenceTexts::NothingSent); });
        // A refusal leaves the picture as it is; a failure is told later.
        if (report.failed())
            throw KorvelError(report.error());
        if (report.accepted())
            Tray.setMenuPicture(TrayPicture::Away);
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
        const PresenceReport report = PresenceReport::of([&] { return proxy->SetLives(UserInfo.UniqID); });
        if (report.failed())
            throw KorvelError(report.error());
        if (report.accepted()) {
            Tray.setMenuPicture(TrayPicture::Present);
            PollAfterReturn();
        }
    }
    ShowStatusBalloon();
}
