#pragma once
// The font of the agent's own windows.
#include <QFont>

// The windows were laid out for "ＭＳ Ｐゴシック". Where it is missing: a
// proportional Japanese gothic of the same metrics (so captions fit the same
// boxes), else the desktop's Japanese sans serif; always at the given pixel size.
QFont JapaneseWindowFont(int pixelSize, bool bold = false);
