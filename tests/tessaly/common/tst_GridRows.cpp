/*
 * Checks how Insert_Grid_Row and Delete_Grid_Row shift the texts of a TextGrid up or down by one
 * row. Each check fills a grid so that every data cell tells its original row, calls one of the
 * two functions, and compares where the texts ended up. Row 0 is the header and column 0 holds the
 * row numbers; both must stay in place while columns from 1 on move. The small grid covers the
 * edge positions from a table of cases, and the large one covers a long shift followed by its
 * reversal.
 */
#include "tessaly/common/GridRows.h"
#include "tessaly/common/TextGrid.h"

#include <QTest>

using namespace Tessaly;

class tst_GridRows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs the two slots by the suffix _data and runs movesRows once for each row of the
    // table, so they must be renamed together.
    void movesRows_data();
    void movesRows();
    void deletingInLargeGridMovesEverythingBelow();
};

namespace {

// Rows 1..rows, each data cell "<column><row letter>", so that a moved cell shows where it came from.
TextGrid letteredGrid(int columns, int rows)
{
    // One row more than asked for, because row 0 is the header: letteredGrid(4, 4) has five rows
    // and three data columns.
    TextGrid grid(columns, rows + 1);
    for (int row = 1; row <= rows; ++row) {
        grid.setCell(0, row, QString::number(row));
        // Row 2, column 3 becomes "3b". Column 0 is left out, since it got its number above.
        for (int column = 1; column < columns; ++column)
            grid.setCell(column, row, QString::number(column) + QChar(u'a' + row - 1));
    }
    return grid;
}

// Each row as one text: its data cells joined by "|"; column 0 is checked apart.
QStringList dataRows(const TextGrid &grid)
{
    QStringList rows;
    for (int row = 1; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column < grid.columnCount(); ++column)
            cells.append(grid.cell(column, row));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

} // namespace

void tst_GridRows::movesRows_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");

    // Four data rows of three data columns (as a table whose middle column is hidden).
    QTest::newRow("delete first") << false << 1 << QStringList {"1b|2b|3b", "1c|2c|3c", "1d|2d|3d", "||"};
    QTest::newRow("delete middle") << false << 2 << QStringList {"1a|2a|3a", "1c|2c|3c", "1d|2d|3d", "||"};
    // There is nothing below row 4 to move up, so the row count stays and the row turns into "||",
    // three empty cells joined.
    QTest::newRow("delete last only empties it")
        << false << 4 << QStringList {"1a|2a|3a", "1b|2b|3b", "1c|2c|3c", "||"};
    QTest::newRow("insert first loses last") << true << 1 << QStringList {"||", "1a|2a|3a", "1b|2b|3b", "1c|2c|3c"};
    QTest::newRow("insert middle") << true << 2 << QStringList {"1a|2a|3a", "||", "1b|2b|3b", "1c|2c|3c"};
    QTest::newRow("insert last only empties it") << true << 4 << QStringList {"1a|2a|3a", "1b|2b|3b", "1c|2c|3c", "||"};
    // Rows 0, -1 and 5 lie outside the data rows 1 to 4, and the grid must come back unchanged.
    QTest::newRow("header row is no data row")
        << false << 0 << QStringList {"1a|2a|3a", "1b|2b|3b", "1c|2c|3c", "1d|2d|3d"};
    QTest::newRow("no current row") << true << -1 << QStringList {"1a|2a|3a", "1b|2b|3b", "1c|2c|3c", "1d|2d|3d"};
    QTest::newRow("past the grid") << true << 5 << QStringList {"1a|2a|3a", "1b|2b|3b", "1c|2c|3c", "1d|2d|3d"};
}

void tst_GridRows::movesRows()
{
    QFETCH(bool, insert);
    QFETCH(int, row);
    QFETCH(QStringList, expected);

    TextGrid grid = letteredGrid(4, 4);
    // dataRows skips row 0, so the header needs a text of its own to show that a shift stopped
    // short of it.
    grid.setCell(1, 0, QStringLiteral("Header"));
    if (insert)
        Insert_Grid_Row(row, grid);
    else
        Delete_Grid_Row(row, grid);

    QCOMPARE(dataRows(grid), expected);
    QCOMPARE(grid.cell(1, 0), QStringLiteral("Header"));
    // The numbers still count 1 to 4 after the shift, so column 0 did not travel with its row.
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(grid.cell(0, r), QString::number(r));
}

void tst_GridRows::deletingInLargeGridMovesEverythingBelow()
{
    TextGrid grid(3, 1501);
    for (int row = 1; row <= 1500; ++row) {
        grid.setCell(0, row, QString::number(row));
        grid.setCell(1, row, QString::number(row * 10));
        grid.setCell(2, row, QStringLiteral("m") + QString::number(row));
    }
    Delete_Grid_Row(5, grid);
    // Row r held r * 10, so row 4 keeps 40 and row 5 now holds the 60 of row 6. The last text,
    // m1500, is up in row 1499, and row 1500 is empty but for its number.
    QCOMPARE(grid.cell(1, 4), QStringLiteral("40"));
    QCOMPARE(grid.cell(1, 5), QStringLiteral("60"));
    QCOMPARE(grid.cell(2, 1499), QStringLiteral("m1500"));
    QCOMPARE(grid.cell(1, 1500), QString());
    QCOMPARE(grid.cell(2, 1500), QString());
    QCOMPARE(grid.cell(0, 1500), QStringLiteral("1500"));

    // Works on the grid just shortened, whose last row is empty, so this time nothing falls off
    // the end and m1500 returns to row 1500.
    Insert_Grid_Row(5, grid);
    QCOMPARE(grid.cell(1, 5), QString());
    QCOMPARE(grid.cell(1, 6), QStringLiteral("60"));
    QCOMPARE(grid.cell(2, 1500), QStringLiteral("m1500"));
    QCOMPARE(grid.cell(0, 5), QStringLiteral("5"));
}

// No widgets are used, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_GridRows)
#include "tst_GridRows.moc"
