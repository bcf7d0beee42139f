/*
 * Pure arithmetic for the balloon window: how much it grows beyond its template to fit its labels,
 * where its corner goes beside the tray, and how it is pulled back inside the desktop area.
 */
#include "tray/balloon_geometry.h"

#include <algorithm>

namespace BalloonGeometry {

QSize ClientSize(QSize titleLabel, QSize messageLabel)
{
    int width = TemplateSize.width();
    int height = TemplateSize.height();
    // Each label grows the template only by what it takes beyond its room. A 200-pixel title gives
    // a width of 221 + (200 − 160) = 261.
    if (titleLabel.width() > TitleRoom)
        width += titleLabel.width() - TitleRoom;
    if (messageLabel.width() > MessageRoom)
        width += messageLabel.width() - MessageRoom;
    if (messageLabel.height() > MessageRoomHeight)
        height += messageLabel.height() - MessageRoomHeight;
    else if (messageLabel.height() < OneLineHeight)
        height -= OneLineHeight;
    return {width, height};
}

QPoint Place(const TaskBarRect& taskBar, int screenHeight, QPoint trayCursorPos, QSize outer)
{
    const int W = outer.width();
    const int H = outer.height();
    const auto& [L, T, R, B] = taskBar;
    const int S = screenHeight;
    // The task bar counts as at the top when its bottom lies above the screen's bottom edge.
    const bool barAtTop = S > B;

    int top;
    if (trayCursorPos.y() != 0)
        top = barAtTop ? B : trayCursorPos.y() - H;
    else if (T > 0)
        top = T - H;
    else if (barAtTop)
        top = B;
    else
        top = B - H;

    int left;
    if (trayCursorPos.x() != 0)
        left = trayCursorPos.x() - W;
    else if (L > 0)
        left = L - W + 10;
    else if (barAtTop || T > 0)
        left = R - W - 30;
    else
        left = R;

    return {left, top};
}

QPoint KeepInside(QPoint topLeft, QSize outer, const QRect& area)
{
    if (!area.isValid())
        return topLeft;
    const int maxLeft = area.left() + area.width() - outer.width();
    const int maxTop = area.top() + area.height() - outer.height();
    // Where the window is wider than the area, its left (top) edge stays visible.
    const int x = std::max(area.left(), std::min(topLeft.x(), maxLeft));
    const int y = std::max(area.top(), std::min(topLeft.y(), maxTop));
    return {x, y};
}

} // namespace BalloonGeometry
