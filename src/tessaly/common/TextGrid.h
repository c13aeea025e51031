#pragma once

#include <QList>
#include <QString>

namespace Tessaly {

// The cells of a table grid, addressed by column and row, both counted from 0: row 0
// holds the column headers and column 0 the row numbers. Both counts are fixed when
// the grid is made; a table's row count is the most rows it can ever hold. Columns
// that a window hides are still here, so moving a row never leaves part of it behind.
class TextGrid final
{
public:
    TextGrid(int columnCount, int rowCount);

    int columnCount() const { return m_columnCount; }
    int rowCount() const { return m_rowCount; }

    const QString &cell(int column, int row) const { return m_cells.at(index(column, row)); }
    void setCell(int column, int row, const QString &text) { m_cells[index(column, row)] = text; }

    bool operator==(const TextGrid &) const = default;

private:
    qsizetype index(int column, int row) const { return qsizetype(row) * m_columnCount + column; }

    int m_columnCount;
    int m_rowCount;
    QList<QString> m_cells;
};

} // namespace Tessaly
