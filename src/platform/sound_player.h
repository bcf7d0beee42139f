#pragma once
#include <QString>
#include <QStringList>
#include <memory>

// Plays a WAV file without holding the caller, once or in a loop, until told
// to stop. Tests record what was asked for.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // False when the file cannot be played: no name, no such file, not a WAV
    // file the player reads, or no audio output on this machine.
    virtual bool play(const QString& fileName, bool loop) = 0;
    // Harmless when nothing plays.
    virtual void stop() = 0;
};

// Through Qt Multimedia's sound effect, in the sound module loaded from the
// folders with the first sound (platform/sound_loader.h).
std::unique_ptr<SoundPlayer> MakeSoundPlayer(const QStringList& moduleFolders);
