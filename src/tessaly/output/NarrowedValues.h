#pragma once

#include <QStringList>
#include <QStringView>

namespace Tessaly {

class Prompter;

// Values that the image compilers store narrowed into their field: only the low
// bytes that fit, or a product that wrapped. The image is still written as the
// layout says, but each such value earns one warning after the compile's own
// messages, so that nobody loads a different value into a device unawares.
class NarrowedValues final
{
public:
    // Stores value times factor into a field of width bytes: returns the low bytes
    // and notes the value when they differ from the product. row counts from 1; 0
    // names no row.
    quint32 store(QStringView file, int row, QStringView name, qint64 value, int width, int factor = 1);

    // Shows one warning per value, in the order they were met; a value that two
    // images narrow alike is named once.
    void report(Prompter &prompter) const;

    bool isEmpty() const { return m_messages.isEmpty(); }

private:
    QStringList m_messages;
};

} // namespace Tessaly
