// Process entry: one agent per logged-on user, hidden main window, event loop.
#include <QApplication>

#include "app/app_texts.h"
#include "app/main.h"
#include "platform/beeper.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"
#include "platform/pause.h"
#include "platform/session_end.h"
#include "platform/single_instance.h"
#include "platform/system_info.h"
#include "core/password_codec.h"
#include "settings/settings_location.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The agent lives in the tray: closing the last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Notices of the session's end are caught from the very start; they are
    // acted on once the main window exists.
    SessionEndWatcher sessionEnd;
    sessionEnd.start();

    QtDialogs dialogs;
    const std::unique_ptr<SystemInfo> system = MakeSystemInfo();
    if (!system->osVersion().readable)
        dialogs.messageBox(nullptr, AppTexts::VersionErrorTitle, AppTexts::VersionErrorText, MsgIcon::None,
                           MsgButtons::Ok);
    const QString keyPhrase = KeyPhrase(system->computerName());

    SingleInstanceLock instance(AppTexts::InstanceName);
    if (!instance.tryAcquire())
        return 0;

    QApplication::setApplicationName(AppTexts::InstanceName);

    BlockingPause pause;
    SilentBeeper beeper;
    Desktop desktop;
    desktop.dialogs = &dialogs;
    desktop.pause = &pause;
    desktop.beeper = &beeper;
    desktop.system = system.get();
    desktop.codePage = &SystemCodePage();
    desktop.keyPhrase = keyPhrase;
    desktop.settingsPath = SettingsPathForThisProgram();

    TMainForm mainForm(desktop);
    mainForm.ListenForSessionEnd(sessionEnd);
    return app.exec();
}
