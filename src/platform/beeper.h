#pragma once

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

// Plays one preset without holding the caller. Tests record what was asked for.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void play(TPresetSound sound) = 0;
};

// Stands in until the tones are synthesised: plays nothing.
class SilentBeeper final : public Beeper {
public:
    void play(TPresetSound) override {}
};
