#pragma once
// Finds the sound module (platform/sound/) when the first sound is asked for.
#include <QStringList>

class Beeper;
class SoundPlayer;

// Beside the executable, then its lib/korvelpop folder.
QStringList SoundModuleFolders();

// New objects from the module, or null when it cannot be loaded (said once
// on the error output): the caller then stays silent.
Beeper* NewModuleBeeper(const QStringList& folders);
SoundPlayer* NewModuleSoundPlayer(const QStringList& folders);
