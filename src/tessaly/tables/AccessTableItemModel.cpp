#include "tessaly/tables/AccessTableItemModel.h"

#include "tessaly/tables/AccessTable.h"

#include <QColor>

#include <algorithm>

namespace Tessaly::Ui {

AccessTableItemModel::AccessTableItemModel(AccessTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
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
    m_table.setCellInput(gridColumn(index.column()), gridRow(index.row()), value.toString());
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant AccessTableItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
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
    const int rowsWritten = m_table.paste(gridRow(modelRow), columns, block);
    if (rowsWritten > 0 && !modelColumns.isEmpty()) {
        const auto [first, last] = std::minmax_element(modelColumns.cbegin(), modelColumns.cend());
        Q_EMIT dataChanged(index(modelRow, *first), index(modelRow + rowsWritten - 1, *last));
    }
    return rowsWritten;
}

void AccessTableItemModel::clearCells(const QModelIndexList &indexes)
{
    if (indexes.isEmpty())
        return;
    int top = rowCount();
    int bottom = -1;
    int left = columnCount();
    int right = -1;
    for (const QModelIndex &cell : indexes) {
        m_table.setCellInput(gridColumn(cell.column()), gridRow(cell.row()), QString());
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    Q_EMIT dataChanged(index(top, left), index(bottom, right));
}

void AccessTableItemModel::rowsChangedFrom(int modelRow)
{
    Q_EMIT dataChanged(index(std::max(modelRow, 0), 0), index(rowCount() - 1, columnCount() - 1));
}

void AccessTableItemModel::tableRefilled()
{
    beginResetModel();
    endResetModel();
}

void AccessTableItemModel::headersChanged()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace Tessaly::Ui
