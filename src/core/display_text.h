#pragma once
// Texts the portal sends end up in message boxes. A box lays out every
// character it is given, so a server that sends megabytes of text would hold
// the agent for minutes; what is shown of such a text is cut short instead.
#include <QString>
#include <QStringView>

// Enough to read a whole fault or reason text; far less than it takes a box
// to stall.
inline constexpr qsizetype DisplayTextMax = 1000;

// The text as it stands when it has at most max characters; otherwise its
// first max characters and "…". A character made of a surrogate pair is
// never split.
QString CutForDisplay(QStringView text, qsizetype max = DisplayTextMax);
