#pragma once
// The sound module's side: what it makes, and the two plain C entry points the
// agent looks up when it loads the module (platform/sound_loader.cpp).
class Beeper;
class SoundPlayer;

Beeper* NewToneBeeper();
SoundPlayer* NewEffectSoundPlayer();

extern "C" {
using KorvelNewBeeper = Beeper* (*)();
using KorvelNewSoundPlayer = SoundPlayer* (*)();
}
inline constexpr const char* NewBeeperSymbol = "korvel_sound_new_beeper";
inline constexpr const char* NewSoundPlayerSymbol = "korvel_sound_new_player";
