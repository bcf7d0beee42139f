/*
 * Paints a note's cells and header sections directly with QPainter. The delegate takes its colours
 * from the model's roles, and ReadRole is decided ahead of selection. The header asks whatever
 * model it shows for headerData and carries the grid's lines along its sections.
 */
#include "notify/note_grid_view.h"

#include <QPainter>

#include "notify/note_grid_model.h"

namespace {
void DrawCellText(QPainter* painter, const QRect& cell, const QString& text)
{
    constexpr int inset = NoteGridDelegate::TextInset;
    painter->drawText(cell.adjusted(inset, inset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
} // namespace

void NoteGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QColor fill;
    QColor ink;
    if (index.data(NoteGridModel::ReadRole).toBool()) {
        // Read marks cover whatever the row showed, the selection too.
        fill = index.data(Qt::BackgroundRole).value<QColor>();
        ink = index.data(Qt::ForegroundRole).value<QColor>();
    } else if (option.state & QStyle::State_Selected) {
        // A selected row in an inactive window takes the inactive highlight colours.
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        fill = option.palette.color(group, QPalette::Highlight);
        ink = option.palette.color(group, QPalette::HighlightedText);
    } else {
        fill = index.data(Qt::BackgroundRole).value<QColor>();
        ink = option.palette.color(QPalette::Text);
    }
    // When the model gives no colour, the palette's base and text colours are used.
    if (!fill.isValid())
        fill = option.palette.color(QPalette::Base);
    if (!ink.isValid())
        ink = option.palette.color(QPalette::Text);

    // save and restore keep the clip, pen and font from leaking into the next cell drawn with the
    // same painter.
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, fill);
    painter->setFont(option.font);
    painter->setPen(ink);
    DrawCellText(painter, option.rect, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

NoteGridHeader::NoteGridHeader(QWidget* parent) :
    QHeaderView(Qt::Horizontal, parent)
{}

void NoteGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // An empty section draws nothing.
    if (!rect.isValid())
        return;
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, palette().color(QPalette::Button));
    // The grid's lines go on along the header.
    painter->setPen(palette().color(QPalette::Mid));
    // Only the right and bottom edges are drawn, so neighbouring sections share one line.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The text uses the cells' inset, so headers line up with their columns' text, and it stops
    // one pixel short of the right and bottom lines.
    painter->drawText(rect.adjusted(NoteGridDelegate::TextInset, 0, -1, -1),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}
