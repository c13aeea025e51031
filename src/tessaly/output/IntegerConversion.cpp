#include "tessaly/output/IntegerConversion.h"

#include "tessaly/common/ParseIntegerText.h"

namespace Tessaly {

std::optional<int> parseStrictInteger(QStringView text)
{
    // No default can be told apart from a parsed value, but a text that parses gives
    // the same number whatever the default.
    const int value = ParseIntegerText(text, 0);
    if (value != ParseIntegerText(text, 1))
        return std::nullopt;
    return value;
}

QString notAnIntegerMessage(QStringView text)
{
    return u'\'' + text.toString() + u"' is not a valid integer value";
}

quint16 Str_To_Word(QStringView text, bool &isNumber)
{
    isNumber = true;
    if (text.isEmpty())
        return 0xFFFF;

    // Blanks are spaces, as in every typed number.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;

    const std::optional<int> value = parseStrictInteger(text.sliced(begin, end - begin));
    if (!value) {
        isNumber = false;
        return 0xFFFF;
    }
    return static_cast<quint16>(static_cast<unsigned>(*value) & 0xFFFFu);
}

} // namespace Tessaly
