#pragma once

#include <QByteArray>
#include <QStringView>

namespace Tessaly {

// One unsigned field of a device image: where it lies, how wide it is and its byte
// order. The compilers write through these and the image dump reads through them,
// so the layout is stated once.
struct ImageField
{
    enum Order { LittleEndian, BigEndian };

    QStringView name;
    int offset;
    int width; // 1, 2 or 4 bytes
    Order order = LittleEndian;

    constexpr ImageField at(int base) const { return {name, base + offset, width, order}; }
    constexpr int end() const { return offset + width; }
};

// Stores the low bytes of value that fit the field. The bytes must already exist.
void putField(char *image, const ImageField &field, quint32 value);
inline void putField(QByteArray &image, const ImageField &field, quint32 value)
{
    putField(image.data(), field, value);
}

// Reads the field; the caller makes sure it lies inside the image.
quint32 fieldValue(const char *image, const ImageField &field);

} // namespace Tessaly
