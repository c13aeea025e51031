#include "tessaly/emulator/ModbusTcpFraming.h"

#include <QtEndian>

namespace Tessaly {

namespace {

// The length counts the unit identifier and the PDU of at most 253 bytes.
constexpr int MinLength = 2;
constexpr int MaxLength = 254;

} // namespace

ModbusTcpFraming::Next ModbusTcpFraming::next(QByteArrayView received)
{
    if (received.size() < HeaderSize)
        return {};
    const quint16 protocol = qFromBigEndian<quint16>(received.data() + 2);
    const quint16 length = qFromBigEndian<quint16>(received.data() + 4);
    if (protocol != 0 || length < MinLength || length > MaxLength)
        return {Status::Bad, 0};
    if (received.size() < 6 + length)
        return {};
    return {Status::Complete, 6 + length};
}

qsizetype ModbusTcpFraming::beginAnswer(QByteArray &out, QByteArrayView request)
{
    const qsizetype start = out.size();
    out.append(request.first(HeaderSize));
    return start;
}

void ModbusTcpFraming::finishAnswer(QByteArray &out, qsizetype start)
{
    // The length counts the unit identifier and the PDU.
    qToBigEndian<quint16>(quint16(out.size() - start - 6), out.data() + start + 4);
}

} // namespace Tessaly
