/*
 * Keeps the claimed registers in a plain list, which callers search with Check_Already_Used()
 * before they add to it with claim().
 */
#include "tessaly/tables/UsedRegisters.h"

#include <algorithm>

namespace Tessaly {

UsedRegisters::UsedRegisters(int capacity)
{
    Arr_MR_Used.reserve(capacity);
}

bool UsedRegisters::Check_Already_Used(int reg) const
{
    return std::find(Arr_MR_Used.cbegin(), Arr_MR_Used.cend(), reg) != Arr_MR_Used.cend();
}

void UsedRegisters::claim(int reg)
{
    // The checks pass only registers in 0..65535 here.
    Q_ASSERT(reg >= 0 && reg <= 0xFFFF);
    // Duplicates are not filtered, and a larger number would wrap in 16 bits.
    Arr_MR_Used.append(quint16(reg));
}

} // namespace Tessaly
