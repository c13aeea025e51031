/*
 * Puts a claim into words and tells its role for conflict checks. The switches over the source
 * decide which fields of the claim are read, so a claim needs just the fields of its own source
 * filled in. The names are looked up as table entries, while the description is put together here
 * in English.
 */
#include "tessaly/registers/RegisterClaim.h"

#include "tessaly/project/RowPlace.h"

#include <QStringList>

namespace Tessaly {

namespace {

// digits is a minimum: 26 with 4 digits gives "0x001A", and a longer number is kept whole. The
// prefix is added after toUpper so that its x stays small.
QString hex(int value, int digits)
{
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString byteName(int byte)
{
    return byte == 0 ? QStringLiteral("none") : QString::number(byte);
}

} // namespace

RegisterClaim::Role RegisterClaim::role() const
{
    switch (source) {
    case Source::TransmitPdo:
    case Source::TransmitPdoRange:
        return Role::Sent;
    case Source::StartCommand:
        return Role::Command;
    case Source::ClientSdo:
    case Source::ReceivePdo:
    case Source::Emergency:
    case Source::NodeState:
        // With no default case, a compiler that warns of unhandled enumerators can point here when
        // a source is added.
        break;
    }
    return Role::Filled;
}

// Entries 1642 to 1648 name the sources in the order of the enumeration.
TableText RegisterClaim::sourceText(Source source)
{
    switch (source) {
    case Source::ClientSdo:
        return TableText(1642, {});
    case Source::ReceivePdo:
        return TableText(1643, {});
    case Source::Emergency:
        return TableText(1644, {});
    case Source::TransmitPdo:
        return TableText(1645, {});
    case Source::TransmitPdoRange:
        return TableText(1646, {});
    case Source::NodeState:
        return TableText(1647, {});
    case Source::StartCommand:
        return TableText(1648, {});
    }
    return {};
}

// Entries 1732 to 1734 name the directions in the order of the enumeration.
TableText RegisterClaim::directionText(Direction direction)
{
    switch (direction) {
    case Direction::ReadOnly:
        return TableText(1732, {});
    case Direction::ReadWrite:
        return TableText(1733, {});
    case Direction::Write:
        return TableText(1734, {});
    }
    return {};
}

QString RegisterClaim::description() const
{
    // Used by the sources that map a high and a low byte; the transmit range, the node state and
    // the start command do without it.
    const QString halves = QStringLiteral("high byte %1, low byte %2").arg(byteName(highByte), byteName(lowByte));
    switch (source) {
    case Source::ClientSdo:
        // Each arg call fills the lowest markers left, so the calls must keep the order of the
        // numbers; the last one fills %5 and %6 together. Node 5, index 8192, subindex 1, size 2,
        // high byte 2 and low byte 1 give "node 5 object 0x2000 sub 1, 2 bytes, high byte 2, low
        // byte 1".
        return QStringLiteral("node %1 object %2 sub %3, %4 %5, %6")
            .arg(node)
            .arg(hex(index, 4))
            .arg(subindex)
            .arg(size)
            .arg(size == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"), halves);
    case Source::ReceivePdo:
        return QStringLiteral("receive PDO %1 (COB-ID %2), %3").arg(pdoNumber).arg(hex(cobId, 3), halves);
    case Source::Emergency:
        return QStringLiteral("emergency entry %1 (node %2, error code %3), %4")
            .arg(frameRow)
            .arg(node)
            .arg(hex(errorCode, 4), halves);
    case Source::TransmitPdo:
        return QStringLiteral("transmit PDO %1 (COB-ID %2), %3%4")
            .arg(pdoNumber)
            .arg(hex(cobId, 3), halves, sendOnWrite ? QStringLiteral(", sent on write") : QString());
    case Source::TransmitPdoRange:
        // A frame with an odd number of bytes leaves its last register with one byte, marked by a
        // secondByte of 0.
        return secondByte == 0
            ? QStringLiteral("transmit PDO %1 (COB-ID %2), byte %3").arg(pdoNumber).arg(hex(cobId, 3)).arg(firstByte)
            : QStringLiteral("transmit PDO %1 (COB-ID %2), bytes %3 and %4")
                  .arg(pdoNumber)
                  .arg(hex(cobId, 3))
                  .arg(firstByte)
                  .arg(secondByte);
    case Source::NodeState:
        return QStringLiteral("state of the guarded nodes, register %1 of 2").arg(frameRow);
    case Source::StartCommand:
        return QStringLiteral("CANopen network start command");
    }
    return {};
}

QString RegisterClaim::place() const
{
    return rowPlace(file, row).toEnglish();
}

} // namespace Tessaly
