/*
 * Keeps two parallel arrays, a value and an access level for each address; the constructor derives
 * the levels from the claims. The range checks look at the levels alone, while the setters store
 * without looking at them, so code acting for a master has to check the range first.
 */
#include "tessaly/emulator/ModbusRegisters.h"

#include <algorithm>

namespace Tessaly {

ModbusRegisters::ModbusRegisters(const QList<RegisterClaim> &claims)
    : m_values(Count, 0)
    , m_access(Count, Unclaimed)
{
    for (const RegisterClaim &claim : claims) {
        Access &access = m_access[std::size_t(claim.registerNumber)];
        if (access == Unclaimed)
            ++m_claimed;
        const Access claimed = claim.direction == RegisterClaim::Direction::ReadOnly ? ReadOnly : Writable;
        // The levels ascend from Unclaimed to Writable, so the highest claim wins whatever the
        // order of the claims.
        access = std::max(access, claimed);
    }
}

bool ModbusRegisters::all(int first, int count, Access least) const
{
    // Register 65535 with a count of 1 passes; with 2 the sum is 65537.
    if (first < 0 || count < 1 || first + count > Count)
        return false;
    const auto begin = m_access.cbegin() + first;
    return std::all_of(begin, begin + count, [least](Access access) { return access >= least; });
}

bool ModbusRegisters::readable(int first, int count) const
{
    return all(first, count, ReadOnly);
}

bool ModbusRegisters::writable(int first, int count) const
{
    return all(first, count, Writable);
}

void ModbusRegisters::setValue(int address, quint16 value)
{
    quint16 &stored = m_values[std::size_t(address)];
    if (stored == value)
        return;
    // Stored before the observer runs, so that it reads the new value.
    stored = value;
    if (m_changed)
        m_changed(address);
}

void ModbusRegisters::setHigh(int address, quint8 byte)
{
    setValue(address, quint16((value(address) & 0x00FF) | (byte << 8)));
}

void ModbusRegisters::setLow(int address, quint8 byte)
{
    setValue(address, quint16((value(address) & 0xFF00) | byte));
}

} // namespace Tessaly
