#pragma once

#include "tessaly/emulator/ModbusRtuFraming.h"

namespace Tessaly {

// Modbus ASCII on a serial line: a frame starts with ':', carries the address,
// the PDU and the LRC as pairs of hexadecimal digits and ends with CR LF. A ':'
// starts a frame afresh; a frame with a character that is no hexadecimal digit,
// a wrong LRC or more characters than a frame holds is dropped. The requests to
// this slave and the broadcasts come out as PDUs.
class ModbusAsciiFraming final
{
public:
    using Request = ModbusRtuFraming::Request;
    static constexpr int MaxCharacters = 513;

    explicit ModbusAsciiFraming(quint8 slave);

    QList<Request> receive(QByteArrayView bytes);
    static QByteArray frame(quint8 address, QByteArrayView pdu);
    static quint8 lrc(QByteArrayView bytes);

private:
    void endFrame(QList<Request> &requests);

    quint8 m_slave;
    QByteArray m_line;
    bool m_inFrame = false;
};

} // namespace Tessaly
