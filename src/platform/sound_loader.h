#pragma once
// Finds the sound module (platform/sound/) when the first sound is asked for, in
// the folders ModuleFolders() names (platform/module_folders.h).
#include <QStringList>

class Beeper;
class SoundPlayer;

// New objects from the module, or null when it cannot be loaded (said once
// on the error output): the caller then stays silent.
Beeper* NewModuleBeeper(const QStringList& folders);
SoundPlayer* NewModuleSoundPlayer(const QStringList& folders);
