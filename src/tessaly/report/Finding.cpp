#include "tessaly/report/Finding.h"

namespace Tessaly {

QString Finding::severityName(Severity severity)
{
    return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

QString Finding::line() const
{
    const QString place = row > 0 ? QStringLiteral("%1 row %2").arg(file).arg(row) : file;
    return QStringLiteral("%1: %2: %3").arg(severityName(severity), place, text);
}

} // namespace Tessaly
