#pragma once
// The cells of a note's list. The grid draws from here: stripes, and the
// rows marked read in grey with black text.
#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QStringList>

class NoteGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QColor StripeColor{240, 250, 255};
    // True for the cells of a row marked read.
    static constexpr int ReadRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setContent(QStringList headers, QList<QStringList> rows);
    void setStriped(bool striped);
    // Grid row numbers: 1 is the first data row (the header is row 0).
    void setReadRows(const QList<int>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList headers_;
    QList<QStringList> rows_;
    QSet<int> readRows_;
    bool striped_ = true;
};
