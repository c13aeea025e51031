/*
 * Cuts a serial byte stream into RTU frames by silence, or earlier by an expected length with a
 * matching CRC. receive() appends bytes one at a time and asks complete() after each; poll() and
 * the start of receive() call endFrame() once the silence has passed. Both ways lead to take(),
 * which passes on frames for this slave and broadcasts and empties the buffer. The times given to
 * both calls must come from one clock, and nextDue() tells when to poll.
 */
#include "tessaly/emulator/ModbusRtuFraming.h"

#include <QtEndian>

namespace Tessaly {

namespace {

constexpr int MinFrame = 4; // address, function code, CRC
constexpr int FastLine = 19200;
constexpr qint64 FastSilenceUs = 1750;

// The lengths a frame of this function code may have, as a request or as an
// answer, when the bytes so far tell them; none for a function code whose length
// only the silence tells.
QList<int> lengthsOf(QByteArrayView frame)
{
    const quint8 function = quint8(frame.at(1));
    // Gives -1 for a byte that has not arrived yet, so that no length is derived from it.
    const auto at = [&frame](int index) { return index < frame.size() ? int(quint8(frame.at(index))) : -1; };
    if ((function & 0x80) != 0)
        return {5}; // an exception answer
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // Request: address, function, start, count, CRC; answer: byte count and bytes.
        QList<int> lengths {8};
        // Request or answer cannot be told apart here, so both lengths are offered and the CRC
        // decides: an answer with 2 registers has byte count 4 and length 9.
        if (at(2) >= 0)
            lengths.append(5 + at(2));
        return lengths;
    }
    case 5:
    case 6:
        return {8};
    case 15:
    case 16: {
        // Answer: start and count; request: start, count, byte count and bytes.
        QList<int> lengths {8};
        // A request for 2 registers has byte count 4 and length 13.
        if (at(6) >= 0)
            lengths.append(9 + at(6));
        return lengths;
    }
    default:
        return {};
    }
}

} // namespace

// At 9600 bit/s and 11 bits per character the silence is 4010 µs; the lower bound of 1 avoids a
// division by zero.
ModbusRtuFraming::ModbusRtuFraming(quint8 slave, int baudRate, int bitsPerCharacter)
    : m_slave(slave)
    , m_silenceUs(baudRate > FastLine ? FastSilenceUs
                                      : qint64(3.5 * bitsPerCharacter * 1e6 / std::max(baudRate, 1) + 0.5))
{
}

QList<ModbusRtuFraming::Request> ModbusRtuFraming::receive(QByteArrayView bytes, qint64 nowUs)
{
    QList<Request> requests;
    // Must run before the new bytes are appended: if poll() comes late, the old frame would
    // otherwise run into the new one.
    if (!bytes.isEmpty() && nowUs - m_lastByteAt >= m_silenceUs)
        endFrame(requests);
    for (char byte : bytes) {
        if (m_overrun)
            continue;
        m_buffer.append(byte);
        if (m_buffer.size() > MaxFrame) {
            m_buffer.clear();
            // The rest of the line is ignored until a silence makes endFrame() clear the flag.
            m_overrun = true;
        } else if (complete()) {
            take(requests);
        }
    }
    if (!bytes.isEmpty())
        m_lastByteAt = nowUs;
    return requests;
}

QList<ModbusRtuFraming::Request> ModbusRtuFraming::poll(qint64 nowUs)
{
    QList<Request> requests;
    if (nowUs - m_lastByteAt >= m_silenceUs)
        endFrame(requests);
    return requests;
}

std::optional<qint64> ModbusRtuFraming::nextDue() const
{
    if (m_buffer.isEmpty() && !m_overrun)
        return std::nullopt;
    return m_lastByteAt + m_silenceUs;
}

void ModbusRtuFraming::endFrame(QList<Request> &requests)
{
    if (!m_overrun && m_buffer.size() >= MinFrame
        && crc(QByteArrayView(m_buffer).first(m_buffer.size() - 2))
            == qFromLittleEndian<quint16>(m_buffer.constData() + m_buffer.size() - 2))
        take(requests);
    m_buffer.clear();
    m_overrun = false;
}

bool ModbusRtuFraming::complete() const
{
    if (m_buffer.size() < MinFrame || !lengthsOf(m_buffer).contains(int(m_buffer.size())))
        return false;
    const QByteArrayView frame(m_buffer);
    return crc(frame.first(frame.size() - 2)) == qFromLittleEndian<quint16>(frame.data() + frame.size() - 2);
}

void ModbusRtuFraming::take(QList<Request> &requests)
{
    const quint8 address = quint8(m_buffer.at(0));
    if (address == m_slave || address == 0)
        requests.append({address, m_buffer.mid(1, m_buffer.size() - 3)});
    m_buffer.clear();
}

QByteArray ModbusRtuFraming::frame(quint8 address, QByteArrayView pdu)
{
    QByteArray frame;
    frame.reserve(pdu.size() + 3);
    frame.append(char(address));
    frame.append(pdu);
    const quint16 check = crc(frame);
    // The CRC goes low byte first, unlike the big-endian words of the PDU.
    frame.append(char(check & 0xFF));
    frame.append(char(check >> 8));
    return frame;
}

quint16 ModbusRtuFraming::crc(QByteArrayView bytes)
{
    quint16 crc = 0xFFFF;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

} // namespace Tessaly
