#pragma once
// The sizes of a note, as plain arithmetic: folded it is a caption of
// 150 x 40; unfolded the list sits below that caption.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace FusenGeometry {
inline constexpr QSize Folded{150, 40};
inline constexpr int CaptionHeight = 40;
inline constexpr int RowHeight = 20;
inline constexpr int GridLineWidth = 1;
inline constexpr int MaxGridHeight = 300;
inline constexpr int Margin = 5;
} // namespace FusenGeometry

struct UnfoldedSize {
    int gridHeight = 0;
    QSize client;
    bool operator==(const UnfoldedSize&) const = default;
};

// rowCount counts the header row.
UnfoldedSize UnfoldedNoteSize(int rowCount, int columnWidthSum, int vScrollExtra, int hScrollExtra, int screenWidth);

// Places of stacked notes (their frames' heights given) at the top left of the
// screen's free area, the part the desktop's panels leave: 5 pixels in from
// its left edge, the first 5 pixels below its top, each next one 5 pixels
// below the one before. Hidden or absent notes (nullopt) take no room and get
// no place.
QList<std::optional<QPoint>> StackPlaces(const QRect& available, const QList<std::optional<int>>& heights);

// A cell shows its whole text as a tooltip only when the text does not fit;
// the header and the time column never do.
bool CellNeedsTooltip(int row, int column, int textWidth, int columnWidth);
