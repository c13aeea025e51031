/*
 * Puts one difference between configurations A and B into words, as a fixed name for its kind and
 * as one line of text. The line starts with the place (file, then row or frame, then register) and
 * adds what the kind calls for: both values, the side that has the item, or no more than that
 * side's letter.
 */
#include "tessaly/recovery/ConfigurationDifference.h"

#include <array>

namespace Tessaly {

QString ConfigurationDifference::kindName(Kind kind)
{
    // Indexed by the number of the Kind, so the names must stand in the order of the enumerators.
    static const std::array<QString, 9> names = {
        QStringLiteral("setting"),           QStringLiteral("cell"),           QStringLiteral("row-only-in-a"),
        QStringLiteral("row-only-in-b"),     QStringLiteral("mapping"),        QStringLiteral("mapping-only-in-a"),
        QStringLiteral("mapping-only-in-b"), QStringLiteral("file-only-in-a"), QStringLiteral("file-only-in-b"),
    };
    return names[std::size_t(kind)];
}

QString ConfigurationDifference::line() const
{
    QString place = file;
    // A set register number makes row a frame: 3 gives " frame 3", otherwise " row 3".
    if (row > 0)
        place += (registerNumber.isEmpty() ? QStringLiteral(" row %1") : QStringLiteral(" frame %1")).arg(row);
    if (!registerNumber.isEmpty())
        place += QStringLiteral(" register ") + registerNumber;
    switch (kind) {
    case Kind::Setting:
    case Kind::Cell:
    case Kind::Mapping:
        // One arg call fills all four places in a single pass, so a "%1" inside a value stays as
        // it is.
        return QStringLiteral("%1 %2: %3 -> %4")
            .arg(place, field, a.isEmpty() ? u"(empty)"_qs : a, b.isEmpty() ? u"(empty)"_qs : b);
    case Kind::RowOnlyInA:
    case Kind::MappingOnlyInA:
        return QStringLiteral("%1: only in A: %2").arg(place, a);
    case Kind::RowOnlyInB:
    case Kind::MappingOnlyInB:
        return QStringLiteral("%1: only in B: %2").arg(place, b);
    case Kind::FileOnlyInA:
        return QStringLiteral("%1: only in A").arg(place);
    case Kind::FileOnlyInB:
        return QStringLiteral("%1: only in B").arg(place);
    }
    return place;
}

} // namespace Tessaly
