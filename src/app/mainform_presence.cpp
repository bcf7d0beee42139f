// The presence command, and idle detection with its two settings.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "app/focus_watch.h"
#include "app/mainform.h"
#include "core/display_text.h"
#include "core/korvel_error.h"
#include "platform/dialogs.h"
#include "platform/pause.h"
#include "platform/steady_clock.h"
#include "desktop/user_activity.h"
#include "presence/dest.h"
#include "presence/presence_texts.h"
#include "presence/presence_report.h"
#include "service/popupsv.h"
#include "tray/tray_icon.h"

using namespace PresenceTexts;

void TMainForm::ConnectPresence()
{
    if (Tray.ZAI1())
        connect(Tray.ZAI1(), &QAction::triggered, this, guarded(&TMainForm::ZAI1Click));
    connect(ActiveChkTimer, &QTimer::timeout, this, timed(ActiveChkTimer, &TMainForm::ActiveChkTimerTimer));
    // The spin box hands its focus to its text field: either may see the change.
    auto* focus = new FocusWatch(Controls.IdleMinute, guarded(&TMainForm::IdleMinuteEnter),
                                 guarded(&TMainForm::IdleMinuteExit));
    if (auto* edit = Controls.IdleMinute->findChild<QLineEdit*>())
        edit->installEventFilter(focus);
    ConnectPower();
}

void TMainForm::ZAI1Click()
{
    if (!IsLoggedIn()) {
        FormHide();
        return;
    }
    if (!PrepareConnection(true))
        return;
    const std::unique_ptr<POPUPSoap> proxy = OpenServiceProxy();
    const auto box = [this](const QString& title, const QString& text) {
        desktop_.dialogs->messageBox(this, title, text, MsgIcon::Error);
    };

    if (!IsPresent()) {
        const PresenceReport report = PresenceReport::of([&] { return proxy->SetLives(UserInfo.UniqID); });
        if (report.accepted()) {
            Idle.restartCount();
            SetPresenceMenu(true);
            ShowBalloon(windowTitle(), WelcomeBack, BalloonIcon::Information, BalloonTimeout::Usual);
        } else {
            box(PresentTitle, report.refused() ? Refused.arg(report.code()) : Failed.arg(report.error()));
        }
    } else {
        const DestinationChoice choice = AskDestination();
        if (choice.result == TDestForm::Go) {
            const PresenceReport report = PresenceReport::of(
                [&] { return proxy->NotLives(UserInfo.UniqID, choice.comment, choice.comeBack); });
            if (report.accepted()) {
                SetPresenceMenu(false);
                Return.away(WallNow(), choice.comeBack);
                UpdateExtraTimer();
                ShowBalloon(windowTitle(), SeeYou, BalloonIcon::Information, BalloonTimeout::Usual);
            } else {
                box(AwayTitle, report.refused() ? Refused.arg(report.code()) : Failed.arg(report.error()));
            }
        } else if (choice.result == TDestForm::Logout) {
            const PresenceReport report =
                PresenceReport::of([&] { return proxy->NotLives(UserInfo.UniqID, NothingSent, NothingSent); });
            if (report.accepted()) {
                SetPresenceMenu(false);
                Tray.showNewsWaiting(false);
                UserInfo.UniqID = -3;
            } else {
                box(report.refused() ? LogoutTitle : AwayTitle,
                    report.refused() ? LogoutRefused.arg(report.code()) : Failed.arg(report.error()));
            }
        }
    }
    // Holds the agent on purpose: no tick and no command until it has passed.
    desktop_.pause->sleep(10000);
    ShowStatusBalloon();
}

TMainForm::DestinationChoice TMainForm::AskDestination()
{
    DestinationChoice choice;
    QString saveError;
    {
        // A fresh dialog every time: it reads the stored destinations anew.
        TDestForm dest(this, *settingsFile_);
        if (Extras.calendarOffer)
            OfferCalendarAppointment(dest);
        choice.result = ShowDestForm ? ShowDestForm(dest) : dest.exec();
        choice.comment = dest.CommentList->currentText();
        choice.comeBack = dest.ComeBackList->currentText();
        saveError = dest.saveError();
    }
    if (!saveError.isEmpty())
        ShowDefaultErrorBox(*desktop_.dialogs, this, saveError);
    return choice;
}

