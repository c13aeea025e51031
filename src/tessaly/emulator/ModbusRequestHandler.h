#pragma once

#include <QModbusPdu>

#include <functional>

namespace Tessaly {

class ModbusRegisters;

// Answers the Modbus requests of the gateway's holding registers: function codes
// 3 and 4 (the same registers), 6 and 16. A range that reaches a register no
// source claims answers exception 02 (illegal data address), and so does a write
// that reaches a register only read-only sources claim; a count or length the
// function does not allow answers 03, any other function 01.
class ModbusRequestHandler final
{
public:
    // After every request, with its answer; after a write, the registers written.
    using Served = std::function<void(const QModbusPdu &request, const QModbusResponse &response)>;
    using Written = std::function<void(int first, int count)>;

    static constexpr int MaxReadCount = 125;
    static constexpr int MaxWriteCount = 123;

    ModbusRequestHandler(ModbusRegisters &registers, Served served, Written written);

    QModbusResponse process(const QModbusPdu &request);

private:
    QModbusResponse answer(const QModbusPdu &request, int *writtenFirst, int *writtenCount);

    ModbusRegisters &m_registers;
    Served m_served;
    Written m_written;
};

} // namespace Tessaly
