/*
 * Joins one channel of the virtual CAN bus over TCP and, where a loopback port refuses the
 * connection, hosts the bus itself and joins again. open only starts the attempt: success arrives
 * later as connected, failure as failed, both driven by socket signals. Incoming bytes are cut
 * into lines in read, and a well-formed frame leaves as frameReceived. m_connected and m_closing
 * decide which socket signals are news, so a deliberate close stays silent.
 */
#include "tessaly/emulator/VirtualCanPort.h"

#include "tessaly/emulator/VirtualCanHub.h"
#include "tessaly/emulator/VirtualCanLine.h"

#include <QRegularExpression>

namespace Tessaly {

namespace {

// Joins tried while another client begins to host the bus.
constexpr int MaxAttempts = 5;

} // namespace

std::optional<VirtualCanPort::Address> VirtualCanPort::parse(const QString &interface, QString *error)
{
    Address address;
    address.host = QHostAddress::LocalHost;
    QString channel = interface;
    if (interface.contains(u'/')) {
        static const QRegularExpression url(QStringLiteral(R"(^tcp://([^/:]+)(?::([^/]*))?/([^/]*)$)"));
        const QRegularExpressionMatch match = url.match(interface);
        if (!match.hasMatch()) {
            *error = QStringLiteral("%1 is no virtual bus URL (tcp://ADDRESS:PORT/can0)").arg(interface);
            return std::nullopt;
        }
        // An address, never a name: the bus is not looked up anywhere.
        address.host = QHostAddress(match.captured(1));
        if (address.host.isNull()) {
            *error = QStringLiteral("%1 is no IP address").arg(match.captured(1));
            return std::nullopt;
        }
        if (match.capturedStart(2) >= 0) {
            bool ok = false;
            const uint port = match.captured(2).toUInt(&ok);
            if (!ok || port < 1 || port > 65535) {
                *error = QStringLiteral("%1 is no TCP port (1 to 65535)").arg(match.captured(2));
                return std::nullopt;
            }
            address.port = quint16(port);
        }
        channel = match.captured(3);
    }
    const std::optional<int> number = VirtualCanLine::channelOf(channel.toLatin1());
    if (!number) {
        *error = QStringLiteral("the virtual bus has no interface %1, only can0 and can1").arg(channel);
        return std::nullopt;
    }
    address.channel = *number;
    return address;
}

VirtualCanPort::VirtualCanPort(Address address, QObject *parent)
    : CanPort(parent)
    , m_address(std::move(address))
{
    connect(&m_socket, &QTcpSocket::connected, this, &VirtualCanPort::socketConnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &VirtualCanPort::socketError);
    connect(&m_socket, &QTcpSocket::readyRead, this, &VirtualCanPort::read);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        // Cleared and tested in one step: a socket that never got through says nothing here, as
        // socketError has reported it.
        const bool wasConnected = std::exchange(m_connected, false);
        if (wasConnected && !m_closing)
            Q_EMIT failed(QStringLiteral("the virtual bus closed"));
    });
}

VirtualCanPort::~VirtualCanPort()
{
    close();
}

bool VirtualCanPort::open(QString *)
{
    m_closing = false;
    m_attempts = 0;
    connectToBus();
    return true;
}

void VirtualCanPort::connectToBus()
{
    m_socket.connectToHost(m_address.host, m_address.port);
}

void VirtualCanPort::close()
{
    // Both flags change before abort, which can emit disconnected at once; otherwise the handler
    // would report a closed bus.
    m_closing = true;
    m_connected = false;
    m_socket.abort();
    m_hub.reset();
}

void VirtualCanPort::socketConnected()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The channel is announced before m_connected lets send write, so no frame can go out ahead of
    // it.
    m_socket.write(VirtualCanLine::connectLine(m_address.channel));
    m_connected = true;
    Q_EMIT connected();
}

void VirtualCanPort::socketError(QAbstractSocket::SocketError error)
{
    if (m_closing || m_connected)
        return; // a lost connection is told by disconnected
    // Nobody hosts the bus on this machine's port: this client does.
    if (error == QAbstractSocket::ConnectionRefusedError && m_address.host.isLoopback() && !m_hub) {
        auto hub = std::make_unique<VirtualCanHub>();
        QString reason;
        if (hub->listen(m_address.port, &reason)) {
            m_hub = std::move(hub);
            connectToBus();
            return;
        }
        // Another client has just begun to host it: join that one.
        if (++m_attempts < MaxAttempts) {
            // The count rises only when listen fails: failures one to four join again, the fifth
            // makes 5 < 5 false and ends in failed.
            connectToBus();
            return;
        }
    }
    Q_EMIT failed(QStringLiteral("cannot join the virtual bus at %1:%2: %3")
                      .arg(m_address.host.toString())
                      .arg(m_address.port)
                      .arg(m_socket.errorString()));
}

bool VirtualCanPort::send(const QCanBusFrame &frame)
{
    if (!m_connected)
        return false;
    m_socket.write(VirtualCanLine::frameLine(m_address.channel, frame));
    return true;
}

void VirtualCanPort::read()
{
    // Room for 64 characters, the line end and the terminating zero that readLine adds.
    char line[VirtualCanLine::MaxLine + 2];
    for (;;) {
        if (!m_socket.canReadLine()) {
            // A line longer than any message is dropped as it comes, never buffered whole.
            if (m_socket.bytesAvailable() > VirtualCanLine::MaxLine) {
                m_socket.skip(m_socket.bytesAvailable());
                // The rest of the line is still to come. An overlong line that arrives in several
                // pieces is counted once, by the piece that first sets the flag.
                if (!std::exchange(m_skipping, true))
                    ++m_malformed;
            }
            return;
        }
        const qint64 size = m_socket.readLine(line, sizeof line);
        if (size <= 0)
            return;
        // A line longer than the buffer comes back without its '\n'; the following rounds drop the
        // remainder up to and including the line end.
        const bool complete = line[size - 1] == '\n';
        if (m_skipping) {
            m_skipping = !complete;
            continue;
        }
        if (!complete) {
            ++m_malformed;
            m_skipping = true;
            continue;
        }
        if (const std::optional<QCanBusFrame> frame = VirtualCanLine::readFrame(QByteArrayView(line, size).trimmed()))
            Q_EMIT frameReceived(*frame);
        else
            ++m_malformed;
    }
}

} // namespace Tessaly
