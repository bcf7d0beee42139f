// The polling cycle: the timer that asks the portal for news, and one poll.
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "app/app_texts.h"
#include "app/mainform.h"
#include "app/poll_budget.h"
#include "app/poll_cycle.h"
#include "core/korvel_error.h"
#include "notify/merges.h"
#include "notify/unread_count.h"
#include "platform/steady_clock.h"
#include "service/popupsv.h"
#include "service/service_client.h"
#include "service/soap_request.h"
#include "tray/image_list.h"


void TMainForm::TimerEnablerClick()
{
    if (!Timer1)
        return;
    const bool on = Settings.autoCheck;
    Controls.enablePollingFields(on);
    // Only a real change starts a fresh countdown.
    const int interval = Settings.pollingMinutes * 60000;
    if (Timer1->interval() != interval)
        Timer1->setInterval(interval); // restarts a running timer
    if (!on)
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

void TMainForm::Timer1Timer()
{
    if (!Poll.mayStart(IsLoggedIn(), IsPresent()))
        return; // the countdown goes on untouched

    // No timed tick starts inside this poll (see timed()); once it has ended,
    // a running countdown starts afresh, so the next timed poll comes one
    // full interval after this one.
    Poll.begin();
    const auto endOfPoll = [this] {
        const bool clickHeld = Poll.end();
        RefreshTrayExtras();
        if (Timer1->isActive())
            Timer1->start();
        // A click ended a sound-file alarm while the poll was held: it shows
        // the news now, as a click after a pattern alarm does.
        if (clickHeld)
            CoolTrayIcon1Click();
    };

    try {
        const qint64 pollStartMs = desktop_.clock->nowMs();
        const bool reachable = PrepareConnection(Poll.tellUnreachable());
        Poll.reached(reachable);
        const int probeTookMs = int(qMin<qint64>(desktop_.clock->nowMs() - pollStartMs, PollBudget::PollBudgetMs));
        if (!reachable) {
            endOfPoll();
            return;
        }
        HideBalloon();
        Tray.showNewsWaiting(false);
        Tray.setCycling(true);

        bool news = false;
        // While news are held, the summary counts items, not polls: what is
        // kept now, to count what the poll adds.
        std::optional<QSet<QString>> keptBefore;
        if (Quiet.quiet(WallNow(), DesktopSilenced()))
            keptBefore = KeptItemKeys(Lists);
        const auto newItems = [&] { return keptBefore ? CountNewItems(*keptBefore, Lists) : 1; };
        try {
            const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
            // The whole poll is bounded, from the probe above to the last call.
            PollBudget budget(HTTPRIO1->HTTPWebNode(), *desktop_.clock, PollBudget::PollBudgetMs - probeTookMs);
            for (const PollStep* step : PollStepsFor(Settings)) {
                budget.beforeCall(HTTPRIO1->endpoint().ServiceUrl,
                                  SoapActionOf(HTTPRIO1->serviceNamespace(), QLatin1String(step->operation)));
                bool empty = false;
                news |= step->run(*proxy, UserInfo.UniqID, Settings, Lists, empty);
                if (empty)
                    CloseStickyNote(step->kind);
            }
        } catch (...) {
            Tray.setCycling(false);
            // Items merged before the failure are no longer new to the next
            // poll: announce them now, or they would never be announced.
            if (news)
                AnnounceNews(newItems());
            throw;
        }
        Tray.setCycling(false);

        if (news)
            AnnounceNews(newItems());
        else
            CoolTrayIcon1Click();
    } catch (...) {
        endOfPoll();
        throw;
    }
    endOfPoll();
}

qint32 TMainForm::BeforeMinute() const
{
    return ScheduleLeadMinutes(Settings);
}

void TMainForm::AnnounceNews(int newItems)
{
    // Quiet hours, or the desktop's do-not-disturb: counted for the summary.
    if (HoldNews(newItems))
        return;
    HideBalloon();
    ShowBalloon(windowTitle(), PollingTexts::NewsArrived, BalloonIcon::Information, BalloonTimeout::Usual);
    Tray.showNewsWaiting(true);
    Tray.setCycling(true);
    StartAlarm(); // a sound-file alarm holds the poll until it ends
}
