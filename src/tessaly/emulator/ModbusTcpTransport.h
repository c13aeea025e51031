#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace Tessaly {

class ModbusRequestHandler;

// Modbus TCP for the handler: the MBAP header of each request is checked and
// copied into its answer, which goes out at once (Qt's own Modbus TCP server
// leaves each answer to a later turn of the event loop, which halves the requests
// a master gets answered). Every unit identifier is answered: the gateway is the
// only slave behind its address. A header that is no Modbus (protocol identifier
// not 0, a length outside 2 to 254) closes the connection; half a request waits
// for its rest, and a connection that closes mid-request takes it along.
class ModbusTcpTransport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModbusTcpTransport)

public:
    explicit ModbusTcpTransport(ModbusRequestHandler &handler, QObject *parent = nullptr);

    // False, with *error set to the system's reason, when the port cannot be opened.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    void close();

private:
    void accept();
    void serve(QTcpSocket *socket);

    ModbusRequestHandler &m_handler;
    QTcpServer m_server;
};

} // namespace Tessaly