void TMainForm::IdleCheckClick()
{
    Controls.enableIdleMinutes(Settings.idleCheck);
    if (Settings.idleCheck)
        ActiveChkTimer->start();
    else
        ActiveChkTimer->stop();
    IdleMinuteChange();
}

void TMainForm::IdleMinuteChange()
{
    ActiveChkTimer->stop();
    const auto applyTimer = [this] {
        if (Settings.idleCheck)
            ActiveChkTimer->start();
    };
    try {
        Idle.setLimit(Settings.idleMinutesAsTyped);
    } catch (...) {
        applyTimer();
        throw;
    }
    applyTimer();
}

void TMainForm::IdleMinuteEnter()
{
    ActiveChkTimer->stop();
}

void TMainForm::IdleMinuteExit()
{
    if (Settings.idleCheck)
        ActiveChkTimer->start();
}

void TMainForm::PollAfterReturn()
{
    Timer1Timer();
}

void TMainForm::ActiveChkTimerTimer()
{
    // No second check starts inside this one (see timed()).
    struct Reattach {
        TMainForm* form;
        ~Reattach()
        {
            if (const SteadyClock* clock = form->desktop_.clock)
                form->Idle.checkEnded(clock->nowMs());
            // The next check comes a whole period after this one ended, unless
            // the timer was switched off meanwhile.
            if (form->ActiveChkTimer->isActive())
                form->ActiveChkTimer->start();
        }
    } reattach{this};

    const qint64 nowMs = desktop_.clock ? desktop_.clock->nowMs() : -1;
    if (Idle.checkWithoutAsking(IsLoggedIn(), nowMs))
        return;
    switch (Idle.judge(SampleUserActivity(), nowMs, IsPresent())) {
    case IdleWatch::Verdict::None: return;
    case IdleWatch::Verdict::Undetectable:
        // Beside the login's status balloon of a moment ago, not over it.
        ShowNotice(windowTitle(), IdleUndetectable, BalloonIcon::Warning, BalloonTimeout::Usual);
        return;
    case IdleWatch::Verdict::Return: ReportIdleReturn(); return;
    case IdleWatch::Verdict::Away: ReportIdleAway(); return;
    }
}

IdleWatch::Sample TMainForm::SampleUserActivity() const
{
    IdleWatch::Sample sample;
    sample.loggedIn = IsLoggedIn();
    if (UserActivity* activity = desktop_.activity) {
        sample.inputIdleMs = activity->inputIdleMs();
        // The session's input idle time counts the pointer's movements too;
        // the pointer is read only where there is no such time: a check that
        // asks asks one question, not two.
        if (!sample.inputIdleMs)
            sample.pointer = activity->pointerPos();
    }
    return sample;
}

void TMainForm::ReportIdleReturn()
{
    if (!PrepareConnection(true))
        return; // still away by idle time: the next activity tries again
    const PresenceReport report = PresenceReport::of([this] { return OpenServiceProxy()->SetLives(UserInfo.UniqID); });
    if (report.accepted())
        SetPresenceMenu(true);
    else if (report.refused())
        ShowBalloon(windowTitle(), IdleReturnRefused.arg(report.code()), BalloonIcon::Warning, BalloonTimeout::Usual);
    else
        ShowBalloon(windowTitle(), report.error(), BalloonIcon::Error, BalloonTimeout::Usual);
    // Ended before the poll, so that a poll that fails cannot make the next
    // movement send the return again.
    Idle.endAutoAway();
    ShowStatusBalloon();
    PollAfterReturn();
}

void TMainForm::ReportIdleAway()
{
    if (!PrepareConnection(true))
        return;
    const QString minutes = QString::number(Settings.idleMinutesAsTyped);
    const PresenceReport report = PresenceReport::of(
        [this] { return OpenServiceProxy()->NotLives(UserInfo.UniqID, IdleComment, IdleComeBack); });
    if (report.accepted()) {
        Tray.setMenuPicture(TrayPicture::Away);
        ShowBalloon(windowTitle(), IdleAway.arg(minutes), BalloonIcon::Information, BalloonTimeout::IdleNotice);
    } else if (report.refused()) {
        ShowBalloon(windowTitle(), IdleAwayRefused.arg(minutes, report.code()), BalloonIcon::Warning,
                    BalloonTimeout::IdleNotice);
    } else {
        ShowBalloon(windowTitle(), IdleAwayFailed.arg(minutes, report.error()), BalloonIcon::Error,
                    BalloonTimeout::IdleNotice);
    }
    Idle.startAutoAway();
}
