/*
 * Cuts a product down to the low bytes of its field and keeps one message for each distinct loss,
 * held back until report shows them.
 */
#include "tessaly/output/NarrowedValues.h"

#include "tessaly/common/Prompter.h"

namespace Tessaly {

quint32 NarrowedValues::store(QStringView file, int row, QStringView name, qint64 value, int width, int factor)
{
    const qint64 product = value * factor;
    const quint64 mask = width >= 4 ? 0xFFFFFFFFu : (quint64(1) << (8 * width)) - 1;
    const quint32 stored = quint32(quint64(product) & mask);
    // The comparison is signed: 300 in one byte keeps 44 and is noted, and so is -1 in two bytes,
    // stored as 65535.
    if (qint64(stored) == product)
        return stored;

    const QString place = row > 0 ? QStringLiteral("%1, row %2").arg(file).arg(row) : file.toString();
    const QString shown = factor == 1 ? QString::number(value)
                                      : QStringLiteral("%1 (times %2: %3)").arg(value).arg(factor).arg(product);
    const QString message = QStringLiteral("%1: %2 %3 does not fit its %4-byte field; %5 is stored.")
                                .arg(place, name, shown)
                                .arg(width)
                                .arg(stored);
    // The whole text is the key, so the same value cut to another width is noted again.
    if (!m_messages.contains(message))
        m_messages.append(message);
    return stored;
}

void NarrowedValues::report(Prompter &prompter) const
{
    for (const QString &message : m_messages)
        prompter.warning(message);
}

} // namespace Tessaly
