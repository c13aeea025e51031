#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Tessaly {

// Ranges of cells as spreadsheets put them on the clipboard: one line per row, cells
// separated by tabs. Line ends may be "\n" or "\r\n"; the line end after the last row
// is optional. Quoting is not interpreted: a cell of these tables never holds a tab
// or a line end.
QList<QStringList> parseTabSeparated(const QString &text);

// The reverse, "\n" after every row. Tabs and line ends inside a cell become blanks so
// that the range keeps its shape.
QString toTabSeparated(const QList<QStringList> &rows);

} // namespace Tessaly
