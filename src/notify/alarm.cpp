#include "notify/alarm.h"

#include "platform/event_wait.h"
#include "platform/sound_player.h"
#include "platform/steady_clock.h"

namespace {
// BeepList's items in order.
constexpr TPresetSound BeepPresets[] = {
    TPresetSound::psCall,     TPresetSound::psClimb,     TPresetSound::psHanging,
    TPresetSound::psOfficial, TPresetSound::psEmergency, TPresetSound::psFall,
};
constexpr int OfficialItem = 3; // its preset lasts three seconds: it counts two
} // namespace

std::optional<TPresetSound> PresetOfBeepItem(int index)
{
    if (index < 0 || index >= int(std::size(BeepPresets)))
        return std::nullopt;
    return BeepPresets[index];
}

QString UnquoteFileName(const QString& typed)
{
    if (!typed.startsWith(QLatin1Char('"')))
        return typed;
    QString name;
    for (qsizetype i = 1; i < typed.size(); ++i) {
        if (typed[i] != QLatin1Char('"')) {
            name += typed[i];
        } else if (i + 1 < typed.size() && typed[i + 1] == QLatin1Char('"')) {
            name += QLatin1Char('"');
            ++i;
        } else {
            break;
        }
    }
    return name;
}

Alarm::Alarm(Outputs outputs) :
    out_(std::move(outputs))
{
    soundTimer_.setObjectName(QStringLiteral("SoundTimer"));
    soundTimer_.setInterval(1000);
}

void Alarm::StartAlarm(bool userPresent, const AlarmSettings& settings)
{
    if (!userPresent || !settings.enabled)
        return;
    if (settings.pattern) {
        startPattern();
        return;
    }
    const qint64 endMs = out_.clock->nowMs() + qint64(settings.seconds) * 1000;
    alarmSoundFile_ = UnquoteFileName(settings.soundFile);
    if (!out_.player || !out_.player->play(alarmSoundFile_, true)) {
        startPattern(); // never leave the user without a sound
        return;
    }
    fileAlarmRunning_ = true;
    // Until the end time, or until StopAlarm empties the file name and wakes
    // the wait. A wait may end a little early: it is then taken up again.
    for (qint64 left = endMs - out_.clock->nowMs(); left > 0 && out_.wait && !alarmSoundFile_.isEmpty();
         left = endMs - out_.clock->nowMs())
        out_.wait->wait(int(left));
    fileAlarmRunning_ = false;
    out_.player->stop();
}

void Alarm::startPattern()
{
    alarmTicks_ = 0;
    // A running pattern keeps its timer; only the count starts again.
    if (!soundTimer_.isActive())
        soundTimer_.start();
}

void Alarm::StopAlarm()
{
    soundTimer_.stop();
    alarmSoundFile_.clear();
    if (out_.player)
        out_.player->stop();
    if (out_.wait)
        out_.wait->wake();
}

void Alarm::SoundTimerTimer(const AlarmSettings& settings)
{
    if (ticking_)
        return;
    ticking_ = true;
    ++alarmTicks_;
    if (settings.seconds < alarmTicks_) {
        soundTimer_.stop();
    } else {
        playPreset(settings.beepIndex);
        if (settings.beepIndex == OfficialItem)
            ++alarmTicks_;
    }
    ticking_ = false;
}

void Alarm::playPreset(int beepIndex)
{
    if (const auto preset = PresetOfBeepItem(beepIndex); preset && out_.beeper)
        out_.beeper->play(*preset);
}

bool Alarm::PlayTest(const AlarmSettings& settings)
{
    if (settings.pattern) {
        playPreset(settings.beepIndex);
        return true;
    }
    alarmSoundFile_ = UnquoteFileName(settings.soundFile);
    const bool played = out_.player && out_.player->play(alarmSoundFile_, false);
    if (!played && out_.beeper)
        out_.beeper->play(TPresetSound::psCall); // the beeper's default sound
    alarmSoundFile_.clear();
    return played;
}
