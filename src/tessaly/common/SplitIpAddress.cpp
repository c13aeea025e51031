#include "tessaly/common/SplitIpAddress.h"

#include "tessaly/common/ParseIntegerText.h"

#include <array>

namespace Tessaly {

bool Split_IP_Address(const QString &text, QString &a, QString &b, QString &c, QString &d)
{
    QString rest = text.trimmed();
    for (QString *part : std::array {&a, &b, &c}) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        *part = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
    }
    // Further dots stay in the last part, which then fails to read as a number.
    d = rest;

    // A part that is not a number reads as 1000, out of range like any other.
    constexpr int NotANumber = 1000;
    for (const QString *part : std::array {&a, &b, &c, &d}) {
        const int value = ParseIntegerText(*part, NotANumber);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}

} // namespace Tessaly
