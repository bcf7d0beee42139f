/*
 * Turns a note's contents and the screen into pixel sizes and places: the unfolded note's size,
 * where visible notes stack, and whether a cell gets a tooltip.
 */
#include "notify/fusen_geometry.h"

#include <algorithm>

using namespace FusenGeometry;

UnfoldedSize UnfoldedNoteSize(int rowCount, int columnWidthSum, int vScrollExtra, int hScrollExtra, int screenWidth)
{
    UnfoldedSize s;
    // Computed in 64 bits: a list of millions of rows must not wrap below the cap.
    const qint64 rowsHeight = qint64(RowHeight + 2 * GridLineWidth) * std::max(rowCount, 0);
    // Each row takes 22 pixels, so 10 rows give 220, while 20 rows give 440, which is capped to
    // 300.
    s.gridHeight = static_cast<int>(std::min<qint64>(rowsHeight, MaxGridHeight));
    int width = columnWidthSum + vScrollExtra + Margin;
    // On a 400-pixel screen a 422-pixel list is clamped to 390, and the grid grows by
    // hScrollExtra.
    if (width > screenWidth - 10) {
        width = screenWidth - 10;
        s.gridHeight += hScrollExtra;
    }
    s.client = QSize(width, s.gridHeight + CaptionHeight);
    return s;
}

QList<std::optional<QPoint>> StackPlaces(const QRect& available, const QList<std::optional<int>>& heights)
{
    QList<std::optional<QPoint>> places;
    const int left = available.left() + Margin;
    int next = available.top() + Margin;
    for (const std::optional<int>& h : heights) {
        if (!h) {
            places.append(std::nullopt);
            continue;
        }
        places.append(QPoint(left, next));
        // Heights 100, absent and 50 from a top of 0 give y 5, no place and y 110.
        next += *h + Margin;
    }
    return places;
}

bool CellNeedsTooltip(int row, int column, int textWidth, int columnWidth)
{
    return row >= 1 && column >= 1 && textWidth + 10 > columnWidth;
}
