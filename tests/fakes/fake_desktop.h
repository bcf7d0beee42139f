#pragma once
// Test doubles for the desktop facilities, and a Desktop bundle made of them.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "fakes/fake_tray.h"
#include "platform/beeper.h"
#include "platform/code_page.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/pause.h"
#include "platform/sound_player.h"
#include "platform/steady_clock.h"
#include "platform/system_info.h"

// Records every message box instead of showing it; answers from a queue
// (Ok/Yes by default).
class FakeDialogs final : public Dialogs {
public:
    struct Box {
        QString title;
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
    };
    MsgAnswer messageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                         MsgButtons buttons) override;

    QList<Box> boxes;
    QList<MsgAnswer> answers; // consumed front first
    // Runs while a box is "open", e.g. to check what the window looks like then.
    std::function<void(const Box&)> onBox;
};

// A clock that moves only when told to.
class FakeClock final : public SteadyClock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1000000;
};

// Records the pauses; never waits. The pause moves the fake clock on by its
// length, as a real one would, and then runs onSleep (e.g. a click that
// arrives while the agent pauses).
class RecordingPause final : public Pause {
public:
    void sleep(int milliseconds) override
    {
        pauses.append(milliseconds);
        if (clock)
            clock->now += milliseconds;
        if (onSleep)
            onSleep(milliseconds);
    }
    QList<int> pauses;
    FakeClock* clock = nullptr;
    std::function<void(int)> onSleep;
};

// Records what the alarm asks the sound-file player to do; files in
// `playable` play, all others are refused.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    struct Play {
        QString fileName;
        bool loop = false;
    };
    bool play(const QString& fileName, bool loop) override
    {
        plays.append({fileName, loop});
        playing = playable.contains(fileName);
        return playing;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }
    QStringList playable;
    QList<Play> plays;
    int stops = 0;
    bool playing = false;
};

// Records the presets asked for.
class RecordingBeeper final : public Beeper {
public:
    void play(TPresetSound sound) override { played.append(sound); }
    QList<TPresetSound> played;
};

class FakeSystemInfo final : public SystemInfo {
public:
    OsVersion osVersion() const override { return version; }
    QString computerName() const override { return computer; }
    std::optional<QString> userName() const override { return user; }
    bool userIsAdministrator() const override { return administrator; }

    OsVersion version{5, 0, true};
    QString computer = QStringLiteral("TESTPC");
    std::optional<QString> user = QStringLiteral("tester");
    bool administrator = false;
};

// A complete Desktop of doubles with a settings file in its own temp folder.
struct FakeDesktop {
    FakeDesktop();
    Desktop desktop();
    QString settingsPath() const { return dir.filePath(QStringLiteral("KorvelPop.ini")); }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    RecordingPause pause;
    RecordingBeeper beeper;
    RecordingSoundPlayer soundPlayer;
    FakeClock clock;
    FakeSystemInfo system;
    FakeTrayPlatform tray; // never the real tray or session bus
    std::unique_ptr<CodePage> codePage = MakeCodePage("UTF-8");
};
