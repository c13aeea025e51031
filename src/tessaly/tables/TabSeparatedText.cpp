/*
 * Converts between clipboard text and rows of cells, splitting by line and then by tab, and
 * joining the same way.
 */
#include "tessaly/tables/TabSeparatedText.h"

namespace Tessaly {

QList<QStringList> parseTabSeparated(const QString &text)
{
    QList<QStringList> rows;
    // Splitting an empty text would give one row with one empty cell.
    if (text.isEmpty())
        return rows;
    QStringList lines = text.split(u'\n');
    // Only one trailing line end is dropped: "a\n\n" still gives two rows, the second holding an
    // empty cell.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    rows.reserve(lines.size());
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        rows.append(line.split(u'\t'));
    }
    return rows;
}

QString toTabSeparated(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += u'\t';
            QString cell = row.at(i);
            cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            text += cell;
        }
        text += u'\n';
    }
    return text;
}

} // namespace Tessaly
