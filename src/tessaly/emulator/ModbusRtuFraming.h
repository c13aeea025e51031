#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace Tessaly {

// Tells Modbus RTU frames apart on a serial line as the serial line standard
// does: a silence of 3.5 character times (a fixed 1750 µs above 19200 bit/s)
// ends a frame; where the gaps are shorter, a frame's length follows from its
// function code (a request's or an answer's, for the frames of other slaves) and
// the CRC confirms it. The requests to this slave and the broadcasts (address 0)
// come out as PDUs; other slaves' requests and answers, frames whose CRC is wrong
// and lines longer than a frame are dropped. Time comes with each call
// (microseconds on a monotonic clock); the owner calls poll() at nextDue().
class ModbusRtuFraming final
{
public:
    static constexpr int MaxFrame = 256;

    struct Request
    {
        quint8 address = 0; // this slave, or 0 for a broadcast, which is not answered
        QByteArray pdu;
    };

    // bitsPerCharacter: start bit, 8 data bits, parity and stop bits.
    ModbusRtuFraming(quint8 slave, int baudRate, int bitsPerCharacter);

    // 3.5 character times: the silence between frames, and the least an answer waits.
    qint64 silenceUs() const { return m_silenceUs; }

    QList<Request> receive(QByteArrayView bytes, qint64 nowUs);
    // Ends a frame of a length its function code does not tell, after the silence.
    QList<Request> poll(qint64 nowUs);
    std::optional<qint64> nextDue() const;

    // A frame of this slave: address, PDU and CRC.
    static QByteArray frame(quint8 address, QByteArrayView pdu);
    static quint16 crc(QByteArrayView bytes);

private:
    void endFrame(QList<Request> &requests);
    bool complete() const;
    void take(QList<Request> &requests);

    quint8 m_slave;
    qint64 m_silenceUs;
    QByteArray m_buffer;
    qint64 m_lastByteAt = 0;
    bool m_overrun = false; // what came since the last silence is no frame
};

} // namespace Tessaly
