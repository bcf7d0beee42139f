/*
 * Holds a note's headers and rows as plain strings and answers the views' roles from them, adding
 * stripes, read-row colours and ReadRole. setContent replaces everything and drops the read marks.
 * setStriped and setReadRows only recolour, signalling the whole grid as changed.
 */
#include "notify/note_grid_model.h"

#include <QApplication>
#include <QPalette>

void NoteGridModel::setContent(QStringList headers, QList<QStringList> rows)
{
    beginResetModel();
    headers_ = std::move(headers);
    rows_ = std::move(rows);
    // Read marks name grid rows of the old content, so they are dropped along with it.
    readRows_.clear();
    endResetModel();
}

void NoteGridModel::setStriped(bool striped)
{
    striped_ = striped;
    // With no rows, index(rowCount() - 1, …) would be invalid, so no signal is sent.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void NoteGridModel::setReadRows(const QList<int>& rows)
{
    readRows_ = QSet<int>(rows.begin(), rows.end());
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, ReadRole});
}

int NoteGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int NoteGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant NoteGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    // Read marks count the header as grid row 0. Model row 0 is grid row 1, and model row 1 is
    // grid row 2, an even row that gets the stripe.
    const int gridRow = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole: {
        const QStringList& cells = rows_.at(index.row());
        // A row with fewer cells than headers shows empty cells.
        return index.column() < cells.size() ? cells.at(index.column()) : QString();
    }
    case Qt::BackgroundRole:
        // A read row stays grey even where it would be striped.
        if (readRows_.contains(gridRow))
            return QApplication::palette().color(QPalette::Dark); // the button-shadow grey
        if (striped_ && gridRow % 2 == 0)
            return StripeColor;
        return QApplication::palette().color(QPalette::Base);
    case Qt::ForegroundRole:
        if (readRows_.contains(gridRow))
            return QColor(Qt::black);
        return {};
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case ReadRole: return readRows_.contains(gridRow);
    default: return {};
    }
}

QVariant NoteGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return {};
    if (role == Qt::DisplayRole)
        return headers_.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags NoteGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
