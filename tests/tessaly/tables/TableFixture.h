#pragma once

#include "support/EnglishStrings.h"
#include "support/TestFiles.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/tables/AccessTable.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QStringList>

// Rows 1 onwards from their data cells, column 1 first; the rest of the grid stays empty.
inline void fillRows(Tessaly::AccessTable &table, const QList<QStringList> &rows)
{
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype column = 0; column < rows.at(row).size(); ++column)
            table.setCell(int(column) + 1, int(row) + 1, rows.at(row).at(column));
    }
}

inline QString checkRows(const Tessaly::AccessTableDescription &description, const QList<QStringList> &rows,
                         int deviceType = 0)
{
    Tessaly::AccessTable table(description);
    table.setDeviceType(deviceType);
    fillRows(table, rows);
    return table.check(englishStrings());
}

// A copy of row with one cell (counted from column 1) replaced.
inline QStringList with(QStringList row, int column, const QString &text)
{
    row[column - 1] = text;
    return row;
}

// Loads a table from the text of its file; returns the rows beyond the limit.
inline int loadText(Tessaly::AccessTable &table, const QByteArray &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return -1;
    return table.load(document.firstChild().toElement());
}

// Data cells of rows 1..count, column 1 first.
inline QList<QStringList> rowCells(const Tessaly::AccessTable &table, int count)
{
    QList<QStringList> rows;
    for (int row = 1; row <= count; ++row) {
        QStringList cells;
        for (int column = 1; column < table.columnCount(); ++column)
            cells.append(table.cell(column, row));
        rows.append(cells);
    }
    return rows;
}
