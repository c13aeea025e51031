#include "tessaly/report/Finding.h"

namespace Tessaly {

namespace {

constexpr int ErrorEntry = 1613;
constexpr int WarningEntry = 1614;
constexpr int RowPlaceEntry = 1615;

} // namespace

TableText Finding::severityText(Severity severity)
{
    return TableText(severity == Severity::Error ? ErrorEntry : WarningEntry, {});
}

TableText Finding::place(const QString &file, int row)
{
    return row > 0 ? TableText(RowPlaceEntry, {TableText(file), TableText::number(row)}) : TableText(file);
}

QString Finding::line() const
{
    return severityName(severity) + u": " + shownPlace() + u": " + text();
}

} // namespace Tessaly
