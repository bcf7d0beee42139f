#pragma once
// The number of unread items drawn as a small badge over a tray picture. The
// digits are our own pixel font, so the badge is sharp and reads the same on
// every system, at 16, 22 and 32 pixels and on dense screens.
#include <QIcon>
#include <QImage>
#include <QString>

// What the badge says: the count, or "99+" beyond 99.
QString UnreadBadgeText(int count);

// `picture` with the badge in its lower right corner; `picture` itself when
// count is 0 or less. The picture is square, any size from 16 pixels.
QImage DrawUnreadBadge(const QImage& picture, int count);

// The icon's picture with the badge drawn at each size a tray asks for
// (16, 22, 32 pixels, and twice that for device pixel ratio 2); the icon
// itself, untouched, for a count of 0.
QIcon UnreadBadgeIcon(const QIcon& picture, int count);
