#pragma once
#include <QString>

class CodePage;

// The tray's balloons hold at most this many bytes (in the system code page).
inline constexpr int TrayBalloonTitleBytes = 63;
inline constexpr int TrayBalloonTextBytes = 255;

// The longest start of `text` whose bytes in `codePage` number at most
// `maxBytes`. Never cuts through a character (nor a surrogate pair).
QString CutToBytes(const QString& text, int maxBytes, const CodePage& codePage);
