// The polling cycle: the timer that asks the portal for news, and one poll.
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "app/app_texts.h"
#include "app/mainform.h"
#include "core/korvel_error.h"
#include "notify/merges.h"
#include "service/popupsv.h"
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
    const bool on = Controls.autoCheck();
    Controls.TimerSpin->setEnabled(on);
    Controls.Pop3Checker->setEnabled(on);
    // Only a real change starts a fresh countdown.
    const int interval = Controls.pollingMinutes() * 60000;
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
        WarnUnreachable = PrepareConnection(WarnUnreachable);
        if (!WarnUnreachable) {
            endOfPoll();
            return;
        }
        HideBalloon();
        SetTrayIconList(Tray.NormalImage);
        SetTrayCycling(true);

        bool news = false;
        try {
            const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
            const qint64 id = UserInfo.UniqID;
            if (Controls.autoCheck()) {
                ArrayOfTMailHeader mails = proxy->MailList(id, Controls.checkPop3());
                const bool noMail = mails.isEmpty();
                news |= MergeMailList(Lists, std::move(mails));
                if (noMail)
                    CloseStickyNote(NoteKind::Mail);

                ArrayOfTMsgComment messages = proxy->MsgBoard(id);
                const bool noMessage = messages.isEmpty();
                news |= MergeMsgList(Lists, std::move(messages));
                if (noMessage)
                    CloseStickyNote(NoteKind::Msg);

                ArrayOfTSanction approvals = proxy->ApprovalRequest(id);
                const bool noApproval = approvals.isEmpty();
                news |= MergeApproList(Lists, std::move(approvals));
                if (noApproval)
                    CloseStickyNote(NoteKind::Appro);
            }
            if (Controls.scheduleNotices()) {
                ArrayOfTSchedule schedules = proxy->Schedule(id, qint64(BeforeMinute()));
                const bool noSchedule = schedules.isEmpty();
                news |= MergeSchedList(Lists, std::move(schedules));
                if (noSchedule)
                    CloseStickyNote(NoteKind::Sched);
            }
        } catch (...) {
            SetTrayCycling(false);
            // Items merged before the failure are no longer new to the next
            // poll: announce them now, or they would never be announced.
            if (news)
                AnnounceNews();
            throw;
        }
        SetTrayCycling(false);

        if (news)
            AnnounceNews();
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
    return LeadTimeNumber(Controls.scheduleLeadMinutes()) + LeadTimeNumber(Controls.scheduleLeadHours()) * 60;
}

void TMainForm::AnnounceNews()
{
    // Quiet hours, or the desktop's do-not-disturb: counted for the summary.
    if (HoldNews())
        return;
    HideBalloon();
    ShowBalloon(windowTitle(), PollingTexts::NewsArrived, BalloonIcon::Information, BalloonTimeout::Usual);
    SetTrayIconList(Tray.AlarmImage);
    SetTrayCycling(true);
    StartAlarm(); // a sound-file alarm holds the poll until it ends
}
