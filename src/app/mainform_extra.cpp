// The extras beside the agent's own commands: quiet hours (with the desktop's
// own do-not-disturb), the calendar's appointment offered as destination, the
// prompt once the return time has passed, and the unread count on the icon.
// Everything but the quiet-hours pauses is off until switched on in the
// tray's submenu.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "app/mainform.h"
#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "outlook/calendar_source.h"
#include "outlook/current_appointment.h"
#include "platform/wall_clock.h"
#include "presence/dest.h"
#include "presence/dest_offer.h"
#include "tray/tray_icon.h"
#include "tray/tray_texts.h"

namespace {
// How often ended pauses and passed return times are looked for.
constexpr int ExtraCheckMs = 30'000;
} // namespace

void TMainForm::CreateExtras()
{
    if (ExtraTimer || !Tray.QUIET1())
        return;
    connect(Tray.QUIET30(), &QAction::triggered, this, guarded(&TMainForm::QUIET30Click));
    connect(Tray.QUIET60(), &QAction::triggered, this, guarded(&TMainForm::QUIET60Click));
    connect(Tray.QUIETAM(), &QAction::triggered, this, guarded(&TMainForm::QUIETAMClick));
    connect(Tray.QUIETEND(), &QAction::triggered, this, guarded(&TMainForm::QUIETENDClick));

    // The switches as stored; a file that cannot be read gives all off.
    Extras = ReadExtraSettings(*settingsFile_);
    Tray.CALOFFER1()->setChecked(Extras.calendarOffer);
    Tray.RETASK1()->setChecked(Extras.returnPrompt);
    Tray.UNREAD1()->setChecked(Extras.unreadCount);
    Tray.DESKQUIET1()->setChecked(Extras.desktopQuiet);
    // Only the user's own toggles are stored (triggered, not toggled).
    for (QAction* item : {Tray.CALOFFER1(), Tray.RETASK1(), Tray.UNREAD1(), Tray.DESKQUIET1()})
        connect(item, &QAction::triggered, this, guarded(&TMainForm::ExtraSwitchClick));

    ExtraTimer = new QTimer(this);
    ExtraTimer->setObjectName(QStringLiteral("ExtraTimer"));
    ExtraTimer->setInterval(ExtraCheckMs);
    connect(ExtraTimer, &QTimer::timeout, this, timed(ExtraTimer, &TMainForm::ExtraTimerTimer));
    UpdateExtraTimer();
}

// The look runs only while there is something to look for: a pause, held
// news, or a return time to remind of. An agent that idles has no tick of it.
void TMainForm::UpdateExtraTimer()
{
    if (!ExtraTimer)
        return;
    const bool needed = Quiet.pausedUntil().has_value() || Quiet.held() > 0
        || (Extras.returnPrompt && Return.dueAt().has_value());
    if (!needed)
        ExtraTimer->stop();
    else if (!ExtraTimer->isActive())
        ExtraTimer->start();
}

QDateTime TMainForm::WallNow() const
{
    return desktop_.wallClock ? desktop_.wallClock->now() : QDateTime::currentDateTime();
}

bool TMainForm::DesktopSilenced()
{
    // Only when the user asked for it: otherwise news are announced whatever
    // the desktop does. A desktop without the facility is never quiet.
    return Extras.desktopQuiet && desktop_.desktopQuiet && desktop_.desktopQuiet->notificationsSilenced();
}

// ---- quiet hours ----

void TMainForm::QuietFor(QuietHours::Span span)
{
    Quiet.pauseUntil(QuietHours::EndOf(span, WallNow()));
    StopAlarm();
    RefreshTrayExtras();
}

void TMainForm::QUIET30Click()
{
    QuietFor(QuietHours::Span::HalfHour);
}

void TMainForm::QUIET60Click()
{
    QuietFor(QuietHours::Span::Hour);
}

void TMainForm::QUIETAMClick()
{
    QuietFor(QuietHours::Span::UntilMorning);
}

void TMainForm::QUIETENDClick()
{
    Quiet.resume();
    SettleQuiet();
}

bool TMainForm::HoldNews(int newItems)
{
    if (!Quiet.hold(WallNow(), DesktopSilenced(), newItems))
        return false;
    // Kept, counted, not announced: the icon goes back to the presence
    // picture as after a poll without news.
    Tray.setCycling(false);
    Tray.showNewsWaiting(false);
    if (IsLoggedIn())
        SetPresenceMenu(IsPresent());
    RefreshTrayExtras();
    return true;
}

void TMainForm::SettleQuiet()
{
    const QDateTime now = WallNow();
    // The desktop is asked only while it may be what still holds news.
    const bool silenced = Quiet.held() > 0 && DesktopSilenced();
    if (const std::optional<int> held = Quiet.release(now, silenced); held && *held > 0) {
        HideBalloon();
        ShowBalloon(windowTitle(), QuietTexts::Summary.arg(*held), BalloonIcon::Information, BalloonTimeout::Usual);
        // The news wait for the user's click as after an announcement, but
        // without the sound: the summary is the only thing said.
        Tray.showNewsWaiting(true);
        Tray.setCycling(true);
    }
    RefreshTrayExtras();
}

