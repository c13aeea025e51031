/*
 * Builds the one-line form of a note, leaving out the parts that are unset: a warning for "a.xml",
 * row 3, no field gives "warning: a.xml row 3: <text>".
 */
#include "tessaly/recovery/RecoveryNote.h"

namespace Tessaly {

QString RecoveryNote::line() const
{
    QString place = file;
    if (row > 0)
        place += QStringLiteral(" row %1").arg(row);
    if (!field.isEmpty())
        place += (place.isEmpty() ? QString() : QStringLiteral(" ")) + field;
    const QString severityName = severity == Severity::Warning ? QStringLiteral("warning") : QStringLiteral("note");
    return severityName + QStringLiteral(": ") + (place.isEmpty() ? QString() : place + QStringLiteral(": ")) + text;
}

} // namespace Tessaly
