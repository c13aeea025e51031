/*
 * Turns a stream of Modbus ASCII characters into request PDUs and wraps answer PDUs into frames.
 * The state of a half-received frame stays in m_line and m_inFrame between calls, so a frame may
 * be spread over several receive() calls. When CR LF closes a line, endFrame() decodes it and adds
 * an accepted request to the list that receive() returns.
 */
#include "tessaly/emulator/ModbusAsciiFraming.h"

namespace Tessaly {

namespace {

constexpr int MinBytes = 3; // address, function code, LRC

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

ModbusAsciiFraming::ModbusAsciiFraming(quint8 slave)
    : m_slave(slave)
{
}

QList<ModbusAsciiFraming::Request> ModbusAsciiFraming::receive(QByteArrayView bytes)
{
    QList<Request> requests;
    for (char c : bytes) {
        if (c == ':') {
            m_line.clear();
            m_inFrame = true;
        } else if (!m_inFrame) {
            continue;
        } else if (c == '\n' && m_line.endsWith('\r')) {
            // The CR was stored like other characters and has to go before the digits are paired;
            // a lone LF does not end the frame but spoils it.
            m_line.chop(1);
            endFrame(requests);
        } else if (m_line.size() >= MaxCharacters) {
            m_line.clear();
            m_inFrame = false;
        } else {
            m_line.append(c);
        }
    }
    return requests;
}

void ModbusAsciiFraming::endFrame(QList<Request> &requests)
{
    m_inFrame = false;
    // Emptying m_line here covers the early returns below as well.
    const QByteArray line = std::exchange(m_line, {});
    if (line.size() % 2 != 0 || line.size() < 2 * MinBytes)
        return;
    QByteArray bytes(line.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(line.at(2 * i));
        const int low = hexDigit(line.at(2 * i + 1));
        if (high < 0 || low < 0)
            return;
        bytes[i] = char(high << 4 | low);
    }
    if (lrc(QByteArrayView(bytes).first(bytes.size() - 1)) != quint8(bytes.back()))
        return;
    const quint8 address = quint8(bytes.at(0));
    if (address == m_slave || address == 0)
        requests.append({address, bytes.mid(1, bytes.size() - 2)});
}

QByteArray ModbusAsciiFraming::frame(quint8 address, QByteArrayView pdu)
{
    QByteArray bytes(1, char(address));
    bytes.append(pdu);
    bytes.append(char(lrc(bytes)));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

quint8 ModbusAsciiFraming::lrc(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (char byte : bytes)
        sum = quint8(sum + quint8(byte));
    // The two's complement of the sum: 01 03 00 00 00 01 adds up to 5 and gives FB.
    return quint8(-sum);
}

} // namespace Tessaly
