#pragma once
#include <QList>
#include <memory>

// The tone-pattern presets of the beeper, in the order the alarm's list and the
// stored preset numbers rely on.
enum class TPresetSound {
    psOK,
    psError,
    psWelcome,
    psEmergency,
    psWrong,
    psCall,
    psOfficial,
    psDaze,
    psFall,
    psChord,
    psWhisle,
    psHanging,
    psClimb,
};

// One note of a preset; a frequency of 0 is a rest.
struct BeeperTone {
    int hz = 0;
    int ms = 0;
};

// The notes of a preset, our own tunes. Presets the agent never plays are empty.
QList<BeeperTone> PresetTones(TPresetSound sound);
// How long the preset sounds, in milliseconds.
int PresetLengthMs(TPresetSound sound);

// Plays one preset without holding the caller: a play only queues the preset's
// tones, which sound one after another on the beeper's own thread. Nothing cuts
// tones already queued. Tests record what was asked for.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void play(TPresetSound sound) = 0;
};

// Plays nothing.
class SilentBeeper final : public Beeper {
public:
    void play(TPresetSound) override {}
};

// The tones through the desktop's default audio output; silent where the
// machine has none. The sound module is loaded from the folders with the
// first tone (platform/sound_loader.h): silent too when it cannot be.
std::unique_ptr<Beeper> MakeToneBeeper(const QStringList& moduleFolders);
