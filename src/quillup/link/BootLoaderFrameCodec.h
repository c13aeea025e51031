#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The boot loader's ASCII frames. Numbers travel as fixed-width upper-case
// hexadecimal digits; every frame ends with a carriage return.
namespace Quillup::BootLoaderFrameCodec {

inline constexpr int BlockSize = 128;
// 256 data digits and two checksum digits.
inline constexpr int DataReplyLength = 2 * BlockSize + 2;
// The acknowledgement is decided by its first seven characters.
inline constexpr int AcknowledgementLength = 7;
// Memory type 0 is the device's flash, the only memory the updater addresses.
inline constexpr quint8 FlashMemory = 0;

// XOR of the data bytes; the header characters are not covered.
quint8 checksum(QByteArrayView data);

// Asks for one block at address (command 03, length 0080).
QByteArray requestFrame(quint8 memoryType, qint32 address);

// Writes data at address (command 02): header, two digits per byte, the checksum.
QByteArray writeFrame(quint8 memoryType, qint32 address, QByteArrayView data);

// "O.K." at the fourth to seventh characters; the first three are not examined.
bool isAcknowledgement(QByteArrayView reply);

struct DataReply
{
    QByteArray bytes;
    // Whether the reply's last two characters are the XOR of the bytes.
    bool checksumMatches = false;
};

// Pairs the hexadecimal digits among all characters but the last two into bytes
// (first digit high); characters other than 0-9 and A-F are skipped. The last
// two characters are the checksum.
DataReply decodeDataReply(QByteArrayView reply);

} // namespace Quillup::BootLoaderFrameCodec
