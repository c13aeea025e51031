#include "tessaly/emulator/ModbusTcpTransport.h"

#include "tessaly/emulator/ModbusRequestHandler.h"
#include "tessaly/emulator/ModbusTcpFraming.h"

#include <QTcpSocket>
#include <QtEndian>

namespace Tessaly {

ModbusTcpTransport::ModbusTcpTransport(ModbusRequestHandler &handler, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ModbusTcpTransport::accept);
}

bool ModbusTcpTransport::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_server.listen(address, port))
        return true;
    *error = m_server.errorString();
    return false;
}

void ModbusTcpTransport::close()
{
    m_server.close();
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->abort();
}

void ModbusTcpTransport::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ModbusTcpTransport::serve(QTcpSocket *socket)
{
    while (socket->bytesAvailable() >= ModbusTcpFraming::HeaderSize) {
        char header[ModbusTcpFraming::HeaderSize];
        socket->peek(header, sizeof header);
        ModbusTcpFraming::Next next = ModbusTcpFraming::next(QByteArrayView(header, sizeof header));
        if (next.status == ModbusTcpFraming::Status::Bad) {
            socket->abort();
            return;
        }
        const QByteArray request = socket->peek(6 + qFromBigEndian<quint16>(header + 4));
        next = ModbusTcpFraming::next(request);
        if (next.status != ModbusTcpFraming::Status::Complete)
            return;
        socket->skip(next.size);
        const QByteArray response = m_handler.process(QByteArrayView(request).sliced(ModbusTcpFraming::HeaderSize));
        socket->write(ModbusTcpFraming::answer(request, response));
        socket->flush();
    }
}

} // namespace Tessaly