void TMainForm::ExtraTimerTimer()
{
    if (Quiet.pausedUntil() || Quiet.held() > 0)
        SettleQuiet();

    // The return prompt: once per away period, while the user is still away
    // by their own report, not while notifications are paused.
    if (!IsLoggedIn() || IsPresent()) {
        Return.cancel();
        UpdateExtraTimer();
        return;
    }
    const QDateTime now = WallNow();
    if (!Extras.returnPrompt || Quiet.quiet(now, false) || !Return.due(now))
        return;
    HideBalloon();
    // Due while the user is away from the desk: it waits for them, rather
    // than going unseen after ten seconds.
    ShowBalloon(windowTitle(), ReturnTexts::Overdue, BalloonIcon::Information, BalloonTimeout::UntilClosed);
    returnPromptShowing_ = true;
    UpdateExtraTimer();
}

// ---- the switches ----

void TMainForm::ExtraSwitchClick()
{
    Extras.calendarOffer = Tray.CALOFFER1()->isChecked();
    Extras.returnPrompt = Tray.RETASK1()->isChecked();
    Extras.unreadCount = Tray.UNREAD1()->isChecked();
    Extras.desktopQuiet = Tray.DESKQUIET1()->isChecked();
    RefreshTrayExtras();
    // Only the section's own keys, in one batch: the rest of the file stays
    // as it is. A file that could not be read at start is never written over.
    if (!settingsUnreadable_)
        settingsFile_->edit([this](Profile& file) { WriteExtraSettings(file, Extras); });
}

// ---- the unread count and the hint ----

void TMainForm::AcknowledgeUnread()
{
    Unread.acknowledge(Lists);
    RefreshTrayExtras();
}

void TMainForm::AcknowledgeUnread(NoteKind kind)
{
    Unread.acknowledge(Lists, kind);
    RefreshTrayExtras();
}

void TMainForm::RefreshTrayExtras()
{
    if (!Tray.CoolTrayIcon1())
        return;
    const int unread = Extras.unreadCount ? Unread.count(Lists) : 0;
    Tray.CoolTrayIcon1()->setBadge(unread);

    QStringList lines;
    const QDateTime now = WallNow();
    if (Quiet.pausedUntil() && Quiet.quiet(now, false))
        lines << QuietHintLine(Quiet.pausedUntil(), now);
    else if (Quiet.held() > 0)
        lines << QuietHintLine(std::nullopt, now);
    if (unread > 0)
        lines << QStringLiteral("未読 %1 件").arg(unread);
    const QString hint = (QStringList{TrayTexts::Hint} + lines).join(QLatin1Char('\n'));
    if (hint != Tray.CoolTrayIcon1()->hint())
        Tray.CoolTrayIcon1()->setHint(hint);
    // The same in the submenu, for trays that show no hint.
    if (Tray.QUIETSTATE1()) {
        Tray.QUIETSTATE1()->setText(lines.join(QStringLiteral("　")));
        Tray.QUIETSTATE1()->setVisible(!lines.isEmpty());
    }
    if (Tray.QUIETEND())
        Tray.QUIETEND()->setEnabled(Quiet.pausedUntil().has_value());
    UpdateExtraTimer();
}

void TMainForm::TrayIconClicked()
{
    // Acknowledges only what it shows: the show-all it runs when news wait.
    CoolTrayIcon1Click();
}

// ---- the return prompt's balloon, the calendar's offer ----

void TMainForm::TrayBalloonClicked()
{
    const bool prompt = std::exchange(returnPromptShowing_, false);
    CoolTrayIcon1BalloonHintClick();
    if (prompt && IsLoggedIn() && !IsPresent())
        ZAI1Click();
}

void TMainForm::TrayBalloonDismissed()
{
    // The user has seen the news (the alarm stops), but closing the return
    // prompt is no answer to it: it does not bring the user back.
    returnPromptShowing_ = false;
    CoolTrayIcon1BalloonHintClick();
}

void TMainForm::OfferCalendarAppointment(TDestForm& dest)
{
    const std::unique_ptr<CalendarSource> calendar = MakeCalendarSource(
        settingsFile_->readString(CalendarSetting::OUTLOOK, CalendarSetting::CALENDAR, QString()));
    try {
        if (const std::optional<AppointmentItem> now = CurrentAppointment(*calendar, WallNow()))
            OfferDestination(dest, now->Subject, now->End.time());
    } catch (const KorvelError&) {
        // The offer is a courtesy: a calendar that cannot be read offers
        // nothing, and the dialog opens as it always does.
    }
}
