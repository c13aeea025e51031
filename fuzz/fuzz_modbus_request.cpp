// What a Modbus master sends the emulator: the first byte chooses how the rest
// arrives (0: one PDU, 1: a Modbus TCP stream), and every request goes to the
// gateway's core, whose answers must be well-formed PDUs.
#include "FuzzGateway.h"
#include "tessaly/emulator/GatewayCore.h"
#include "tessaly/emulator/ModbusTcpFraming.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkAnswer(QByteArrayView request, const QByteArray &answer)
{
    // The answer names the request's function, with bit 7 for an exception.
    if (answer.isEmpty() || (quint8(answer.at(0)) & 0x7F) != (quint8(request.at(0)) & 0x7F) || answer.size() > 253)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    qint64 now = 0;
    Tessaly::GatewayCore core(
        fuzzGatewayImage(), fuzzGatewayClaims(), [](const QCanBusFrame &) {}, [&now] { return now; });
    core.start();
    QByteArrayView input(data + 1, qsizetype(size - 1));
    switch (data[0] % 2) {
    case 0:
        checkAnswer(input, core.modbus().process(input));
        break;
    case 1:
        for (;;) {
            const Tessaly::ModbusTcpFraming::Next next = Tessaly::ModbusTcpFraming::next(input);
            if (next.status != Tessaly::ModbusTcpFraming::Status::Complete)
                break;
            const QByteArrayView pdu = input.first(next.size).sliced(Tessaly::ModbusTcpFraming::HeaderSize);
            checkAnswer(pdu, core.modbus().process(pdu));
            input = input.sliced(next.size);
            now += 1000;
            core.poll();
        }
        break;
    }
    return 0;
}
