#pragma once

#include <QString>

namespace Tessaly {

// The CANopen data types of a device's dictionary, by their DataType number.
struct EdsDataType
{
    // The bytes a client SDO row can carry of the type: 1, 2 or 4 (BOOLEAN, INTEGER8,
    // 16 and 32, UNSIGNED8, 16 and 32, REAL32), or 0 for any other type.
    static int registerSize(int dataType);
    // "UNSIGNED16"; for a type without a name here, its number in hexadecimal.
    static QString name(int dataType);
};

// What the Modbus master may do with a register that carries the object: write it
// (rw, wo, rww, rwr) or only read it (ro, const). Nothing for any other access type.
enum class EdsAccess { Unknown, ReadOnly, ReadWrite };
EdsAccess edsAccess(const QString &accessType);

} // namespace Tessaly
