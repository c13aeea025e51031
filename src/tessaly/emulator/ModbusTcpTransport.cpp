/*
 * Opens one non-blocking listening socket and makes a ModbusTcpConnection for each client it
 * accepts. listen() puts a read notifier on the socket, and the notifier runs accept(), which
 * empties the queue of waiting clients. m_connections goes up in accept(), down when a connection
 * emits closed, and back to 0 in close(). When the system runs out of descriptors the notifier is
 * switched off until m_pause fires.
 */
#include "tessaly/emulator/ModbusTcpTransport.h"

#include "tessaly/emulator/ModbusTcpConnection.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tessaly {

ModbusTcpTransport::ModbusTcpTransport(ModbusRequestHandler &handler, quint32 inactivityMs, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
    , m_inactivityMs(inactivityMs)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(AcceptPauseMs);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        // Null when the transport is not listening, since close() destroys the notifier.
        if (m_accepting)
            m_accepting->setEnabled(true);
    });
}

ModbusTcpTransport::~ModbusTcpTransport()
{
    close();
}

bool ModbusTcpTransport::listen(const QHostAddress &address, quint16 port, QString *error)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (v6) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        // Already in network byte order, unlike the IPv4 address below, which needs htonl.
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        length = sizeof(sockaddr_in6);
    } else {
        auto *in4 = reinterpret_cast<sockaddr_in *>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    }
    m_listener = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // The chain stops at the first call that fails, so errno still holds its reason when the text
    // is made; the socket is closed only after that, as closing may change errno.
    if (m_listener < 0 || ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0
        || ::bind(m_listener, reinterpret_cast<sockaddr *>(&storage), length) != 0
        || ::listen(m_listener, SOMAXCONN) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_accepting = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this, &ModbusTcpTransport::accept);
    return true;
}

void ModbusTcpTransport::close()
{
    m_pause.stop();
    // The notifier goes before the descriptor it watches is closed.
    m_accepting.reset();
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
    qDeleteAll(findChildren<ModbusTcpConnection *>(Qt::FindDirectChildrenOnly));
    m_connections = 0;
}

void ModbusTcpTransport::accept()
{
    for (;;) {
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            // Out of descriptors: the connection stays queued, and trying again at
            // once would only spin.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                m_accepting->setEnabled(false);
                m_pause.start();
            }
            return;
        }
        // A client over the limit is accepted first and then closed: left in the queue it would
        // keep the notifier firing.
        if (m_connections >= MaxConnections) {
            ::close(descriptor);
            continue;
        }
        const int yes = 1;
        ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ++m_connections;
        auto *connection = new ModbusTcpConnection(descriptor, m_handler, MaxUnsentBytes, m_inactivityMs, this);
        // The signal comes from the connection itself, so it is deleted later, from the event
        // loop, and not under its own running code.
        connect(connection, &ModbusTcpConnection::closed, this, [this, connection] {
            --m_connections;
            connection->deleteLater();
        });
    }
}

} // namespace Tessaly
