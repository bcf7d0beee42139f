#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include "desktop/tray_platform.h"

// The balloon window's size and place, worked out from the sizes of its labels
// and from where the task bar and the tray icon are.
namespace BalloonGeometry {

inline constexpr QSize TemplateSize{221, 140};
inline constexpr QPoint IconPos{12, 12};
inline constexpr QSize IconSize{32, 32};
inline constexpr QPoint TitlePos{51, 18};
inline constexpr QPoint MessagePos{15, 48};
// Room the template leaves for the texts before it has to grow.
inline constexpr int TitleRoom = 160;
inline constexpr int MessageRoom = 190;
inline constexpr int MessageRoomHeight = 45;
// A message lower than this is one line; the balloon then drops this much.
inline constexpr int OneLineHeight = 30;

// The client size for a title label and a message label of these sizes.
QSize ClientSize(QSize titleLabel, QSize messageLabel);

// The top-left corner of a window of outer size `outer`, placed beside the tray:
// its lower right corner at the last pointer position over the tray icon, or,
// before the pointer was ever there, in the corner of the task bar.
QPoint Place(const TaskBarRect& taskBar, int screenHeight, QPoint trayCursorPos, QSize outer);

// Moves a window of size `outer` at `topLeft` the least distance that brings it
// whole into `area` (it may only stick out where it is larger than the area).
QPoint KeepInside(QPoint topLeft, QSize outer, const QRect& area);

} // namespace BalloonGeometry
