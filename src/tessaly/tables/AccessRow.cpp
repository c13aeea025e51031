/*
 * Answers a check's questions about one grid row by asking the table afresh at each call, so the
 * table must outlive the AccessRow.
 */
#include "tessaly/tables/AccessRow.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/tables/AccessTable.h"

namespace Tessaly {

const QString &AccessRow::cell(int column) const
{
    return m_table.cell(column, m_row);
}

int AccessRow::number(int column) const
{
    return ParseIntegerText(cell(column), -1);
}

bool AccessRow::isBlank(int column) const
{
    return cell(column).trimmed().isEmpty();
}

bool AccessRow::isShown(int column) const
{
    return m_table.isColumnShown(column);
}

} // namespace Tessaly
