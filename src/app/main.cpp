#include "app/main.h"
#include "app/focus_watch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QToolButton>

#include "app/app_texts.h"
#include "core/korvel_error.h"
#include "core/profile_file.h"
#include "platform/pause.h"
#include "platform/session_end.h"
#include "platform/system_info.h"
#include "platform/version_data.h"

// A tool window: the agent never has a task-bar button of its own, and the
// settings window has no title-bar buttons.
TMainForm::TMainForm(const Desktop& desktop, QWidget* parent) :
    QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
    Cipher(desktop.keyPhrase, *desktop.codePage),
    Sound(
        {desktop.beeper, desktop.soundPlayer, desktop.clock, desktop.pause, [] { QCoreApplication::processEvents(); }}),
    desktop_(desktop),
    settingsFile_(std::make_unique<ProfileFile>(desktop.settingsPath, *desktop.codePage))
{
    CreateSettingsControls();
    CreateTimers();
    CreateTrayIcon();
    ConnectSettingsCommands();
    ConnectPresence();
    FormCreate();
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
    return [this, handler] {
        if (desktop_.dialogs)
            RunGuarded(*desktop_.dialogs, this, [this, handler] { (this->*handler)(); });
        else
            (this->*handler)();
    };
}

void TMainForm::CreateTimers()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, guarded(&TMainForm::Timer1Timer));
    ActiveChkTimer = new QTimer(this);
    ActiveChkTimer->setObjectName(QStringLiteral("ActiveChkTimer"));
    ActiveChkTimer->setInterval(3000);
    connect(&Sound.SoundTimer, &QTimer::timeout, this, guarded(&TMainForm::SoundTimerTimer));
}

void TMainForm::FormCreate()
{
    const OsVersion version = desktop_.system->osVersion();
    Tray.OsMajorVersion = version.major;
    Tray.OsMinorVersion = version.minor;

    CreateUserInfo();
    ClearKeptLists();
    LoadSettings();
    setWindowTitle(GetVersionValue(QStringLiteral("FileDescription")));
    SetTrayMouseEnabled(false);
    SetTrayCycling(false);
    SoundEnablerClick();
    WarnUnreachable = true;
    Idle.AutoAway = false;
    desktop_.pause->sleep(500);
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
    SetTrayMouseEnabled(true);
}

void TMainForm::END1Click()
{
    Timer1->stop();
    ExitRequested = true;
    close();
}

void TMainForm::WMEndSession()
{
    // The session goes away whatever the user would answer: close without the
    // close-query check.
    // One close sequence at a time: a second notice while the first still
    // waits for the portal or a box changes nothing.
    if (closing_ || closed_)
        return;
    endSessionForced_ = true;
    close();
}

void TMainForm::ListenForSessionEnd(SessionEndWatcher& watcher)
{
    watcher.listen(this, [this] { WMEndSession(); });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!ExitRequested && !endSessionForced_) {
        hide(); // closing the settings window only hides it
        event->ignore();
        return;
    }
    if (closing_) {
        event->ignore();
        return;
    }
    if (closed_ || FormClose()) {
        event->accept();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

bool TMainForm::FormClose()
{
    closing_ = true;
    const auto reportAway = [this] {
        // The away report may fail with the server down; the user's settings
        // are saved all the same, since losing them on every such exit helps
        // no one.
        try {
            ExitReport();
        } catch (const KorvelError&) {
        }
    };
    const auto saveAll = [this] {
        return RunGuarded(*desktop_.dialogs, this, [this] {
            CloseStickyNotes();
            ClearKeptLists();
            SaveSettings();
        });
    };

    Timer1->stop();
    // Also ends a sound-file alarm that holds a poll, so the exit does not
    // wait for it to run out.
    StopAlarm();
    ActiveChkTimer->stop();
    bool saved;
    if (endSessionForced_) {
        // The session manager may kill us before a slow portal answers: the
        // settings go first.
        saved = saveAll();
        if (saved)
            reportAway();
    } else {
        reportAway();
        saved = saveAll();
    }
    closing_ = false;
    if (!saved) {
        // The exit command, or the next notice of the session's end, can try
        // again; until then the agent runs on.
        ExitRequested = false;
        endSessionForced_ = false;
        return false;
    }
    closed_ = true;
    return true;
}
