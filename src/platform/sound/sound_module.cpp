/*
 * Exports two C-linkage factories so the loader can resolve them by name.
 */
#include "platform/sound/sound_module.h"

#include <QtGlobal>

extern "C" {
Q_DECL_EXPORT Beeper* korvel_sound_new_beeper()
{
    return NewToneBeeper();
}

Q_DECL_EXPORT SoundPlayer* korvel_sound_new_player()
{
    return NewEffectSoundPlayer();
}
}
