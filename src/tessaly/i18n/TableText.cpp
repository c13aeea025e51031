/*
 * Turns a tree of entries and arguments into one string. toString() and toEnglish() differ in the
 * lookup they hand to compose(), which passes it down to the arguments, so a whole text comes out
 * in one language.
 */
#include "tessaly/i18n/TableText.h"

#include "tessaly/i18n/DefaultTexts.h"
#include "tessaly/i18n/StringTable.h"

#include <QStringList>

namespace Tessaly {

TableText::TableText(const QString &literal)
    : m_literal(literal)
{
}

TableText::TableText(int entry, std::vector<TableText> arguments)
    : m_entry(entry)
    , m_arguments(std::move(arguments))
{
}

template<typename Lookup> QString TableText::compose(const Lookup &lookup) const
{
    // A negative entry marks a literal, which is returned without its places being filled.
    if (m_entry < 0)
        return m_literal;
    QStringList arguments;
    arguments.reserve(qsizetype(m_arguments.size()));
    for (const TableText &argument : m_arguments)
        arguments.append(argument.compose(lookup));
    return fillPlaces(lookup(m_entry), arguments);
}

QString TableText::toString(const StringTable &strings) const
{
    return compose([&strings](int entry) { return strings.text(entry); });
}

QString TableText::toEnglish() const
{
    return compose([](int entry) { return defaultText(entry); });
}

QString fillPlaces(const QString &text, const QStringList &arguments)
{
    // One pass, so that an argument holding "%2" is never filled in itself.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size()) {
            const int place = text.at(i + 1).digitValue();
            // digitValue() is -1 for a character that is no digit, so "%x" and "%0" are copied as
            // they stand. One digit is read: "%10" is the first argument followed by "0".
            if (place >= 1 && place <= arguments.size()) {
                result += arguments.at(place - 1);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace Tessaly
