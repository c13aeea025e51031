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
    // An answer is built in place: beginAnswer appends the request's header and
    // returns where it starts, the answer PDU is appended after it, and
    // finishAnswer sets the header's length to that of the PDU.
    static qsizetype beginAnswer(QByteArray &out, QByteArrayView request);
    static void finishAnswer(QByteArray &out, qsizetype start);
};

} // namespace Tessaly
