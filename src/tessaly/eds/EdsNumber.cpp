/*
 * Reads numbers as device descriptions write them, including sums with $NODEID. edsNumber cuts the
 * text at each plus or minus, term converts the piece between, and one piece that cannot be read
 * makes the whole value nothing.
 */
#include "tessaly/eds/EdsNumber.h"

#include <QString>

namespace Tessaly {

namespace {

std::optional<qint64> term(QStringView text, std::optional<int> nodeId)
{
    text = text.trimmed();
    if (text.compare(u"$NODEID", Qt::CaseInsensitive) == 0)
        return nodeId ? std::optional<qint64>(*nodeId) : std::nullopt;
    if (text.isEmpty() || !text.front().isDigit())
        return std::nullopt;
    int base = 10;
    if (text.size() > 2 && text.front() == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')) {
        base = 16;
        text = text.sliced(2);
    } else if (text.size() > 1 && text.front() == u'0') {
        // A single 0 stays decimal, while 010 becomes 8. A bare 0x also lands here and fails on
        // the x.
        base = 8;
        text = text.sliced(1);
    }
    // toLongLong would take a sign or blanks of its own here.
    if (!text.front().isLetterOrNumber())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<qint64> edsNumber(QStringView text, std::optional<int> nodeId)
{
    text = text.trimmed();
    qint64 sum = 0;
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    while (true) {
        // The nearer sign ends the term; -1 means this is the last one. With node ID 5,
        // $NODEID+0x180 gives 5 + 384 = 389.
        const qsizetype next = [&] {
            const qsizetype plus = text.indexOf(u'+');
            const qsizetype minus = text.indexOf(u'-');
            return plus < 0 ? minus : minus < 0 ? plus : std::min(plus, minus);
        }();
        const std::optional<qint64> value = term(next < 0 ? text : text.first(next), nodeId);
        if (!value)
            return std::nullopt;
        if (negative ? qSubOverflow(sum, *value, &sum) : qAddOverflow(sum, *value, &sum))
            return std::nullopt;
        if (next < 0)
            return sum;
        negative = text.at(next) == u'-';
        // A sign at the end leaves an empty text, which term refuses.
        text = text.sliced(next + 1);
    }
}

} // namespace Tessaly
