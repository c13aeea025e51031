// What a Modbus master sends the emulator: the first byte chooses how the rest
// arrives (0: one PDU, 1: a Modbus TCP stream, 2: a Modbus RTU line at 19200
// bit/s whose bytes come 0.5 ms apart, 3: a Modbus ASCII line), and every request goes to the
// gateway's core, whose answers must be well-formed PDUs.
#include "FuzzGateway.h"
#include "tessaly/emulator/GatewayCore.h"
#include "tessaly/emulator/ModbusAsciiFraming.h"
#include "tessaly/emulator/ModbusRtuFraming.h"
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
    const auto serve = [&core](const QList<Tessaly::ModbusRtuFraming::Request> &requests) {
        for (const Tessaly::ModbusRtuFraming::Request &request : requests) {
            if (request.pdu.isEmpty() || request.pdu.size() > 253)
                std::abort();
            checkAnswer(request.pdu, core.modbus().process(request.pdu));
        }
    };
    switch (data[0] % 4) {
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
    case 2: {
        Tessaly::ModbusRtuFraming rtu(1, 19200, 11);
        // A byte whose top bits are all set stands for a silence.
        for (char byte : input) {
            now += (quint8(byte) >= 0xF8) ? 5000 : 500;
            if (const std::optional<qint64> due = rtu.nextDue(); due && *due <= now)
                serve(rtu.poll(now));
            serve(rtu.receive(QByteArrayView(&byte, 1), now));
        }
        serve(rtu.poll(now + 10000));
        break;
    }
    case 3:
        serve(Tessaly::ModbusAsciiFraming(1).receive(input));
        break;
    }
    return 0;
}
