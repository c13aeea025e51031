#pragma once

#include "tessaly/tables/AccessTableDescription.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace Tessaly {
class AccessTable;
}

namespace Tessaly::Ui {

// The view's window onto an AccessTable. Column 0 of the grid, the row numbers, is the
// view's vertical header and row 0, the column headers, its horizontal header, so model
// row r and column c are the grid's row r + 1 and column c + 1.
class AccessTableItemModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessTableItemModel)

public:
    explicit AccessTableItemModel(AccessTable &table, QObject *parent = nullptr);

    static int gridRow(int modelRow) { return modelRow + 1; }
    static int gridColumn(int modelColumn) { return modelColumn + 1; }
    static int modelRow(int gridRow) { return gridRow - 1; }

    const AccessColumn &column(int modelColumn) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The cells of a rectangle of rows and (visible) columns, for the clipboard.
    QList<QStringList> cells(int firstRow, int lastRow, const QList<int> &modelColumns) const;
    // See AccessTable::paste; returns the number of rows written.
    int paste(int modelRow, const QList<int> &modelColumns, const QList<QStringList> &block);
    void clearCells(const QModelIndexList &indexes);

    // The grid changed behind the model: rows from modelRow down, or all of it.
    void rowsChangedFrom(int modelRow);
    void tableRefilled();
    void headersChanged();

private:
    AccessTable &m_table;
};

} // namespace Tessaly::Ui
