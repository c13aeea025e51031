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
            m_pending.remove(socket);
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
    // Requests are taken from a copy of what has come, and the answers to all of
    // them go out in one write: a master that sends several at once gets them
    // together, and one that sends one costs one read and one write.
    QByteArray &pending = m_pending[socket];
    QByteArray answers;
    qsizetype at = 0;
    for (;;) {
        if (pending.size() - at < ModbusTcpFraming::HeaderSize + 1 || socket->bytesToWrite() >= MaxUnsentBytes) {
            if (socket->bytesToWrite() >= MaxUnsentBytes || socket->bytesAvailable() == 0)
                break;
            pending.remove(0, at);
            at = 0;
            pending += socket->readAll();
            continue;
        }
        const QByteArrayView received = QByteArrayView(pending).sliced(at);
        const ModbusTcpFraming::Next next = ModbusTcpFraming::next(received);
        if (next.status == ModbusTcpFraming::Status::Bad) {
            socket->abort();
            return;
        }
        if (next.status == ModbusTcpFraming::Status::NeedMore) {
            if (socket->bytesAvailable() == 0)
                break;
            pending.remove(0, at);
            at = 0;
            pending += socket->readAll();
            continue;
        }
        const QByteArrayView request = received.first(next.size);
        const QByteArray response = m_handler.process(request.sliced(ModbusTcpFraming::HeaderSize));
        answers += ModbusTcpFraming::answer(request, response);
        at += next.size;
        if (answers.size() >= MaxUnsentBytes) {
            socket->write(answers);
            answers.clear();
        }
    }
    pending.remove(0, at);
    if (!answers.isEmpty())
        socket->write(answers);
    // Hands the answers to the system now rather than on a later turn of the event loop.
    socket->flush();
}

} // namespace Tessaly
