/*
 * Turns one request PDU into its response PDU, independent of the transport that carries it.
 * process() lets answer() check the request and work on the registers, then tells the two
 * callbacks. For each function served, the checks run in the order length and count, then access,
 * and registers are touched after the last of them, so a refused write changes nothing.
 */
#include "tessaly/emulator/ModbusRequestHandler.h"

#include "tessaly/emulator/ModbusRegisters.h"

#include <QtEndian>

namespace Tessaly {

namespace {

QModbusResponse exception(const QModbusPdu &request, QModbusExceptionResponse::ExceptionCode code)
{
    return QModbusExceptionResponse(request.functionCode(), code);
}

// The caller must have checked that two bytes exist at the offset.
quint16 wordAt(const QByteArray &data, int offset)
{
    return qFromBigEndian<quint16>(data.constData() + offset);
}

void appendWord(QByteArray &data, quint16 value)
{
    data.append(char(value >> 8));
    data.append(char(value & 0xFF));
}

} // namespace

ModbusRequestHandler::ModbusRequestHandler(ModbusRegisters &registers, Served served, Written written)
    : m_registers(registers)
    , m_served(std::move(served))
    , m_written(std::move(written))
{
}

QModbusResponse ModbusRequestHandler::process(const QModbusPdu &request)
{
    // The count stays 0 unless a write succeeded; this is how a read or an exception is kept from
    // reaching m_written.
    int first = 0;
    int count = 0;
    const QModbusResponse response = answer(request, &first, &count);
    // Both callbacks run after the registers hold their new values, and the request is reported
    // before its written range.
    if (m_served)
        m_served(request, response);
    if (count > 0 && m_written)
        m_written(first, count);
    return response;
}

QModbusResponse ModbusRequestHandler::answer(const QModbusPdu &request, int *writtenFirst, int *writtenCount)
{
    const QByteArray data = request.data();
    switch (request.functionCode()) {
    case QModbusPdu::ReadHoldingRegisters:
    case QModbusPdu::ReadInputRegisters: {
        // The data starts after the function code: two bytes of address, two of count.
        if (data.size() != 4)
            return exception(request, QModbusExceptionResponse::IllegalDataValue);
        const int first = wordAt(data, 0);
        const int count = wordAt(data, 2);
        if (count < 1 || count > MaxReadCount)
            return exception(request, QModbusExceptionResponse::IllegalDataValue);
        if (!m_registers.readable(first, count))
            return exception(request, QModbusExceptionResponse::IllegalDataAddress);
        QByteArray values;
        values.reserve(1 + 2 * count);
        // The byte count fits its single byte, as 125 registers make 250.
        values.append(char(2 * count));
        for (int i = 0; i < count; ++i)
            appendWord(values, m_registers.value(first + i));
        return QModbusResponse(request.functionCode(), values);
    }
    case QModbusPdu::WriteSingleRegister: {
        if (data.size() != 4)
            return exception(request, QModbusExceptionResponse::IllegalDataValue);
        const int address = wordAt(data, 0);
        if (!m_registers.writable(address, 1))
            return exception(request, QModbusExceptionResponse::IllegalDataAddress);
        m_registers.setValue(address, wordAt(data, 2));
        *writtenFirst = address;
        *writtenCount = 1;
        return QModbusResponse(request.functionCode(), data);
    }
    case QModbusPdu::WriteMultipleRegisters: {
        if (data.size() < 5)
            return exception(request, QModbusExceptionResponse::IllegalDataValue);
        const int first = wordAt(data, 0);
        const int count = wordAt(data, 2);
        const int byteCount = quint8(data.at(4));
        // The count, the byte count and the real length must agree: two registers need a byte
        // count of 4 and 9 bytes of data. This also keeps the reads in the loop below inside the
        // data.
        if (count < 1 || count > MaxWriteCount || byteCount != 2 * count || data.size() != 5 + byteCount)
            return exception(request, QModbusExceptionResponse::IllegalDataValue);
        // The whole range is checked before the first register is set, so a write is not left half
        // done.
        if (!m_registers.writable(first, count))
            return exception(request, QModbusExceptionResponse::IllegalDataAddress);
        for (int i = 0; i < count; ++i)
            m_registers.setValue(first + i, wordAt(data, 5 + 2 * i));
        *writtenFirst = first;
        *writtenCount = count;
        // The answer repeats the first register and the count, without the values.
        return QModbusResponse(request.functionCode(), data.left(4));
    }
    default:
        return exception(request, QModbusExceptionResponse::IllegalFunction);
    }
}

} // namespace Tessaly
