#pragma once

#include <QList>
#include <QtGlobal>

namespace Tessaly {

// The Modbus registers claimed by the rows checked so far in one check of a table
// (Arr_MR_Used, Num_MR). Only the rows of that table count: a register named in the
// communication settings or in another file never collides here.
class UsedRegisters final
{
public:
    explicit UsedRegisters(int capacity);

    // True when a row checked earlier already claimed the register.
    bool Check_Already_Used(int reg) const;
    void claim(int reg);
    int Num_MR() const { return int(Arr_MR_Used.size()); }

private:
    QList<quint16> Arr_MR_Used;
};

} // namespace Tessaly
