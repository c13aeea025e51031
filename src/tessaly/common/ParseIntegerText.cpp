/*
 * Text is consumed from the left: blanks, then at most one sign, then a prefix test that picks
 * either the hexadecimal or the decimal loop. Both loops give up at the first character that is no
 * digit of theirs, so a partly read number never gets out, and defaultValue is the only signal of
 * failure.
 */
#include "tessaly/common/ParseIntegerText.h"

#include <cstdint>
#include <limits>

namespace Tessaly {

namespace {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

qsizetype hexPrefixLength(QStringView text)
{
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X'))
        return 1;
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return 2;
    return 0;
}

} // namespace

int ParseIntegerText(QStringView text, int defaultValue)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    const QStringView rest = text.mid(pos);
    if (rest.isEmpty())
        return defaultValue;

    if (const qsizetype prefix = hexPrefixLength(rest); prefix > 0) {
        const QStringView digits = rest.mid(prefix);
        // Eight digits fill the 32 bits exactly; a ninth would shift the first one out unnoticed.
        // A prefix alone, such as "0x", is no number.
        if (digits.isEmpty() || digits.size() > 8)
            return defaultValue;
        // Unsigned, so that negating wraps: "-$10" gives 0 - 16 = 0xFFFFFFF0, which returns as
        // -16.
        std::uint32_t value = 0;
        for (QChar c : digits) {
            const int digit = hexDigitValue(c);
            if (digit < 0)
                return defaultValue;
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        // Eight hex digits name the 32-bit pattern, so $FFFFFFFF reads as -1.
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    std::int64_t value = 0;
    // The magnitude may be one larger below zero: 2147483648 passes with a minus sign and fails
    // without. The minimum is widened before it is negated, since its positive value does not fit
    // 32 bits.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (QChar c : rest) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return defaultValue;
        value = value * 10 + (u - u'0');
        // Tested after each digit, so value cannot overflow 64 bits however long the text is.
        if (value > limit)
            return defaultValue;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace Tessaly
