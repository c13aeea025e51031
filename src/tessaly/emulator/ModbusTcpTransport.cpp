/*
 * Cuts the byte stream of each connection into Modbus TCP requests and writes the handler's
 * answers back in the order of the requests. accept() ties a socket's readyRead to serve(), which
 * keeps no state between calls: an unfinished request stays in the socket's buffer. All
 * connections share one handler and so the same registers.
 */
#include "tessaly/emulator/ModbusTcpTransport.h"

#include "tessaly/emulator/ModbusRequestHandler.h"

#include <QTcpSocket>
#include <QtEndian>

namespace Tessaly {

namespace {

// Transaction identifier, protocol identifier, length (2 bytes each), unit identifier.
constexpr int HeaderSize = 7;
// The length counts the unit identifier and the PDU of at most 253 bytes.
constexpr int MinLength = 2;
constexpr int MaxLength = 254;

} // namespace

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
    // Closing the server ends listening but leaves accepted sockets open; they are children of the
    // server, which is how they are found here.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->abort();
}

void ModbusTcpTransport::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        // Deleted later, not at once, because abort() in serve() emits this signal while the
        // socket is still in use.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ModbusTcpTransport::serve(QTcpSocket *socket)
{
    while (socket->bytesAvailable() >= HeaderSize) {
        char header[HeaderSize];
        // Peeked, not read, so that the next call finds the header again if the rest has not
        // arrived.
        socket->peek(header, HeaderSize);
        const quint16 protocol = qFromBigEndian<quint16>(header + 2);
        const quint16 length = qFromBigEndian<quint16>(header + 4);
        if (protocol != 0 || length < MinLength || length > MaxLength) {
            socket->abort();
            return;
        }
        // The length leaves out the 6 bytes up to and including itself: a request to read
        // registers has length 6 and takes 12 bytes.
        if (socket->bytesAvailable() < 6 + length)
            return;
        const QByteArray adu = socket->read(6 + length);
        const QModbusRequest request(QModbusPdu::FunctionCode(quint8(adu.at(HeaderSize))), adu.mid(HeaderSize + 1));
        const QModbusResponse response = m_handler.process(request);

        const QByteArray data = response.data();
        QByteArray answer = adu.left(HeaderSize);
        qToBigEndian<quint16>(quint16(2 + data.size()), answer.data() + 4);
        // functionCode() comes without the exception bit, so it is put back: a failed 0x03 goes
        // out as 0x83.
        answer.append(char(quint8(response.functionCode()) | (response.isException() ? 0x80 : 0x00)));
        answer.append(data);
        socket->write(answer);
        socket->flush();
    }
}

} // namespace Tessaly
