/*
 * Relays CAN frames as text lines between TCP clients on the loopback address. accept() ties each
 * new socket to read(), which takes whole lines, has VirtualCanLine check them, and then changes
 * the client's channels or hands the frame to forward(). What is known of a client is kept in
 * properties on its socket and so goes with it; the count of malformed lines is shared by all
 * clients.
 */
#include "tessaly/emulator/VirtualCanHub.h"

#include "tessaly/emulator/VirtualCanLine.h"

#include <QTcpSocket>

namespace Tessaly {

namespace {

// Per client: the channels it joined, and whether the rest of an overlong line is being skipped.
const char *const ChannelsProperty = "tessalyChannels";
const char *const SkippingProperty = "tessalySkipping";

} // namespace

VirtualCanHub::VirtualCanHub(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &VirtualCanHub::accept);
}

bool VirtualCanHub::listen(quint16 port, QString *error)
{
    if (m_server.listen(QHostAddress::LocalHost, port))
        return true;
    *error = m_server.errorString();
    return false;
}

void VirtualCanHub::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // No channel yet: a client receives frames only after its connect line.
        socket->setProperty(ChannelsProperty, 0);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void VirtualCanHub::read(QTcpSocket *socket)
{
    // Room for the longest line, its newline and the null that readLine() appends.
    char line[VirtualCanLine::MaxLine + 2];
    for (;;) {
        if (!socket->canReadLine()) {
            // A line longer than any message is dropped as it comes, never buffered whole.
            if (socket->bytesAvailable() > VirtualCanLine::MaxLine) {
                socket->skip(socket->bytesAvailable());
                // Counted at the first piece only, however many pieces the line comes in.
                if (!socket->property(SkippingProperty).toBool())
                    ++m_malformed;
                socket->setProperty(SkippingProperty, true);
            }
            return;
        }
        const qint64 size = socket->readLine(line, sizeof line);
        if (size <= 0)
            return;
        // No newline at the end means that the line did not fit the buffer; its rest is skipped on
        // the next turns.
        const bool complete = line[size - 1] == '\n';
        if (socket->property(SkippingProperty).toBool()) {
            // The end of an overlong line, already counted.
            socket->setProperty(SkippingProperty, !complete);
            continue;
        }
        if (!complete) {
            ++m_malformed;
            socket->setProperty(SkippingProperty, true);
            continue;
        }
        const QByteArrayView text = QByteArrayView(line, size).trimmed();
        const std::optional<VirtualCanLine::ClientLine> parsed = VirtualCanLine::readClientLine(text);
        if (!parsed) {
            ++m_malformed;
            continue;
        }
        const int channels = socket->property(ChannelsProperty).toInt();
        switch (parsed->kind) {
        case VirtualCanLine::ClientLine::Kind::Connect:
            // One bit per channel: a client on channels 0 and 2 holds 5.
            socket->setProperty(ChannelsProperty, channels | 1 << parsed->channel);
            break;
        case VirtualCanLine::ClientLine::Kind::Disconnect:
            socket->setProperty(ChannelsProperty, channels & ~(1 << parsed->channel));
            // Lines already buffered behind the disconnect are not handled in this call.
            socket->disconnectFromHost();
            return;
        case VirtualCanLine::ClientLine::Kind::Frame:
            forward(socket, parsed->channel, parsed->frameText);
            break;
        }
    }
}

void VirtualCanHub::forward(QTcpSocket *from, int channel, const QByteArray &frameText)
{
    const QByteArray line = frameText + '\n';
    // QTcpServer makes the sockets it accepts its children, so no separate list of clients is
    // needed.
    for (QTcpSocket *to : m_server.findChildren<QTcpSocket *>()) {
        // A client over the bound loses this frame for good, and gets later ones once enough of
        // its backlog is sent. The sender gets no echo.
        if (to == from || to->state() != QAbstractSocket::ConnectedState
            || (to->property(ChannelsProperty).toInt() & 1 << channel) == 0 || to->bytesToWrite() > MaxUnsentBytes)
            continue;
        to->write(line);
    }
}

} // namespace Tessaly
