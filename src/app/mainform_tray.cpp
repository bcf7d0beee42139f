// The main window's tray icon, its menu, and the two balloon operations every
// part of the agent uses to tell the user something in passing.
#include <QAction>

#include "app/mainform.h"
#include "platform/code_page.h"
#include "tray/tray_icon.h"

void TMainForm::CreateTrayIcon()
{
    if (Tray.CoolTrayIcon1())
        return;
    Tray.createIcon(this, *desktop_.tray, *desktop_.codePage);

    connect(Tray.CoolTrayIcon1(), &TrayIcon::mouseEnter, this, guarded(&TMainForm::CoolTrayIcon1MouseEnter));
    connect(Tray.CoolTrayIcon1(), &TrayIcon::click, this, guarded(&TMainForm::TrayIconClicked));
    connect(Tray.CoolTrayIcon1(), &TrayIcon::balloonHintClick, this, guarded(&TMainForm::TrayBalloonClicked));
    // Closed by the user: seen, though not chosen.
    connect(Tray.CoolTrayIcon1(), &TrayIcon::balloonDismissed, this, guarded(&TMainForm::TrayBalloonDismissed));
    // Opening the menu counts as a click on the balloon.
    connect(Tray.CoolTrayIcon1(), &TrayIcon::popupOpening, this, guarded(&TMainForm::CoolTrayIcon1BalloonHintClick));
}

void TMainForm::CreateTrayMenu()
{
    if (Tray.ZAI1())
        return;
    Tray.createMenu(this);
    connect(Tray.END1(), &QAction::triggered, this, guarded(&TMainForm::END1Click));
    connect(Tray.OutLook1(), &QAction::triggered, this, guarded(&TMainForm::OutLook1Click));
    connect(Tray.Korvel1(), &QAction::triggered, this, guarded(&TMainForm::Korvel1Click));
    ConnectListCommands();
    CreateExtras();
}

void TMainForm::ShowBalloon(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout)
{
    returnPromptShowing_ = false;
    Tray.showBalloon(title, text, icon, timeout);
}

void TMainForm::ShowNotice(const QString& title, const QString& text, BalloonIcon icon, std::chrono::seconds timeout)
{
    Tray.showNotice(title, text, icon, timeout);
}

void TMainForm::HideBalloon()
{
    returnPromptShowing_ = false;
    Tray.hideBalloon();
}

void TMainForm::CoolTrayIcon1MouseEnter()
{
    Tray.notePointer();
}

// A click on the balloon, or opening the menu: the user has seen the news.
void TMainForm::CoolTrayIcon1BalloonHintClick()
{
    StopAlarm();
    HideBalloon();
}

void TMainForm::CoolTrayIcon1Click()
{
    StopAlarm();
    if (Poll.busy()) {
        // The poll is held by a sound-file alarm, which the stop has just
        // ended: the click is answered in full as soon as the poll is over.
        Poll.holdClick();
        return;
    }
    // News were waiting: the click shows them.
    if (Tray.newsWaiting())
        I1Click();
    Tray.setCycling(false);
    Tray.showNewsWaiting(false);
    if (IsLoggedIn())
        SetPresenceMenu(IsPresent());
    PrepareConnection(true);
}
