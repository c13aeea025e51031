#pragma once

#include "tessaly/emulator/ModbusRequestHandler.h"

#include <QModbusRtuSerialServer>
#include <QModbusTcpServer>

namespace Tessaly {

// A Qt Modbus server (TCP or RTU) whose requests the gateway's handler answers,
// so that the transport stays Qt's and the registers stay the gateway's.
template<class Transport> class GatewayModbusServer final : public Transport
{
public:
    explicit GatewayModbusServer(ModbusRequestHandler &handler)
        : m_handler(handler)
    {
    }

protected:
    QModbusResponse processRequest(const QModbusPdu &request) override { return m_handler.process(request); }

private:
    ModbusRequestHandler &m_handler;
};

using GatewayModbusTcpServer = GatewayModbusServer<QModbusTcpServer>;
using GatewayModbusRtuServer = GatewayModbusServer<QModbusRtuSerialServer>;

} // namespace Tessaly
