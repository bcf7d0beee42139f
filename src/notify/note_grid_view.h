#pragma once
// How a note's list draws itself, as the grid it stands for did: each cell on
// its own colour with its text two pixels in from the top left, clipped to
// the cell; a row marked read in grey with black text, even while it is the
// selected row; headers flat on the button colour.
//
// Nothing here goes through the style's pixmap cache, whose keys carry the
// palette of each drawing: headers drawn with a fresh palette at every
// repaint (as a style sheet does) filled the cache with new pictures at every
// poll.
#include <QHeaderView>
#include <QStyledItemDelegate>

class NoteGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Where a cell's text starts, from the cell's left and top edges.
    static constexpr int TextInset = 2;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class NoteGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit NoteGridHeader(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
