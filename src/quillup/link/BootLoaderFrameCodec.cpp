#include "quillup/link/BootLoaderFrameCodec.h"

namespace Quillup::BootLoaderFrameCodec {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

enum Command : quint8 { WriteCommand = 0x02, ReadCommand = 0x03 };

void appendHex(QByteArray &out, quint32 value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += HexDigits[(value >> shift) & 0xF];
}

QByteArray header(quint8 memoryType, qint32 address, Command command, int length)
{
    QByteArray frame;
    frame.reserve(14 + 2 * length + 3);
    appendHex(frame, memoryType, 2);
    appendHex(frame, quint32(address), 6);
    appendHex(frame, command, 2);
    appendHex(frame, quint32(length), 4);
    return frame;
}

// Only upper-case digits count: the device never sends anything else as data.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

quint8 checksum(QByteArrayView data)
{
    quint8 sum = 0;
    for (const char byte : data)
        sum ^= quint8(byte);
    return sum;
}

QByteArray requestFrame(quint8 memoryType, qint32 address)
{
    QByteArray frame = header(memoryType, address, ReadCommand, BlockSize);
    frame += '\r';
    return frame;
}

QByteArray writeFrame(quint8 memoryType, qint32 address, QByteArrayView data)
{
    QByteArray frame = header(memoryType, address, WriteCommand, int(data.size()));
    for (const char byte : data)
        appendHex(frame, quint8(byte), 2);
    appendHex(frame, checksum(data), 2);
    frame += '\r';
    return frame;
}

bool isAcknowledgement(QByteArrayView reply)
{
    return reply.size() >= AcknowledgementLength && reply.sliced(3, 4) == QByteArrayView("O.K.");
}

DataReply decodeDataReply(QByteArrayView reply)
{
    DataReply decoded;
    if (reply.size() < 2)
        return decoded;
    decoded.bytes.reserve(BlockSize);
    int pendingNibble = -1;
    for (const char c : reply.chopped(2)) {
        const int value = hexValue(c);
        if (value < 0)
            continue;
        if (pendingNibble < 0) {
            pendingNibble = value;
        } else {
            decoded.bytes += char((pendingNibble << 4) | value);
            pendingNibble = -1;
        }
    }
    const int high = hexValue(reply[reply.size() - 2]);
    const int low = hexValue(reply[reply.size() - 1]);
    decoded.checksumMatches = high >= 0 && low >= 0 && checksum(decoded.bytes) == quint8((high << 4) | low);
    return decoded;
}

} // namespace Quillup::BootLoaderFrameCodec
