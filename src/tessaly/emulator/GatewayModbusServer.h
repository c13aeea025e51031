#pragma once

#include "tessaly/emulator/ModbusRequestHandler.h"

#include <QModbusRtuSerialServer>

namespace Tessaly {

// A Qt Modbus server whose requests the gateway's handler answers, so that the
// serial transport stays Qt's and the registers stay the gateway's.
template<class Transport> class GatewayModbusServer final : public Transport
{
public:
    explicit GatewayModbusServer(ModbusRequestHandler &handler)
        : m_handler(handler)
    {
    }

protected:
    QModbusResponse processRequest(const QModbusPdu &request) override
    {
        const QByteArray answer = m_handler.process(QByteArray(char(request.functionCode()) + request.data()));
        if (const int code = ModbusRequestHandler::exceptionOf(answer); code != 0)
            return QModbusExceptionResponse(request.functionCode(), QModbusPdu::ExceptionCode(code));
        return QModbusResponse(request.functionCode(), answer.mid(1));
    }

private:
    ModbusRequestHandler &m_handler;
};

using GatewayModbusRtuServer = GatewayModbusServer<QModbusRtuSerialServer>;

} // namespace Tessaly
