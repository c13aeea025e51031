/*
 * Shifts cell texts by one row and then blanks the row left over, each loop running in the
 * direction that copies a row before it is overwritten.
 */
#include "tessaly/common/GridRows.h"

#include "tessaly/common/TextGrid.h"

namespace Tessaly {

namespace {

bool isDataRow(int row, const TextGrid &grid)
{
    return row >= 1 && row < grid.rowCount();
}

void copyDataColumns(TextGrid &grid, int fromRow, int toRow)
{
    for (int column = 1; column < grid.columnCount(); ++column)
        grid.setCell(column, toRow, grid.cell(column, fromRow));
}

void clearDataColumns(TextGrid &grid, int row)
{
    for (int column = 1; column < grid.columnCount(); ++column)
        grid.setCell(column, row, QString());
}

} // namespace

void Delete_Grid_Row(int row, TextGrid &grid)
{
    if (!isDataRow(row, grid))
        return;
    const int lastRow = grid.rowCount() - 1;
    // Top down: with 5 rows, deleting row 2 copies 3 to 2, then 4 to 3, and empties 4.
    for (int i = row; i < lastRow; ++i)
        copyDataColumns(grid, i + 1, i);
    clearDataColumns(grid, lastRow);
}

void Insert_Grid_Row(int row, TextGrid &grid)
{
    if (!isDataRow(row, grid))
        return;
    // Bottom up: with 5 rows, inserting at 2 copies 3 to 4, then 2 to 3. The other way round, row
    // 2 would fill everything below it.
    for (int i = grid.rowCount() - 2; i >= row; --i)
        copyDataColumns(grid, i, i + 1);
    clearDataColumns(grid, row);
}

} // namespace Tessaly
