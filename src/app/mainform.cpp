#include "app/mainform.h"
#include "app/focus_watch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

#include "app/app_texts.h"
#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "desktop/qt_dialogs.h"
#include "platform/handler_state.h"
#include "platform/pause.h"
#include "platform/private_folder.h"
#include "desktop/session_end.h"
#include "platform/system_info.h"
#include "platform/version_data.h"
#include "tray/tray_icon.h"

// An ordinary window without title-bar buttons: while it is open it has a
// task-bar entry and takes part in Alt+Tab, so the user finds it again. As a
// tool window, window managers took it away whenever another program was
// active (KWin hides the tool windows of inactive programs), and the timers
// it had stopped stayed stopped.
TMainForm::TMainForm(const Desktop& desktop, QWidget* parent, Creation creation) :
    QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
    desktop_(desktop),
    programTitle_(GetVersionValue(QStringLiteral("FileDescription"))),
    settingsFile_(std::make_unique<ProfileFile>(desktop.settingsPath, *desktop.codePage)),
    Cipher(desktop.keyPhrase, *desktop.codePage),
    Tray(*desktop.handlers),
    Sound({desktop.beeper, desktop.soundPlayer, desktop.clock, desktop.alarmWait}),
    Notes(*desktop.handlers)
{
    // The icon comes first: it is deaf to the mouse and has no menu until the
    // settings are loaded, so nothing reaches the rest before it is built.
    // Its menu waits too (a dozen items with pictures).
    CreateTimers();
    CreateTrayIcon();
    if (creation == Creation::Whole)
        FinishCreation();
}

void TMainForm::FinishCreation()
{
    if (Controls.URLEdit)
        return;
    CreateTrayMenu();
    CreateSettingsControls();
    ConnectSettingsCommands();
    ConnectPresence();
    FormCreate();
}

void TMainForm::WhenTrayIconDrawn(std::function<void()> then)
{
    Tray.CoolTrayIcon1()->whenDrawn(this, std::move(then));
}

TMainForm::~TMainForm()
{
    // The controls outlive this body: as they go down they still send
    // signals and events (a focused field loses its focus), which must not
    // reach handlers of a window that is already half gone.
    // Focus watches first: a field that loses the focus now must not call
    // back into this window.
    qDeleteAll(findChildren<FocusWatch*>());
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

std::function<void()> TMainForm::guarded(void (TMainForm::*handler)())
{
    return [this, handler] { RunGuarded(*desktop_.dialogs, this, [this, handler] { (this->*handler)(); }); };
}

std::function<void()> TMainForm::timed(QTimer* timer, void (TMainForm::*handler)())
{
    return [this, timer, handler] {
        if (desktop_.handlers->sessionEnding())
            return;
        if (desktop_.handlers->busy()) {
            // A box or a loop of another handler is open: this tick is
            // dropped, so boxes never pile up inside each other, and the
            // next one comes a whole period after it closed.
            if (!restartWhenIdle_.contains(timer)) {
                restartWhenIdle_.append(timer);
                desktop_.handlers->whenIdle(timer, [this, timer] {
                    restartWhenIdle_.removeAll(timer);
                    if (timer->isActive())
                        timer->start();
                });
            }
            return;
        }
        guarded(handler)();
    };
}

void TMainForm::CreateTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, timed(Timer1, &TMainForm::Timer1Timer));
    ActiveChkTimer = new QTimer(this);
    ActiveChkTimer->setObjectName(QStringLiteral("ActiveChkTimer"));
    ActiveChkTimer->setInterval(IdleWatch::CheckPeriodMs);
    Sound.onSoundTimer(this, guarded(&TMainForm::SoundTimerTimer));
}

void TMainForm::FormCreate()
{
    Tray.setHasNotificationService(desktop_.system->hasNotificationService());

    CreateUserInfo();
    ClearKeptLists();
    // What a save that was killed half-way left beside the file.
    settingsFile_->removeStaleTemporaries();
    LoadSettings();
    TellUnsavedSettings();
    setWindowTitle(programTitle_);
    Tray.setMouseEnabled(false);
    Tray.setCycling(false);
    SoundEnablerClick();
    Poll.reached(true);
    Idle.endAutoAway();
    // The rest waits for the event loop: the tray icon is painted first, and
    // the login and its first check follow the pause in the same order.
    desktop_.pause->after(500, this, [this] {
        if (closeState_ != CloseState::Running || desktop_.handlers->sessionEnding())
            return;
        FinishStartUp();
    });
}

void TMainForm::NoteUnsavedSettings(const QString& why)
{
    if (desktop_.unsavedNotePath.isEmpty())
        return;
    // Best effort: the session is going, and nothing may hold it.
    EnsurePrivateFolder(QFileInfo(desktop_.unsavedNotePath).absolutePath());
    QFile note(desktop_.unsavedNotePath);
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        note.write(why.left(1000).toUtf8());
}

