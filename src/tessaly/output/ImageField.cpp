/*
 * Converts between a quint32 and the bytes of one image field, in the field's width and byte
 * order. Both functions choose by width in the same way, so a stored value that fits reads back
 * unchanged.
 */
#include "tessaly/output/ImageField.h"

#include <QtEndian>

namespace Tessaly {

void putField(char *image, const ImageField &field, quint32 value)
{
    char *at = image + field.offset;
    const bool big = field.order == ImageField::BigEndian;
    switch (field.width) {
    // Higher bits are dropped: 0x1234 is stored as 0x34.
    case 1:
        *at = static_cast<char>(value & 0xFFu);
        break;
    case 2:
        if (big)
            qToBigEndian(static_cast<quint16>(value), at);
        else
            qToLittleEndian(static_cast<quint16>(value), at);
        break;
    // Any width other than 1 or 2 is handled as four bytes.
    default:
        if (big)
            qToBigEndian(value, at);
        else
            qToLittleEndian(value, at);
        break;
    }
}

quint32 fieldValue(const char *image, const ImageField &field)
{
    const char *at = image + field.offset;
    const bool big = field.order == ImageField::BigEndian;
    switch (field.width) {
    case 1:
        // The cast keeps 0xFF at 255 where char is signed.
        return static_cast<quint8>(*at);
    case 2:
        return big ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
    default:
        return big ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }
}

} // namespace Tessaly
