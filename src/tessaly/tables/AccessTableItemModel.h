#pragma once

#include "tessaly/tables/AccessTable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>

class QUndoStack;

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
    // See AccessTable::paste; returns the number of rows written. One step of the
    // history however many cells it fills.
    int paste(int modelRow, const QList<int> &modelColumns, const QList<QStringList> &block);
    // Puts the same text into every given cell, as one step: empty text clears them.
    void fillCells(const QModelIndexList &indexes, const QString &text);
    // Delete_Grid_Row and Insert_Grid_Row on a grid row, as one step each.
    void deleteRow(int gridRow);
    void insertRow(int gridRow);
    // An edit made through the table itself (an import), as one step.
    void recordTableEdit(const std::function<void()> &edit);

    // The edits since the table was last filled. Filling it anew does not end the
    // history: the window that shows it does, when it closes.
    QUndoStack *history() const { return m_history; }
    // Puts back a span of rows (what undo and redo do) and tells the views.
    void restore(const AccessTable::RowSpan &span);

    // The grid was filled anew behind the model.
    void tableRefilled();
    void headersChanged();

Q_SIGNALS:
    // Undo or redo put rows back from this model row on; cells are those whose text
    // it changed (none when only where the rows came from changed).
    void cellsRestored(int firstModelRow, const QModelIndexList &cells);

private:
    // Runs an edit of the grid rows firstRow to lastRow and records it, unless it
    // changed nothing.
    template<typename Edit> void recordEdit(int firstRow, int lastRow, Edit edit);

    AccessTable &m_table;
    QUndoStack *m_history;
    bool m_recording = false;
};

} // namespace Tessaly::Ui
