#pragma once

#include "tessaly/registers/RegisterClaim.h"
#include "tessaly/tables/UsedRegisters.h"

#include <QList>

#include <optional>
#include <vector>

namespace Tessaly {

class AccessTable;

// Hands out free Modbus registers for imported rows, ascending from a start register:
// free means claimed neither by the configuration's files (the register claims) nor
// by the rows of the table being edited, which may not be saved yet.
class RegisterAllocator final
{
public:
    RegisterAllocator(const QList<RegisterClaim> &claims, int start);

    // Also leaves out the registers the rows of a table claim, by the table's own checks.
    void claimRowsOf(const AccessTable &table);

    // The first of count consecutive free registers after those handed out so far,
    // taken; nothing when no such run is left below 65536.
    std::optional<int> take(int count);
    // Where the next search starts.
    int next() const { return m_next; }
    // The lowest and the highest register handed out so far; nothing before any.
    std::optional<std::pair<int, int>> takenRange() const;

private:
    bool isFree(int reg) const;

    std::vector<bool> m_claimed;
    QList<UsedRegisters> m_tableRegisters;
    int m_next;
    int m_lowestTaken = -1;
    int m_highestTaken = -1;
};

} // namespace Tessaly
