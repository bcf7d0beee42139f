#include "platform/beeper.h"

namespace {
// Equal-tempered pitches used by the tunes.
enum Pitch {
    Rest = 0,
    G4 = 392,
    A4 = 440,
    B4 = 494,
    C5 = 523,
    D5 = 587,
    E5 = 659,
    F5 = 698,
    G5 = 784,
    A5 = 880,
    B5 = 988,
    C6 = 1047,
    E6 = 1319,
    G6 = 1568,
};
} // namespace

QList<BeeperTone> PresetTones(TPresetSound sound)
{
    switch (sound) {
    case TPresetSound::psCall: // two rings of a desk telephone: 1250 ms
        return {{A5, 100}, {E5, 100}, {A5, 100}, {E5, 100}, {A5, 100}, {Rest, 250},
                {A5, 100}, {E5, 100}, {A5, 100}, {E5, 100}, {A5, 100}};
    case TPresetSound::psClimb: // a rising scale: 960 ms
        return {{C5, 120}, {D5, 120}, {E5, 120}, {F5, 120}, {G5, 120}, {A5, 120}, {B5, 120}, {C6, 120}};
    case TPresetSound::psHanging: // an arpeggio up and a held top note: 960 ms
        return {{C5, 80}, {E5, 80}, {G5, 80}, {C6, 80}, {E6, 80}, {G6, 80}, {Rest, 40}, {G6, 440}};
    case TPresetSound::psOfficial: // a short fanfare: 3000 ms
        return {{G4, 250}, {C5, 250}, {E5, 250}, {G5, 500}, {Rest, 250}, {E5, 250}, {G5, 750}, {Rest, 100}, {C6, 400}};
    case TPresetSound::psEmergency: // a two-tone siren: 1600 ms
        return {{A5, 200}, {D5, 200}, {A5, 200}, {D5, 200}, {A5, 200}, {D5, 200}, {A5, 200}, {D5, 200}};
    case TPresetSound::psFall: // a falling scale, twice: 1200 ms
        return {{C6, 100}, {A5, 100}, {F5, 100}, {D5, 100}, {B4, 100}, {G4, 100},
                {C6, 100}, {A5, 100}, {F5, 100}, {D5, 100}, {B4, 100}, {G4, 100}};
    case TPresetSound::psError: // low and falling: 600 ms
        return {{A4, 200}, {Rest, 50}, {G4, 350}};
    case TPresetSound::psWelcome: // bright and rising: 600 ms
        return {{C5, 120}, {E5, 120}, {G5, 120}, {C6, 240}};
    default: return {};
    }
}

int PresetLengthMs(TPresetSound sound)
{
    int total = 0;
    for (const BeeperTone& tone : PresetTones(sound))
        total += tone.ms;
    return total;
}
