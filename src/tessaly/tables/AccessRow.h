#pragma once

#include <QString>

namespace Tessaly {

class AccessTable;

// One filled row as its table's checks see it.
class AccessRow final
{
public:
    AccessRow(const AccessTable &table, int row)
        : m_table(table)
        , m_row(row)
    {
    }

    int row() const { return m_row; }
    const QString &cell(int column) const;
    // The cell as a number; text that is not one reads as -1, which fails every range
    // starting at 0 or above.
    int number(int column) const;
    bool isBlank(int column) const;
    // The checks of a hidden column are skipped.
    bool isShown(int column) const;

private:
    const AccessTable &m_table;
    int m_row;
};

// Whether value lies in minimum..maximum, both included.
constexpr bool inRange(int value, int minimum, int maximum)
{
    return value >= minimum && value <= maximum;
}

} // namespace Tessaly
