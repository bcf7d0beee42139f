#pragma once
// The sizes of a note, as plain arithmetic: folded it is a caption of
// 150 x 40; unfolded the list sits below that caption.
#include <QList>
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

// Tops of stacked notes from the top left: each visible note 5 pixels below
// the one before; hidden or absent notes (nullopt) take no room and get none.
QList<std::optional<int>> StackTops(const QList<std::optional<int>>& heights);

// A cell shows its whole text as a tooltip only when the text does not fit;
// the header and the time column never do.
bool CellNeedsTooltip(int row, int column, int textWidth, int columnWidth);
