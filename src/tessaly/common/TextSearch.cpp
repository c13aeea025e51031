#include "tessaly/common/TextSearch.h"

#include "tessaly/common/ParseIntegerText.h"

#include <limits>

namespace Tessaly {

namespace {

// ParseIntegerText answers its default for a text that is no number. The default
// here is a value hardly ever written, so only a text that gives it is read twice to
// tell which it is.
std::optional<int> numberIn(QStringView text)
{
    constexpr int Unlikely = std::numeric_limits<int>::min();
    const int value = ParseIntegerText(text, Unlikely);
    if (value != Unlikely || ParseIntegerText(text, 0) == Unlikely)
        return value;
    return std::nullopt;
}

} // namespace

TextSearch::TextSearch(const QString &text)
    : m_text(text)
    , m_number(text.trimmed().isEmpty() ? std::nullopt : numberIn(text.trimmed()))
{
}

bool TextSearch::matches(QStringView cell) const
{
    if (m_text.isEmpty() || cell.isEmpty())
        return false;
    if (cell.contains(m_text, Qt::CaseInsensitive))
        return true;
    return m_number && numberIn(cell.trimmed()) == m_number;
}

TextSearch::Found TextSearch::next(int count, int from, bool backwards, const std::function<bool(int)> &matchesAt)
{
    if (count <= 0)
        return {};
    const bool fromPlace = from >= 0 && from < count;
    const int step = backwards ? count - 1 : 1;
    // Without a place to start from, the first one looked at is the first (or last).
    int place = fromPlace ? from : (backwards ? 0 : count - 1);
    for (int looked = 0; looked < count; ++looked) {
        place = (place + step) % count;
        if (matchesAt(place)) {
            const bool wrapped = fromPlace && (backwards ? place >= from : place <= from);
            return {place, wrapped};
        }
    }
    return {};
}

} // namespace Tessaly