void TMainForm::TellUnsavedSettings()
{
    if (desktop_.unsavedNotePath.isEmpty())
        return;
    QFile note(desktop_.unsavedNotePath);
    if (!note.open(QIODevice::ReadOnly))
        return;
    const QString why = QString::fromUtf8(note.read(4000));
    note.close();
    note.remove();
    desktop_.dialogs->messageBox(this, AppTexts::ApplicationTitle, AppTexts::SettingsUnsavedAtSessionEnd.arg(why),
                                 MsgIcon::Warning);
}

void TMainForm::FinishStartUp()
{
    if (const auto user = desktop_.system->userName()) {
        // Besides the Windows account of that name, the system's own
        // administrator may register the web server's credentials.
        Controls.AuthUserBtn->setVisible(user->toUpper() == AppTexts::AdministratorName
                                         || desktop_.system->userIsAdministrator());
    }
    ConfigureServiceClient();
    // An error nobody caught during the start-up login is shown like any other;
    // the tray icon takes the mouse again all the same.
    RunGuarded(*desktop_.dialogs, this, [this] { StartupLoginDecision(); });
    Tray.setMouseEnabled(true);
}

void TMainForm::END1Click()
{
    // An exit asked while the session ends, or once the sequence has begun,
    // leaves the state as it is.
    if (closeState_ == CloseState::Running)
        closeState_ = CloseState::ExitRequested;
    close();
}

void TMainForm::WMEndSession()
{
    // The session goes away whatever the user would answer: close without the
    // close-query check.
    // One close sequence at a time: a second notice while the first still
    // waits for the portal or a box changes nothing.
    if (closeState_ == CloseState::Closing || closeState_ == CloseState::Closed)
        return;
    // From now on a service call in progress gives up, pauses end and no box
    // is shown; open boxes and dialogs go.
    desktop_.handlers->raiseSessionEnding();
    RejectOpenDialogs();
    if (desktop_.handlers->busy()) {
        // The close sequence runs once the handlers below have unwound, not
        // inside one of their boxes.
        if (!endSessionWaiting_) {
            endSessionWaiting_ = true;
            desktop_.handlers->whenIdle(this, [this] {
                endSessionWaiting_ = false;
                WMEndSession();
            });
        }
        return;
    }
    closeState_ = CloseState::SessionEnding;
    close();
}

void TMainForm::ListenForSessionEnd(SessionEndWatcher& watcher)
{
    watcher.listen(this, [this] { WMEndSession(); });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    switch (closeState_) {
    case CloseState::Running:
        hide(); // closing the settings window only hides it
        event->ignore();
        return;
    case CloseState::Closing: event->ignore(); return;
    case CloseState::ExitRequested:
    case CloseState::SessionEnding:
        if (!FormClose()) {
            event->ignore();
            return;
        }
        break;
    case CloseState::Closed: break;
    }
    event->accept();
    QCoreApplication::quit();
}

bool TMainForm::FormClose()
{
    const bool sessionEnding = closeState_ == CloseState::SessionEnding;
    closeState_ = CloseState::Closing;
    // The settings go first: their content does not depend on the rest of the
    // sequence, and a refused save must leave the agent exactly as it was
    // (timers running, still present, notes open), not half closed. It also
    // means a slow portal at the end of the session cannot cost them.
    if (sessionEnding) {
        // The session goes whatever the save does: a logout must never wait
        // for a file the user cannot fix now. The old file stays whole, and
        // the next start says what was lost.
        if (!settingsUnreadable_) {
            try {
                SaveSettings();
            } catch (const KorvelError& error) {
                NoteUnsavedSettings(error.message());
            }
        }
    } else if (!settingsUnreadable_ && !RunGuarded(*desktop_.dialogs, this, [this] { SaveSettings(); })) {
        // The user's own exit: the box has told why; the exit command can try
        // again, and until then the agent runs on.
        closeState_ = CloseState::Running;
        return false;
    }

    // The settings are safe: the away report may now wait for the portal, for
    // as long as the session manager lets us.
    if (sessionEnding)
        desktop_.handlers->resumeWaits();
    Timer1->stop();
    // Also ends a sound-file alarm that holds a poll, so the exit does not
    // wait for it to run out.
    StopAlarm();
    ActiveChkTimer->stop();
    // The away report may fail with the server down; the exit goes on.
    try {
        ExitReport();
    } catch (const KorvelError&) {
    }
    CloseStickyNotes();
    ClearKeptLists();
    closeState_ = CloseState::Closed;
    return true;
}
