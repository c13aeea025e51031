/*
 * Decodes one request PDU, checks it against the register map and appends the answer PDU to a
 * buffer. process() and processInto() share answer(), which picks the case by function code and
 * reports an accepted write through its two output parameters. A request is checked for its shape
 * first and for register access second, and registers change only after both checks pass. The two
 * callbacks run last, once the registers and the answer are final.
 */
#include "tessaly/emulator/ModbusRequestHandler.h"

#include "tessaly/emulator/ModbusRegisters.h"

#include <QtEndian>

namespace Tessaly {

namespace {

constexpr quint8 ReadHoldingRegisters = 3;
constexpr quint8 ReadInputRegisters = 4;
constexpr quint8 WriteSingleRegister = 6;
constexpr quint8 WriteMultipleRegisters = 16;

void appendException(QByteArray &out, quint8 function, quint8 code)
{
    out.append(char(function | ModbusRequestHandler::ExceptionBit));
    out.append(char(code));
}

quint16 wordAt(QByteArrayView data, int offset)
{
    return qFromBigEndian<quint16>(data.data() + offset);
}

} // namespace

ModbusRequestHandler::ModbusRequestHandler(ModbusRegisters &registers, Served served, Written written)
    : m_registers(registers)
    , m_served(std::move(served))
    , m_written(std::move(written))
{
}

QByteArray ModbusRequestHandler::process(QByteArrayView request)
{
    QByteArray response;
    processInto(response, request);
    return response;
}

void ModbusRequestHandler::processInto(QByteArray &out, QByteArrayView request)
{
    if (request.isEmpty())
        return;
    // The buffer may already hold earlier answers or a frame header, so m_served is given only the
    // part from here on.
    const qsizetype start = out.size();
    int first = 0;
    int count = 0;
    answer(out, request, &first, &count);
    if (m_served)
        m_served(request, QByteArrayView(out).sliced(start));
    // The count stays 0 for reads and refused writes, so m_written runs for accepted writes only.
    if (count > 0 && m_written)
        m_written(first, count);
}

int ModbusRequestHandler::exceptionOf(QByteArrayView answer)
{
    if (answer.size() < 2 || (quint8(answer.at(0)) & ExceptionBit) == 0)
        return 0;
    return quint8(answer.at(1));
}

// Needs at least the function code byte; processInto() turns empty requests away before calling
// it.
void ModbusRequestHandler::answer(QByteArray &out, QByteArrayView request, int *writtenFirst, int *writtenCount)
{
    // The function code is read here, before anything else sees it: a library's
    // decoding drops bit 7 and would serve 0x86 as a write.
    const quint8 function = quint8(request.at(0));
    const QByteArrayView data = request.sliced(1);
    switch (function) {
    case ReadHoldingRegisters:
    case ReadInputRegisters: {
        if (data.size() != 4)
            return appendException(out, function, IllegalDataValue);
        const int first = wordAt(data, 0);
        const int count = wordAt(data, 2);
        // The upper bound keeps the answer's byte count within one byte: 125 registers give 250.
        if (count < 1 || count > MaxReadCount)
            return appendException(out, function, IllegalDataValue);
        if (!m_registers.readable(first, count))
            return appendException(out, function, IllegalDataAddress);
        const qsizetype start = out.size();
        out.resize(start + 2 + 2 * count);
        // Taken after the resize, which may move the buffer.
        char *values = out.data() + start;
        values[0] = char(function);
        values[1] = char(2 * count);
        values += 2;
        for (int i = 0; i < count; ++i, values += 2)
            qToBigEndian<quint16>(m_registers.value(first + i), values);
        return;
    }
    case WriteSingleRegister: {
        if (data.size() != 4)
            return appendException(out, function, IllegalDataValue);
        const int address = wordAt(data, 0);
        if (!m_registers.writable(address, 1))
            return appendException(out, function, IllegalDataAddress);
        m_registers.setValue(address, wordAt(data, 2));
        *writtenFirst = address;
        *writtenCount = 1;
        out.append(request);
        return;
    }
    case WriteMultipleRegisters: {
        if (data.size() < 5)
            return appendException(out, function, IllegalDataValue);
        const int first = wordAt(data, 0);
        const int count = wordAt(data, 2);
        const int byteCount = quint8(data.at(4));
        // The sizes must agree: 2 registers need a byte count of 4 and 9 bytes of data.
        if (count < 1 || count > MaxWriteCount || byteCount != 2 * count || data.size() != 5 + byteCount)
            return appendException(out, function, IllegalDataValue);
        // The whole range is checked before the first setValue(), so a refused write leaves no
        // part of the range written.
        if (!m_registers.writable(first, count))
            return appendException(out, function, IllegalDataAddress);
        for (int i = 0; i < count; ++i)
            m_registers.setValue(first + i, wordAt(data, 5 + 2 * i));
        *writtenFirst = first;
        *writtenCount = count;
        // The answer repeats the function code, first address and count, not the values.
        out.append(request.first(5));
        return;
    }
    default:
        return appendException(out, function, IllegalFunction);
    }
}

} // namespace Tessaly
