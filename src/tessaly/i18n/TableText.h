#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Tessaly {

class StringTable;

// A text made of a string-table entry and its arguments, put together only when it
// is shown: a window shows it in the language of that moment, the command line in
// the built-in English. An argument is a text of its own (a number, a file name, or
// again an entry with arguments) and takes the place of %1 to %9 in the entry.
class TableText final
{
public:
    TableText() = default;
    // A text that is no entry, shown as it is: a file's reading error, a compiler's note.
    explicit TableText(const QString &literal);
    TableText(int entry, std::vector<TableText> arguments);

    static TableText number(qint64 value) { return TableText(QString::number(value)); }

    QString toString(const StringTable &strings) const;
    // In the built-in English texts, whatever language is loaded.
    QString toEnglish() const;

private:
    template<typename Lookup> QString compose(const Lookup &lookup) const;

    int m_entry = -1;
    QString m_literal;
    std::vector<TableText> m_arguments;
};

// Puts arguments in the places %1 to %9 of a text; a place without an argument stays.
QString fillPlaces(const QString &text, const QStringList &arguments);

} // namespace Tessaly
