/*
 * Plays the device's side of the serial protocol: characters are collected up to a carriage
 * return, each completed line is logged as a frame, and a valid read or write is answered from a
 * flash image in memory. Injected faults are checked on the way, and the order of those checks
 * decides which frame uses one up. The frame log also drives the faults, which are armed by the
 * number of frames received.
 */
#include "quillup/sim/BootLoaderDevice.h"

namespace Quillup::Sim {

namespace {

constexpr int Block = 128;
// Hex digits: 2 memory type, 6 address, 2 command, 4 length. A read of block 0x004000 starts
// 00004000030080.
constexpr int HeaderLength = 14;
// Flash a device may be asked to write: the firmware and configuration areas.
constexpr qint32 WritableFirst = 0x004000;
constexpr qint32 WritableLast = 0x027FFF;
constexpr qint32 ProtectionAddress = 0x03F000;
// A line without a carriage return this long is noise, not a frame.
constexpr int LongestFrame = 1024;

const QByteArray Acknowledgement = QByteArrayLiteral("02 O.K.\r");
const QByteArray Refusal = QByteArrayLiteral("02 ERR.\r");

// Takes upper-case digits only: "4A" gives 74, "4a" fails. On failure value keeps the digits read
// so far.
bool parseHex(QByteArrayView digits, quint32 &value)
{
    value = 0;
    for (const char c : digits) {
        int nibble;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else
            return false;
        value = (value << 4) | quint32(nibble);
    }
    return true;
}

quint8 xorOf(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (const char b : bytes)
        sum ^= quint8(b);
    return sum;
}

} // namespace

BootLoaderDevice::BootLoaderDevice()
    : m_flash(FlashSize, char(0xFF))
{
    setProtectionWord(0);
}

void BootLoaderDevice::setProtectionWord(quint32 word)
{
    const char bytes[4] = {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
    loadFlash(ProtectionAddress, QByteArrayView(bytes, 4));
}

void BootLoaderDevice::loadFlash(qint32 address, QByteArrayView bytes)
{
    // A range that does not fit is dropped whole, never stored in part.
    if (address < 0 || address + bytes.size() > FlashSize)
        return;
    std::copy(bytes.begin(), bytes.end(), m_flash.begin() + address);
}

QByteArray BootLoaderDevice::flash(qint32 address, int size) const
{
    return m_flash.mid(address, size);
}

QByteArray BootLoaderDevice::receive(QByteArrayView characters)
{
    QByteArray replies;
    for (const char c : characters) {
        if (m_unplugged)
            break;
        if (c != '\r') {
            m_pending += c;
            if (m_pending.size() > LongestFrame)
                m_pending.clear();
            continue;
        }
        replies += handleFrame(m_pending);
        m_pending.clear();
    }
    return replies;
}

bool BootLoaderDevice::takeFault(int &count) const
{
    // The current frame is already in m_frames: with armedAfterFrames 3, the fourth frame is the
    // first that can be hit.
    if (count <= 0 || m_frames.size() <= m_faults.armedAfterFrames)
        return false;
    --count;
    return true;
}

QByteArray BootLoaderDevice::handleFrame(QByteArrayView text)
{
    Frame &frame = m_frames.emplace_back();
    quint32 memoryType = 0, address = 0, command = 0, length = 0;
    const bool header = text.size() >= HeaderLength && parseHex(text.sliced(0, 2), memoryType)
        && parseHex(text.sliced(2, 6), address) && parseHex(text.sliced(8, 2), command)
        && parseHex(text.sliced(10, 4), length) && memoryType == 0 && length == Block;
    if (header) {
        frame.command = int(command);
        frame.address = qint32(address);
    }

    const qsizetype received = m_frames.size();
    if (m_faults.unplugAfterFrames >= 0 && received > m_faults.unplugAfterFrames) {
        m_unplugged = true;
        return {};
    }
    if (m_faults.silentAfterFrames >= 0 && received > m_faults.silentAfterFrames)
        return {};
    // A header can fail after command was parsed, so command alone is not enough.
    if (command == 3 && header)
        return readReply(frame);
    if (command == 2 && header)
        return writeReply(frame, text.sliced(HeaderLength));
    return {};
}

QByteArray BootLoaderDevice::readReply(Frame &frame)
{
    if (frame.address + Block > FlashSize)
        return {};
    if (frame.address == ProtectionAddress && m_faults.silentProtection)
        return {};
    const QByteArray data = m_flash.mid(frame.address, Block);
    quint8 sum = xorOf(data);
    if (takeFault(m_faults.wrongChecksums))
        sum ^= 0x5A;
    frame.answered = true;
    // 256 data digits and 2 checksum digits, with no carriage return: the reader has to count 258
    // characters.
    return data.toHex().toUpper() + QByteArray(1, char(sum)).toHex().toUpper();
}

QByteArray BootLoaderDevice::writeReply(Frame &frame, QByteArrayView text)
{
    const bool wellFormed = text.size() == 2 * Block + 2;
    quint32 value = 0;
    // A wrong length or a bad digit leaves frame.data short, which the size test below turns into
    // a refusal.
    for (int i = 0; wellFormed && i < Block; ++i) {
        if (!parseHex(text.sliced(2 * i, 2), value))
            break;
        frame.data += char(value);
    }
    if (takeFault(m_faults.missingAcknowledgements))
        return {};
    frame.answered = true;
    // The size test must come first, as it guards the slice; the fault comes last, so a malformed
    // frame does not use up a refusal.
    if (frame.data.size() != Block || !parseHex(text.sliced(2 * Block, 2), value) || value != xorOf(frame.data)
        || takeFault(m_faults.refusals))
        return Refusal;
    // The whole block must fit: 0x027F80 is the last address accepted.
    if (frame.address < WritableFirst || frame.address + Block - 1 > WritableLast)
        return Refusal;
    if (!takeFault(m_faults.unstoredWrites))
        loadFlash(frame.address, frame.data);
    if (m_faults.acknowledgementTail > 0)
        return Acknowledgement.chopped(1) + QByteArray(m_faults.acknowledgementTail, ' ') + '\r';
    return Acknowledgement;
}

} // namespace Quillup::Sim
