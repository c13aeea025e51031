#pragma once

#include "tessaly/registers/RegisterClaim.h"

#include <QList>

#include <functional>
#include <vector>

namespace Tessaly {

// The gateway's holding registers: a value for every address, and what the
// configuration lets a Modbus master do with it. A register no row claims can
// be neither read nor written; one that only read-only sources claim can be read
// only. Values start at 0.
class ModbusRegisters final
{
public:
    static constexpr int Count = 65536;

    explicit ModbusRegisters(const QList<RegisterClaim> &claims);

    // Whether every register of the range is claimed (readable) or claimed by a
    // source the master may write; false for a range beyond the last register.
    bool readable(int first, int count) const;
    bool writable(int first, int count) const;

    quint16 value(int address) const { return m_values[std::size_t(address)]; }
    void setValue(int address, quint16 value);
    // Sets the high or low half of a register, the other half kept.
    void setHigh(int address, quint8 byte);
    void setLow(int address, quint8 byte);

    int claimedCount() const { return m_claimed; }

    // Told the address of every register whose value changes, whoever changes it:
    // the CAN side or the master. A write of the value a register holds is no change.
    using Changed = std::function<void(int address)>;
    void setChangeObserver(Changed changed) { m_changed = std::move(changed); }

private:
    enum Access : quint8 { Unclaimed, ReadOnly, Writable };
    bool all(int first, int count, Access least) const;

    std::vector<quint16> m_values;
    std::vector<Access> m_access;
    int m_claimed = 0;
    Changed m_changed;
};

} // namespace Tessaly
