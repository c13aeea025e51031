#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace Tessaly {

class ModbusRegisters;

// Answers the Modbus requests of the gateway's holding registers: function codes
// 3 and 4 (the same registers), 6 and 16. A range that reaches a register no
// source claims answers exception 02 (illegal data address), and so does a write
// that reaches a register only read-only sources claim; a count or length the
// function does not allow answers 03, any other function 01 (a function code
// with bit 7 set too: it is no request, and nothing is written). Requests and
// answers are PDUs as the wire carries them, function code first; the transports
// frame them.
class ModbusRequestHandler final
{
public:
    // After every request, with its answer; after a write, the registers written.
    using Served = std::function<void(QByteArrayView request, QByteArrayView answer)>;
    using Written = std::function<void(int first, int count)>;

    static constexpr int MaxReadCount = 125;
    static constexpr int MaxWriteCount = 123;
    static constexpr quint8 ExceptionBit = 0x80;
    enum Exception : quint8 { IllegalFunction = 1, IllegalDataAddress = 2, IllegalDataValue = 3 };

    ModbusRequestHandler(ModbusRegisters &registers, Served served, Written written);

    // The answer PDU; empty for an empty request, which has no function to answer.
    QByteArray process(QByteArrayView request);
    // The same answer PDU appended to out: a transport that answers many requests
    // builds their answers in one buffer it keeps, with no buffer per request.
    void processInto(QByteArray &out, QByteArrayView request);
    // The exception code of an answer PDU, 0 for a normal answer.
    static int exceptionOf(QByteArrayView answer);

private:
    void answer(QByteArray &out, QByteArrayView request, int *writtenFirst, int *writtenCount);

    ModbusRegisters &m_registers;
    Served m_served;
    Written m_written;
};

} // namespace Tessaly
