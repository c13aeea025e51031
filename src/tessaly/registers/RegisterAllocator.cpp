/*
 * Finds runs of free registers by scanning upwards from m_next and testing each register against
 * two records: the bitmap m_claimed, filled from the claims and by take, and one UsedRegisters per
 * claimRowsOf call. Tables have to be added before take, which does not go back over what it
 * handed out.
 */
#include "tessaly/registers/RegisterAllocator.h"

#include "tessaly/tables/AccessRow.h"
#include "tessaly/tables/AccessTable.h"

#include <algorithm>

namespace Tessaly {

namespace {

constexpr int RegisterCount = 0x10000;
// A transmit PDO claims up to four registers, a client SDO row one.
constexpr int MostRegistersPerRow = 4;

} // namespace

RegisterAllocator::RegisterAllocator(const QList<RegisterClaim> &claims, int start)
    : m_claimed(RegisterCount, false)
    , m_next(start)
{
    // The mask keeps the index inside the bitmap: 65546 marks register 10.
    for (const RegisterClaim &claim : claims)
        m_claimed[std::size_t(claim.registerNumber & 0xFFFF)] = true;
}

void RegisterAllocator::claimRowsOf(const AccessTable &table)
{
    UsedRegisters used(table.rowLimit() * MostRegistersPerRow);
    const int filledRows = table.filledRowCount();
    for (int row = 1; row <= filledRows; ++row)
        table.description().checkRow(AccessRow(table, row), used);
    m_tableRegisters.append(used);
}

bool RegisterAllocator::isFree(int reg) const
{
    if (m_claimed[std::size_t(reg)])
        return false;
    return std::none_of(m_tableRegisters.cbegin(), m_tableRegisters.cend(),
                        [reg](const UsedRegisters &used) { return used.Check_Already_Used(reg); });
}

std::optional<int> RegisterAllocator::take(int count)
{
    // With 12 claimed, a search for 4 from 10 stops at run 2; first moves to 12 and the loop's
    // increment to 13, passing over the starts that would run into 12 too. A failed search leaves
    // m_next as it was.
    for (int first = m_next; first >= 0 && first + count <= RegisterCount; ++first) {
        int run = 0;
        while (run < count && isFree(first + run))
            ++run;
        if (run == count) {
            for (int reg = first; reg < first + count; ++reg)
                m_claimed[std::size_t(reg)] = true;
            m_next = first + count;
            m_lowestTaken = m_lowestTaken < 0 ? first : std::min(m_lowestTaken, first);
            m_highestTaken = std::max(m_highestTaken, first + count - 1);
            return first;
        }
        first += run; // the register after the run is claimed
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> RegisterAllocator::takenRange() const
{
    if (m_lowestTaken < 0)
        return std::nullopt;
    return std::pair {m_lowestTaken, m_highestTaken};
}

} // namespace Tessaly
