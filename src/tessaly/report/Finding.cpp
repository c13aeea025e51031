#include "tessaly/report/Finding.h"

#include "tessaly/project/RowPlace.h"

namespace Tessaly {

namespace {

constexpr int ErrorEntry = 1613;
constexpr int WarningEntry = 1614;

} // namespace

TableText Finding::severityText(Severity severity)
{
    return TableText(severity == Severity::Error ? ErrorEntry : WarningEntry, {});
}

QString Finding::line() const
{
    return severityName(severity) + u": " + shownPlace() + u": " + text();
}

} // namespace Tessaly
