// The polling cycle: the timer that asks the portal for news, and one poll.
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "app/app_texts.h"
#include "app/mainform.h"
#include "app/poll_budget.h"
#include "core/korvel_error.h"
#include "notify/merges.h"
#include "notify/unread_count.h"
#include "platform/steady_clock.h"
#include "service/popupsv.h"
#include "service/service_client.h"
#include "service/soap_request.h"
#include "tray/image_list.h"

namespace {
// The lead-time fields hold decimal numbers; anything else ends the poll.
int LeadTimeNumber(const QString& field)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok, 10);
    if (!ok)
        throw KorvelError(PollingTexts::NotANumber.arg(field));
    return value;
}
} // namespace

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
    if (!IsLoggedIn() || !IsPresent())
        return; // the countdown goes on untouched
    // Another poll is still at work (a return to present polls at once, and
    // may meet one): this one is skipped.
    if (PollBusy)
        return;

    // No timed tick starts inside this poll (see timed()); once it has ended,
    // a running countdown starts afresh, so the next timed poll comes one
    // full interval after this one.
    PollBusy = true;
    const auto endOfPoll = [this] {
        PollBusy = false;
        RefreshTrayExtras();
        if (Timer1->isActive()) {
            Timer1->start();
            ++PollRearms;
        }
        // A click ended a sound-file alarm while the poll was held: it shows
        // the news now, as a click after a pattern alarm does.
        if (std::exchange(showNewsAfterPoll_, false))
            CoolTrayIcon1Click();
    };

    try {
        const qint64 pollStartMs = desktop_.clock->nowMs();
        WarnUnreachable = PrepareConnection(WarnUnreachable);
        const int probeTookMs = int(qMin<qint64>(desktop_.clock->nowMs() - pollStartMs, PollBudget::PollBudgetMs));
        if (!WarnUnreachable) {
            endOfPoll();
            return;
        }
        HideBalloon();
        Tray.showNewsWaiting(false);
        SetTrayCycling(true);

        bool news = false;
        // While news are held, the summary counts items, not polls: what is
        // kept now, to count what the poll adds.
        std::optional<QSet<QString>> keptBefore;
        if (Quiet.quiet(WallNow(), DesktopSilenced()))
            keptBefore = KeptItemKeys(Lists);
        const auto newItems = [&] { return keptBefore ? CountNewItems(*keptBefore, Lists) : 1; };
        try {
            const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
            const qint64 id = UserInfo.UniqID;
            // The whole poll is bounded, from the probe above to the last call.
            PollBudget budget(HTTPRIO1->HTTPWebNode(), *desktop_.clock, PollBudget::PollBudgetMs - probeTookMs);
            const auto allow = [&](const char* operation) {
                budget.beforeCall(HTTPRIO1->endpoint().ServiceUrl,
                                  SoapActionOf(HTTPRIO1->serviceNamespace(), QLatin1String(operation)));
            };
            // One kind: fetched, merged, and its note closed when it came back empty.
            const auto poll = [&](NoteKind kind, auto fetch, auto merge) {
                auto items = fetch();
                const bool none = items.isEmpty();
                news |= merge(Lists, std::move(items));
                if (none)
                    CloseStickyNote(kind);
            };
            if (Settings.autoCheck) {
                poll(NoteKind::Mail, [&] { allow("MailList"); return proxy->MailList(id, Settings.checkPop3); },
                     MergeMailList);
                poll(NoteKind::Msg, [&] { allow("MsgBoard"); return proxy->MsgBoard(id); }, MergeMsgList);
                poll(NoteKind::Appro, [&] { allow("ApprovalRequest"); return proxy->ApprovalRequest(id); },
                     MergeApproList);
            }
            if (Settings.scheduleNotices) {
                poll(NoteKind::Sched, [&] { allow("Schedule"); return proxy->Schedule(id, qint64(BeforeMinute())); },
                     MergeSchedList);
            }
        } catch (...) {
            SetTrayCycling(false);
            // Items merged before the failure are no longer new to the next
            // poll: announce them now, or they would never be announced.
            if (news)
                AnnounceNews(newItems());
            throw;
        }
        SetTrayCycling(false);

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
    return LeadTimeNumber(Settings.scheduleLeadMinutes) + LeadTimeNumber(Settings.scheduleLeadHours) * 60;
}

void TMainForm::AnnounceNews(int newItems)
{
    // Quiet hours, or the desktop's do-not-disturb: counted for the summary.
    if (HoldNews(newItems))
        return;
    HideBalloon();
    ShowBalloon(windowTitle(), PollingTexts::NewsArrived, BalloonIcon::Information, BalloonTimeout::Usual);
    Tray.showNewsWaiting(true);
    SetTrayCycling(true);
    StartAlarm(); // a sound-file alarm holds the poll until it ends
}
