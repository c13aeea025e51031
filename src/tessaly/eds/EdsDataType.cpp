/*
 * Looks a data type number up in one constant table, for its register size and its name, and sorts
 * access texts into read-only and writable. A number outside the table is no error: it has size 0
 * and shows as hexadecimal.
 */
#include "tessaly/eds/EdsDataType.h"

#include <array>

namespace Tessaly {

namespace {

struct TypeInfo
{
    // The table skips some numbers, such as 0x0E and 0x17, so an entry's place is not its number.
    int number;
    const char16_t *name;
    // In bytes; 0 marks a type that is known by name but not carried.
    int registerSize;
};

// The basic types of CiA 301; the standard numbers them in this order.
constexpr std::array Types = {
    TypeInfo {0x01, u"BOOLEAN", 1},         TypeInfo {0x02, u"INTEGER8", 1},
    TypeInfo {0x03, u"INTEGER16", 2},       TypeInfo {0x04, u"INTEGER32", 4},
    TypeInfo {0x05, u"UNSIGNED8", 1},       TypeInfo {0x06, u"UNSIGNED16", 2},
    TypeInfo {0x07, u"UNSIGNED32", 4},      TypeInfo {0x08, u"REAL32", 4},
    TypeInfo {0x09, u"VISIBLE_STRING", 0},  TypeInfo {0x0A, u"OCTET_STRING", 0},
    TypeInfo {0x0B, u"UNICODE_STRING", 0},  TypeInfo {0x0C, u"TIME_OF_DAY", 0},
    TypeInfo {0x0D, u"TIME_DIFFERENCE", 0}, TypeInfo {0x0F, u"DOMAIN", 0},
    TypeInfo {0x10, u"INTEGER24", 0},       TypeInfo {0x11, u"REAL64", 0},
    TypeInfo {0x12, u"INTEGER40", 0},       TypeInfo {0x13, u"INTEGER48", 0},
    TypeInfo {0x14, u"INTEGER56", 0},       TypeInfo {0x15, u"INTEGER64", 0},
    TypeInfo {0x16, u"UNSIGNED24", 0},      TypeInfo {0x18, u"UNSIGNED40", 0},
    TypeInfo {0x19, u"UNSIGNED48", 0},      TypeInfo {0x1A, u"UNSIGNED56", 0},
    TypeInfo {0x1B, u"UNSIGNED64", 0},
};

// Compares number by number because of those gaps; null when none matches.
const TypeInfo *find(int dataType)
{
    for (const TypeInfo &type : Types) {
        if (type.number == dataType)
            return &type;
    }
    return nullptr;
}

} // namespace

int EdsDataType::registerSize(int dataType)
{
    const TypeInfo *type = find(dataType);
    return type ? type->registerSize : 0;
}

QString EdsDataType::name(int dataType)
{
    // Negative stands for no type given, so it has no name.
    if (dataType < 0)
        return {};
    const TypeInfo *type = find(dataType);
    // Digits are not padded: 14 gives "0xE".
    return type ? QString::fromUtf16(type->name) : u"0x" + QString::number(dataType, 16).toUpper();
}

// Compares exact lower case, as EdsFile stores the text.
EdsAccess edsAccess(const QString &accessType)
{
    if (accessType == u"ro" || accessType == u"const")
        return EdsAccess::ReadOnly;
    if (accessType == u"rw" || accessType == u"wo" || accessType == u"rww" || accessType == u"rwr")
        return EdsAccess::ReadWrite;
    return EdsAccess::Unknown;
}

} // namespace Tessaly
