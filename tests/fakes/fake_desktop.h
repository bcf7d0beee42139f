#pragma once
#include <QPointer>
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
#include "desktop/desktop.h"
#include "desktop/desktop_quiet.h"
#include "platform/dialogs.h"
#include "platform/event_wait.h"
#include "platform/handler_state.h"
#include "platform/pause.h"
#include "desktop/power_events.h"
#include "platform/sound_player.h"
#include "platform/steady_clock.h"
#include "platform/system_info.h"
#include "desktop/user_activity.h"
#include "platform/wall_clock.h"
#include "desktop/web_opener.h"

// Records every message box instead of showing it; answers from a queue
// (Ok/Yes by default).
class FakeDialogs final : public Dialogs {
public:
    using Dialogs::Dialogs;
    struct Box {
        QString title;
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
    };
    QList<Box> boxes;
    QList<MsgAnswer> answers; // consumed front first
    // Runs while a box is "open", e.g. to check what the window looks like then.
    std::function<void(const Box&)> onBox;

protected:
    MsgAnswer showMessageBox(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                             MsgButtons buttons) override;
};

// A clock that moves only when told to.
class FakeClock final : public SteadyClock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1000000;
};

// The local date and time, set by the test.
class FakeWallClock final : public WallClock {
public:
    QDateTime now() const override { return time; }
    QDateTime time = QDateTime(QDate(2024, 6, 3), QTime(10, 0));
};

// The desktop's do-not-disturb as the test sets it; counts the looks.
class FakeDesktopQuiet final : public DesktopQuiet {
public:
    bool notificationsSilenced() override
    {
        ++looks;
        return silenced;
    }
    bool silenced = false;
    int looks = 0;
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
    // Runs at once (for the agent, its event loop ran while it waited), or,
    // with holdAfter, when the test calls runHeld().
    void after(int milliseconds, QObject* context, std::function<void()> then) override
    {
        if (holdAfter) {
            held.append({QPointer<QObject>(context), milliseconds, std::move(then)});
            return;
        }
        sleep(milliseconds);
        then();
    }
    void runHeld()
    {
        const auto due = std::exchange(held, {});
        for (const Held& h : due) {
            sleep(h.milliseconds);
            if (h.context)
                h.then();
        }
    }
    struct Held {
        QPointer<QObject> context;
        int milliseconds = 0;
        std::function<void()> then;
    };
    bool holdAfter = false;
    QList<Held> held;
    QList<int> pauses;
    FakeClock* clock = nullptr;
    std::function<void(int)> onSleep;
};

// The sound-file alarm's wait, recorded: it never waits, but moves the fake
// clock on by the time asked for, unless onWait woke it (the user's click
// while the alarm sounds).
class RecordingEventWait final : public EventWait {
public:
    void wait(int milliseconds) override
    {
        waits.append(milliseconds);
        woken = false;
        if (onWait)
            onWait(milliseconds);
        if (!woken && clock)
            clock->now += milliseconds;
    }
    void wake() override
    {
        woken = true;
        ++wakes;
    }
    QList<int> waits;
    int wakes = 0;
    bool woken = false;
    FakeClock* clock = nullptr;
    std::function<void(int)> onWait;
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
    bool hasNotificationService() const override { return notificationService; }
    QString computerName() const override { return computer; }
    std::optional<QString> userName() const override { return user; }
    bool userIsAdministrator() const override { return administrator; }

    bool notificationService = true;
    QString computer = QStringLiteral("TESTPC");
    std::optional<QString> user = QStringLiteral("tester");
    bool administrator = false;
};

// The pointer and the input idle time as a test sets them; counts the looks.
class FakeUserActivity final : public UserActivity {
public:
    std::optional<QPoint> pointerPos() override
    {
        ++looks;
        return pointer;
    }
    std::optional<qint64> inputIdleMs() override
    {
        ++idleQuestions;
        return idleMs;
    }

    std::optional<QPoint> pointer = QPoint(0, 0);
    std::optional<qint64> idleMs; // unknown: the pointer alone decides
    int looks = 0;
    int idleQuestions = 0;
};

// Power notices sent by the test.
class FakePowerEvents final : public PowerEvents {
public:
    void send(PowerNotice what) { emit notice(what); }
};

// Records the addresses handed to the user's browser.
class RecordingWebOpener final : public WebOpener {
public:
    bool open(const QUrl& address) override
    {
        opened.append(address);
        return succeeds;
    }
    QList<QUrl> opened;
    bool succeeds = true;
};

// A complete Desktop of doubles with a settings file in its own temp folder,
// or in `folder`: the files of an earlier agent, started afresh (the session
// that ended for that one has not ended for this one).
struct FakeDesktop {
    explicit FakeDesktop(const QString& folder = {});
    Desktop desktop();
    QString settingsPath() const { return filePath(QStringLiteral("KorvelPop.ini")); }
    QString filePath(const QString& name) const
    {
        return folder_.isEmpty() ? dir.filePath(name) : folder_ + u'/' + name;
    }

    QTemporaryDir dir;
    HandlerState handlers; // this agent's own: nothing of another test's agent is on its stack
    FakeDialogs dialogs{handlers};
    RecordingPause pause;
    RecordingEventWait alarmWait;
    RecordingBeeper beeper;
    RecordingSoundPlayer soundPlayer;
    FakeClock clock;
    FakeSystemInfo system;
    FakeTrayPlatform tray; // never the real tray or session bus
    FakeUserActivity activity;
    FakePowerEvents power;
    PowerEvents* powerEvents = &power; // a test may hand in a real watcher on a private bus
    RecordingWebOpener webOpener;
    FakeWallClock wallClock;
    FakeDesktopQuiet desktopQuiet;
    std::unique_ptr<CodePage> codePage = MakeCodePage("UTF-8");

private:
    QString folder_;
};
