// Process entry: one agent per logged-on user, hidden main window, event loop.
#include <QApplication>
#include <QStandardPaths>
#include <vector>

#include "app/app_texts.h"
#include "app/mainform.h"
#include "core/password_codec.h"
#include "platform/beeper.h"
#include "platform/code_page.h"
#include "desktop/desktop_quiet.h"
#include "desktop/notifications.h"
#include "desktop/qt_dialogs.h"
#include "platform/event_wait.h"
#include "platform/handler_state.h"
#include "platform/module_folders.h"
#include "platform/pause.h"
#include "desktop/power_events.h"
#include "platform/process_hardening.h"
#include "desktop/session_end.h"
#include "platform/single_instance.h"
#include "platform/sound_loader.h"
#include "platform/sound_player.h"
#include "platform/steady_clock.h"
#include "platform/system_info.h"
#include "desktop/tray_platform.h"
#include "desktop/user_activity.h"
#include "platform/wall_clock.h"
#include "desktop/web_opener.h"
#include "platform/window_system.h"
#include "settings/settings_location.h"

int main(int argc, char* argv[])
{
    HardenProcess();
    // The agent takes no arguments of its own; Qt's -platform is how the
    // window system is chosen.
    QByteArray platformArg = QByteArrayLiteral("-platform");
    QByteArray windowSystem = ChosenWindowSystem();
    std::vector<char*> args(argv, argv + argc);
    if (!windowSystem.isEmpty())
        args.insert(args.begin() + 1, {platformArg.data(), windowSystem.data()});
    args.push_back(nullptr);
    int argCount = int(args.size()) - 1;
    QApplication app(argCount, args.data());
    // The agent lives in the tray: closing the last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Which of the agent's handlers are on the stack and whether the session
    // ends, for the whole program.
    HandlerState handlers;
    // Notices of the session's end are caught from the very start; they are
    // acted on once the main window exists.
    SessionEndWatcher sessionEnd(handlers);
    sessionEnd.start();

    QtDialogs dialogs(handlers);
    const std::unique_ptr<SystemInfo> system = MakeSystemInfo([] { return NotificationServiceOn(); });
    const QString keyPhrase = KeyPhrase(system->computerName());

    // One agent per user, and never two on one settings file, whatever their
    // runtime folders. A second agent ends silently, like a second start; one
    // that cannot make sure it is alone does not start.
    const QString settingsPath = SettingsPathForThisProgram();
    SingleInstanceLock instance(UserLockPath(AppTexts::InstanceName));
    SingleInstanceLock settingsLock(LockPathBesideFile(settingsPath));
    for (SingleInstanceLock* lock : {&instance, &settingsLock}) {
        const SingleInstanceLock::Result taken = lock->tryAcquire();
        if (taken == SingleInstanceLock::Result::HeldByAnother)
            return 0;
        if (taken == SingleInstanceLock::Result::Unavailable) {
            qCritical("KorvelPop: not started: no lock file of its own could be used (%s)", qPrintable(lock->path()));
            return 1;
        }
    }

    QApplication::setApplicationName(AppTexts::InstanceName);

    BlockingPause pause(handlers);
    // The sound module is loaded with the first sound, not before.
    const std::unique_ptr<Beeper> beeper = MakeToneBeeper(ModuleFolders());
    const std::unique_ptr<SoundPlayer> soundPlayer = MakeSoundPlayer(ModuleFolders());
    MonotonicClock clock;
    Desktop desktop;
    desktop.handlers = &handlers;
    desktop.dialogs = &dialogs;
    desktop.pause = &pause;
    desktop.beeper = beeper.get();
    desktop.soundPlayer = soundPlayer.get();
    desktop.clock = &clock;
    desktop.system = system.get();
    desktop.codePage = &SystemCodePage();
    desktop.keyPhrase = keyPhrase;
    desktop.settingsPath = settingsPath;
    desktop.unsavedNotePath = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/KorvelPop/unsaved-settings");
    // Idle detection asks the session; suspend and battery come from the system.
    const std::unique_ptr<UserActivity> activity = MakeUserActivity();
    desktop.activity = activity.get();
    const std::unique_ptr<PowerEvents> power = MakePowerEvents();
    desktop.power = power.get();
    // The tray, the notifications and the screen; outlives the main window,
    // whose tray icons are built on it.
    const std::unique_ptr<TrayPlatform> tray = MakeTrayPlatform();
    desktop.tray = tray.get();
    // A sound-file alarm holds the poll in a nested event loop.
    EventLoopWait alarmWait(handlers);
    desktop.alarmWait = &alarmWait;
    desktop.webOpener = &SystemWebOpener();
    // The local time of quiet hours and return times; the desktop's own
    // do-not-disturb.
    SystemWallClock wallClock;
    desktop.wallClock = &wallClock;
    const std::unique_ptr<DesktopQuiet> desktopQuiet = MakeDesktopQuiet();
    desktop.desktopQuiet = desktopQuiet.get();

    // The tray icon is drawn first; the settings window, the settings and the
    // rest follow from the event loop once it is in the tray. A notice of the
    // session's end that comes before is kept until then.
    TMainForm mainForm(desktop, nullptr, TMainForm::Creation::TrayIconFirst);
    mainForm.WhenTrayIconDrawn([&] {
        mainForm.FinishCreation();
        mainForm.ListenForSessionEnd(sessionEnd);
    });
    return app.exec();
}
