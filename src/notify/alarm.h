#pragma once
// The alarm that tells a present user about news: a tone pattern once a
// second, or a sound file in a loop, for the set number of seconds. It knows
// nothing of the window that owns it: the live settings come in as values at
// the moment of use, and it sounds through the desktop's beeper and player.
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/beeper.h"

class EventWait;
class SoundPlayer;
class SteadyClock;

// The alarm's settings as the settings window holds them right now.
struct AlarmSettings {
    bool enabled = false; // SoundEnabler
    bool pattern = true;  // PatternSound, else FileSound
    int beepIndex = 0;    // BeepList's item; outside 0..5: no pattern
    QString soundFile;    // SoundFileName as typed, quotes included
    int seconds = 5;      // SoundTimerSpin
};

// The preset of BeepList's item, if the item is one of the six.
std::optional<TPresetSound> PresetOfBeepItem(int index);
// The file name in a typed text: a leading double quote starts a quoted name
// that runs to the next lone double quote (a doubled one stands for one).
QString UnquoteFileName(const QString& typed);

class Alarm {
public:
    struct Outputs {
        Beeper* beeper = nullptr;
        SoundPlayer* player = nullptr;
        SteadyClock* clock = nullptr;
        // Holds the caller while a file alarm sounds; user-interface events go
        // on meanwhile, so a click at the tray can stop it.
        EventWait* wait = nullptr;
    };
    explicit Alarm(Outputs outputs);

    // Sounds only for a present user with the alarm switched on. Returns at
    // once for a pattern; a file alarm returns when it has ended.
    void StartAlarm(bool userPresent, const AlarmSettings& settings);
    // Safe when nothing sounds; tones already queued in the beeper play out.
    // Ends a file alarm's wait at once.
    void StopAlarm();
    // One second of a pattern alarm.
    void SoundTimerTimer(const AlarmSettings& settings);
    // The test button: the chosen sound once. False when a file was chosen that
    // cannot be played; the default preset has sounded instead.
    bool PlayTest(const AlarmSettings& settings);

    // Seconds of the running pattern alarm used up.
    int alarmTicks() const { return alarmTicks_; }
    // The file the alarm or the test last handed to the player.
    const QString& alarmSoundFile() const { return alarmSoundFile_; }
    // Runs while a pattern alarm sounds.
    const QTimer& soundTimer() const { return soundTimer_; }
    // The owner's handler of the timer's ticks, which calls SoundTimerTimer
    // with the settings of the moment.
    template <class Tick> void onSoundTimer(const QObject* context, Tick tick)
    {
        QObject::connect(&soundTimer_, &QTimer::timeout, context, std::move(tick));
    }

    // While a file alarm holds its caller.
    bool fileAlarmRunning() const { return fileAlarmRunning_; }

private:
    void startPattern();
    void playPreset(int beepIndex);

    int alarmTicks_ = 0;
    // Emptying it ends a running file alarm.
    QString alarmSoundFile_;
    QTimer soundTimer_;
    Outputs out_;
    bool ticking_ = false;
    bool fileAlarmRunning_ = false;
};
