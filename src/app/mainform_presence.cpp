// The presence command, and idle detection with its two settings.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "app/focus_watch.h"
#include "app/idle_sight.h"
#include "app/mainform.h"
#include "core/display_text.h"
#include "core/korvel_error.h"
#include "platform/dialogs.h"
#include "platform/pause.h"
#include "platform/steady_clock.h"
#include "desktop/user_activity.h"
#include "presence/dest.h"
#include "presence/presence_texts.h"
#include "presence/result_code.h"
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
        try {
            const qint32 result = PresenceResultCode(proxy->SetLives(UserInfo.UniqID));
            if (result == 0) {
                Idle.IdleTime = 0;
                SetPresenceMenu(true);
                ShowBalloon(windowTitle(), WelcomeBack, BalloonIcon::Information, BalloonTimeout::Usual);
            } else {
                box(PresentTitle, Refused.arg(result));
            }
        } catch (const KorvelError& error) {
            box(PresentTitle, Failed.arg(CutForDisplay(error.message())));
        }
    } else {
        int result = TDestForm::Cancel;
        QString comment;
        QString comeBack;
        QString saveError;
        {
            // A fresh dialog every time: it reads the stored destinations anew.
            TDestForm dest(this, *settingsFile_);
            if (Extras.calendarOffer)
                OfferCalendarAppointment(dest);
            result = ShowDestForm ? ShowDestForm(dest) : dest.exec();
            comment = dest.CommentList->currentText();
            comeBack = dest.ComeBackList->currentText();
            saveError = dest.saveError();
        }
        if (!saveError.isEmpty())
            ShowDefaultErrorBox(*desktop_.dialogs, this, saveError);
        try {
            if (result == TDestForm::Go) {
                const qint32 code = PresenceResultCode(proxy->NotLives(UserInfo.UniqID, comment, comeBack));
                if (code == 0) {
                    SetPresenceMenu(false);
                    Return.away(WallNow(), comeBack);
                    UpdateExtraTimer();
                    ShowBalloon(windowTitle(), SeeYou, BalloonIcon::Information, BalloonTimeout::Usual);
                } else {
                    box(AwayTitle, Refused.arg(code));
                }
            } else if (result == TDestForm::Logout) {
                const qint32 code = PresenceResultCode(proxy->NotLives(UserInfo.UniqID, NothingSent, NothingSent));
                if (code == 0) {
                    SetPresenceMenu(false);
                    Tray.showNewsWaiting(false);
                    UserInfo.UniqID = -3;
                } else {
                    box(LogoutTitle, LogoutRefused.arg(code));
                }
            }
        } catch (const KorvelError& error) {
            box(AwayTitle, Failed.arg(CutForDisplay(error.message())));
        }
    }
    // Holds the agent on purpose: no tick and no command until it has passed.
    desktop_.pause->sleep(10000);
    ShowStatusBalloon();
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
    ++PollsAfterReturn;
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
                form->lastIdleCheckMs_ = clock->nowMs();
            // The next check comes a whole period after this one ended, unless
            // the timer was switched off meanwhile.
            if (form->ActiveChkTimer->isActive())
                form->ActiveChkTimer->start();
        }
    } reattach{this};

    IdleWatch::Sample sample;
    sample.loggedIn = IsLoggedIn();
    const qint64 nowMs = desktop_.clock ? desktop_.clock->nowMs() : -1;
    // Most checks of a present user need not ask the desktop: the next
    // answer of its input idle time tells about them too. An idle agent then
    // only wakes for its timer.
    if (nowMs >= 0 && lastIdleCheckMs_ >= 0 && !Idle.needsLook(sample.loggedIn)) {
        Idle.countUnaskedCheck(nowMs, lastIdleCheckMs_);
        return;
    }
    if (UserActivity* activity = desktop_.activity) {
        sample.inputIdleMs = activity->inputIdleMs();
        // The session's input idle time counts the pointer's movements too;
        // the pointer is read only where there is no such time: a check that
        // asks asks one question, not two.
        if (!sample.inputIdleMs)
            sample.pointer = activity->pointerPos();
    }
    if (lastIdleCheckMs_ >= 0 && nowMs >= 0)
        sample.msSinceLastCheck = nowMs - lastIdleCheckMs_;
    if (nowMs >= 0)
        Idle.catchUp(sample, nowMs);
    if (IdleCheckSeesNothing(*this, Idle, sample))
        return;

    if (Idle.isActivity(sample)) {
        Idle.noteActivity(sample);
        if (IsPresent() && Idle.AutoAway) {
            if (!PrepareConnection(true))
                return; // still away by idle time: the next activity tries again
            try {
                const qint32 result = PresenceResultCode(OpenServiceProxy()->SetLives(UserInfo.UniqID));
                if (result == 0)
                    SetPresenceMenu(true);
                else
                    ShowBalloon(windowTitle(), IdleReturnRefused.arg(result), BalloonIcon::Warning,
                                BalloonTimeout::Usual);
            } catch (const KorvelError& error) {
                ShowBalloon(windowTitle(), CutForDisplay(error.message()), BalloonIcon::Error, BalloonTimeout::Usual);
            }
            // Cleared before the poll, so that a poll that fails cannot make
            // the next movement send the return again.
            Idle.AutoAway = false;
            ShowStatusBalloon();
            PollAfterReturn();
        }
        Idle.AutoAway = false;
        return;
    }

    // One away report per idle period; the checks after it stay silent.
    if (!Idle.addQuietCheck())
        return;
    if (IsPresent()) {
        if (!PrepareConnection(true))
            return;
        const QString minutes = QString::number(Settings.idleMinutesAsTyped);
        try {
            const qint32 result = PresenceResultCode(
                OpenServiceProxy()->NotLives(UserInfo.UniqID, IdleComment, IdleComeBack));
            if (result == 0) {
                SetTrayMenuPicture(TrayPicture::Away);
                ShowBalloon(windowTitle(), IdleAway.arg(minutes), BalloonIcon::Information, BalloonTimeout::IdleNotice);
            } else {
                ShowBalloon(windowTitle(), IdleAwayRefused.arg(minutes, QString::number(result)), BalloonIcon::Warning,
                            BalloonTimeout::IdleNotice);
            }
        } catch (const KorvelError& error) {
            ShowBalloon(windowTitle(), IdleAwayFailed.arg(minutes, CutForDisplay(error.message())), BalloonIcon::Error,
                        BalloonTimeout::IdleNotice);
        }
    }
    Idle.AutoAway = true;
}
