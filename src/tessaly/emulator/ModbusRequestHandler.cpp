#include "tessaly/emulator/ModbusRequestHandler.h"

#include "tessaly/emulator/ModbusRegisters.h"

#include <QtEndian>

namespace Tessaly {

namespace {

constexpr quint8 ReadHoldingRegisters = 3;
constexpr quint8 ReadInputRegisters = 4;
constexpr quint8 WriteSingleRegister = 6;
constexpr quint8 WriteMultipleRegisters = 16;

QByteArray exception(quint8 function, quint8 code)
{
    QByteArray answer(2, '\0');
    answer[0] = char(function | ModbusRequestHandler::ExceptionBit);
    answer[1] = char(code);
    return answer;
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
    if (request.isEmpty())
        return {};
    int first = 0;
    int count = 0;
    const QByteArray response = answer(request, &first, &count);
    if (m_served)
        m_served(request, response);
    if (count > 0 && m_written)
        m_written(first, count);
    return response;
}

int ModbusRequestHandler::exceptionOf(QByteArrayView answer)
{
    if (answer.size() < 2 || (quint8(answer.at(0)) & ExceptionBit) == 0)
        return 0;
    return quint8(answer.at(1));
}

QByteArray ModbusRequestHandler::answer(QByteArrayView request, int *writtenFirst, int *writtenCount)
{
    // The function code is read here, before anything else sees it: a library's
    // decoding drops bit 7 and would serve 0x86 as a write.
    const quint8 function = quint8(request.at(0));
    const QByteArrayView data = request.sliced(1);
    switch (function) {
    case ReadHoldingRegisters:
    case ReadInputRegisters: {
        if (data.size() != 4)
            return exception(function, IllegalDataValue);
        const int first = wordAt(data, 0);
        const int count = wordAt(data, 2);
        if (count < 1 || count > MaxReadCount)
            return exception(function, IllegalDataValue);
        if (!m_registers.readable(first, count))
            return exception(function, IllegalDataAddress);
        QByteArray values(2 + 2 * count, Qt::Uninitialized);
        values[0] = char(function);
        values[1] = char(2 * count);
        char *out = values.data() + 2;
        for (int i = 0; i < count; ++i, out += 2)
            qToBigEndian<quint16>(m_registers.value(first + i), out);
        return values;
    }
    case WriteSingleRegister: {
        if (data.size() != 4)
            return exception(function, IllegalDataValue);
        const int address = wordAt(data, 0);
        if (!m_registers.writable(address, 1))
            return exception(function, IllegalDataAddress);
        m_registers.setValue(address, wordAt(data, 2));
        *writtenFirst = address;
        *writtenCount = 1;
        return request.toByteArray();
    }
    case WriteMultipleRegisters: {
        if (data.size() < 5)
            return exception(function, IllegalDataValue);
        const int first = wordAt(data, 0);
        const int count = wordAt(data, 2);
        const int byteCount = quint8(data.at(4));
        if (count < 1 || count > MaxWriteCount || byteCount != 2 * count || data.size() != 5 + byteCount)
            return exception(function, IllegalDataValue);
        if (!m_registers.writable(first, count))
            return exception(function, IllegalDataAddress);
        for (int i = 0; i < count; ++i)
            m_registers.setValue(first + i, wordAt(data, 5 + 2 * i));
        *writtenFirst = first;
        *writtenCount = count;
        return request.first(5).toByteArray();
    }
    default:
        return exception(function, IllegalFunction);
    }
}

} // namespace Tessaly
