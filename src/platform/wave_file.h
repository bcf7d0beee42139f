#pragma once
#include <QString>

// Whether the file is a RIFF WAVE file of a sample format the sound player
// reads (integer or float PCM). Reads the headers only.
bool IsPlayableWaveFile(const QString& fileName);
