#pragma once
#include <QString>

class Beeper;
class CodePage;
class Dialogs;
class HandlerState;
class Pause;
class PowerEvents;
class SoundPlayer;
class SteadyClock;
class SystemInfo;
class UserActivity;

// The desktop facilities the agent uses, handed to the main window when it is
// created: the real ones in the program, test doubles in the tests. Every
// member is given, except where "none" below says what its absence means.
struct Desktop {
    // Which handlers are on the stack and whether the session is ending, for
    // the whole program; the dialogs, the pause and the alarm's wait were
    // built on the same one.
    HandlerState* handlers = nullptr;
    Dialogs* dialogs = nullptr;
    Pause* pause = nullptr;
    Beeper* beeper = nullptr;
    SoundPlayer* soundPlayer = nullptr; // the alarm's sound files
    SteadyClock* clock = nullptr;       // times the sound-file alarm and the idle checks
    const SystemInfo* system = nullptr;
    const CodePage* codePage = nullptr;
    QString keyPhrase;                  // pass phrase of the stored-password encoding, built at start
    QString settingsPath;               // the settings file (see settings/settings_location.h)
    // Where a save refused as the session ended is noted, to be told at the
    // next start (none: not noted).
    QString unsavedNotePath;
    class TrayPlatform* tray = nullptr; // tray host, notifications, screen
    // Idle detection: the pointer and the session's input idle time (none: never active).
    UserActivity* activity = nullptr;
    // Suspend, resume and low battery (none: the agent runs on without them).
    PowerEvents* power = nullptr;
    // How a sound-file alarm holds the poll while events go on.
    class EventWait* alarmWait = nullptr;
    class WebOpener* webOpener = nullptr; // the user's browser
    // The local date and time (none: the system's clock).
    class WallClock* wallClock = nullptr;
    // The desktop's own do-not-disturb (none: never quiet).
    class DesktopQuiet* desktopQuiet = nullptr;
    // Further facilities are added here as the subsystems need them.
};
