#include "tessaly/emulator/ModbusTcpTransport.h"

#include "tessaly/emulator/ModbusRequestHandler.h"
#include "tessaly/emulator/ModbusTcpFraming.h"

#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

namespace Tessaly {

ModbusTcpTransport::ModbusTcpTransport(ModbusRequestHandler &handler, quint32 inactivityMs, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
    , m_inactivityMs(inactivityMs)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ModbusTcpTransport::accept);
    connect(&m_server, &QTcpServer::acceptError, this, &ModbusTcpTransport::acceptFailed);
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

void ModbusTcpTransport::acceptFailed(QAbstractSocket::SocketError)
{
    // Out of descriptors: the pending connection stays queued, and trying again at
    // once would only spin.
    m_server.pauseAccepting();
    QTimer::singleShot(AcceptPauseMs, this, [this] { m_server.resumeAccepting(); });
}

void ModbusTcpTransport::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_connections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // What the master sends beyond this waits in the system, and then at the master.
        socket->setReadBufferSize(ReadBufferBytes);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            if (socket->bytesToWrite() <= MaxUnsentBytes / 2)
                serve(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            --m_connections;
            socket->deleteLater();
        });
        if (m_inactivityMs > 0) {
            auto *idle = new QTimer(socket);
            idle->setSingleShot(true);
            idle->setInterval(std::chrono::milliseconds(m_inactivityMs));
            connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
            connect(socket, &QTcpSocket::readyRead, idle, qOverload<>(&QTimer::start));
            idle->start();
        }
    }
}

void ModbusTcpTransport::serve(QTcpSocket *socket)
{
    while (socket->bytesAvailable() >= ModbusTcpFraming::HeaderSize && socket->bytesToWrite() < MaxUnsentBytes) {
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
    }
    // Hands the answers to the system now rather than on a later turn of the event loop.
    socket->flush();
}

} // namespace Tessaly
