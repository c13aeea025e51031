#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace Tessaly {

// The MBAP framing of Modbus TCP: transaction identifier, protocol identifier,
// length (2 bytes each, big-endian), unit identifier, then the PDU. A header that
// is no Modbus (protocol identifier not 0, a length outside 2 to 254) is bad.
class ModbusTcpFraming final
{
public:
    static constexpr int HeaderSize = 7;

    enum class Status { NeedMore, Bad, Complete };
    struct Next
    {
        Status status = Status::NeedMore;
        int size = 0; // of the whole request, when complete
    };

    // What the bytes received so far begin with.
    static Next next(QByteArrayView received);
    // Appends the answer to a request: its header, with the length of the answer
    // PDU, and the PDU.
    static void appendAnswer(QByteArray &out, QByteArrayView request, QByteArrayView responsePdu);
};

} // namespace Tessaly
