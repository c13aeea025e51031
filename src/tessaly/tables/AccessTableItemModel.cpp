/*
 * Presents the text grid of an access table to Qt's views and turns changes to it into undoable
 * steps. Model indexes leave out the grid's header row and its column of row numbers, so each
 * access converts between the two countings. Edits run through recordEdit, which compares the
 * affected rows before and after and pushes the pair onto the history. Pushing, undo and redo all
 * come back through restore, which writes the rows into the table and tells the views.
 */
#include "tessaly/tables/AccessTableItemModel.h"

#include "tessaly/common/RestoreCommand.h"

#include <QColor>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <algorithm>

namespace Tessaly::Ui {

AccessTableItemModel::AccessTableItemModel(AccessTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_history(new QUndoStack(this))
{
}

// Takes 1-based grid rows, and the span must cover every row the edit can touch, as undo puts back
// nothing outside it. An edit that leaves the span equal pushes nothing, so the steps waiting to
// be redone survive it.
template<typename Edit> void AccessTableItemModel::recordEdit(int firstRow, int lastRow, Edit edit)
{
    AccessTable::RowSpan before = m_table.rowSpan(firstRow, lastRow);
    edit();
    AccessTable::RowSpan after = m_table.rowSpan(firstRow, lastRow);
    if (after != before) {
        // Pushing redoes the edit, which is no undo or redo of the user's.
        const QScopedValueRollback recording(m_recording, true);
        m_history->push(
            new RestoreCommand<AccessTableItemModel, AccessTable::RowSpan>(*this, std::move(before), std::move(after)));
    }
}

// The one place that emits dataChanged, for fresh edits as well as for undo and redo. While
// recordEdit is pushing, it stops there, so typing does not move the selection the way an undo
// does.
void AccessTableItemModel::restore(const AccessTable::RowSpan &span)
{
    const QList<AccessTable::CellPlace> changed = m_table.restore(span);
    const int first = modelRow(span.firstRow);
    // A span from grid row 3 with two origins covers model rows 2 to 3; one without rows gives
    // last below first and signals nothing.
    const int last = first + int(span.origins.size()) - 1;
    if (last < first)
        return;
    Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
    if (m_recording)
        return;
    QModelIndexList cells;
    cells.reserve(changed.size());
    for (const AccessTable::CellPlace &cell : changed)
        cells.append(index(modelRow(cell.row), cell.column - 1));
    Q_EMIT cellsRestored(first, cells);
}

const AccessColumn &AccessTableItemModel::column(int modelColumn) const
{
    return m_table.description().column(gridColumn(modelColumn));
}

int AccessTableItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowLimit();
}

int AccessTableItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount() - 1;
}

QVariant AccessTableItemModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const AccessColumn &described = column(index.column());
    const QString &text = m_table.cell(gridColumn(index.column()), gridRow(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        // A check box cell shows its box, not its letter.
        if (described.editor == CellEditor::CheckBox)
            return {};
        return text;
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        // A lower-case "y" counts as ticked too; any other text, the empty one included, shows a
        // cleared box.
        if (described.editor == CellEditor::CheckBox)
            return text.toUpper() == u"Y" ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return QColor(QRgb(described.background));
    case Qt::ForegroundRole:
        // The cells keep their light colours under a dark palette too.
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        if (described.editor == CellEditor::CheckBox)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool AccessTableItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int row = gridRow(index.row());
    // No signal is emitted here, since the push inside recordEdit leads to restore, which does it.
    recordEdit(row, row, [&] { m_table.setCellInput(gridColumn(index.column()), row, value.toString()); });
    return true;
}

QVariant AccessTableItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Column captions are read from grid row 0, row numbers from grid column 0.
    if (orientation == Qt::Horizontal)
        return section < columnCount() ? m_table.cell(gridColumn(section), 0) : QVariant();
    return section < rowCount() ? m_table.cell(0, gridRow(section)) : QVariant();
}

Qt::ItemFlags AccessTableItemModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // A check box is toggled by its delegate, not edited.
    if (column(index.column()).editor == CellEditor::CheckBox)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QList<QStringList> AccessTableItemModel::cells(int firstRow, int lastRow, const QList<int> &modelColumns) const
{
    QList<QStringList> block;
    for (int row = firstRow; row <= lastRow; ++row) {
        QStringList line;
        for (int modelColumn : modelColumns)
            line.append(m_table.cell(gridColumn(modelColumn), gridRow(row)));
        block.append(line);
    }
    return block;
}

int AccessTableItemModel::paste(int modelRow, const QList<int> &modelColumns, const QList<QStringList> &block)
{
    QList<int> columns;
    for (int modelColumn : modelColumns)
        columns.append(gridColumn(modelColumn));
    const int firstRow = gridRow(modelRow);
    int rowsWritten = 0;
    // Three lines pasted at model row 4 record grid rows 5 to 7.
    recordEdit(firstRow, firstRow + int(block.size()) - 1,
               [&] { rowsWritten = m_table.paste(firstRow, columns, block); });
    return rowsWritten;
}

void AccessTableItemModel::fillCells(const QModelIndexList &indexes, const QString &text)
{
    if (indexes.isEmpty())
        return;
    // The indexes may come in any order, so the outermost rows are searched for; all the cells
    // then become a single undo step.
    const auto [top, bottom] = std::minmax_element(
        indexes.cbegin(), indexes.cend(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    recordEdit(gridRow(top->row()), gridRow(bottom->row()), [&] {
        for (const QModelIndex &cell : indexes)
            m_table.setCellInput(gridColumn(cell.column()), gridRow(cell.row()), text);
    });
}

void AccessTableItemModel::deleteRow(int gridRow)
{
    // The rows below move too, so the span runs to the end of the table.
    recordEdit(gridRow, m_table.rowLimit(), [&] { m_table.deleteRow(gridRow); });
}

void AccessTableItemModel::insertRow(int gridRow)
{
    recordEdit(gridRow, m_table.rowLimit(), [&] { m_table.insertRow(gridRow); });
}

void AccessTableItemModel::recordTableEdit(const std::function<void()> &edit)
{
    // The callback may change any row, so the whole table is compared. Row origins are part of a
    // span and are undone along with the texts.
    recordEdit(1, m_table.rowLimit(), edit);
}

void AccessTableItemModel::tableRefilled()
{
    // The table has already been refilled by now, so the reset only makes the views read
    // everything anew. The history is not touched: its steps hold rows of the earlier filling and
    // must be cleared by the caller.
    beginResetModel();
    endResetModel();
}

void AccessTableItemModel::headersChanged()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace Tessaly::Ui
