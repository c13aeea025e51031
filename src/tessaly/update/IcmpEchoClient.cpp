/*
 * Sends ICMP echo requests without blocking and reports the replies from the event loop, with one
 * implementation for Windows and one for systems with BSD sockets. On Windows each request owns an
 * event and buffers that live until the system has finished with them; elsewhere one socket,
 * opened at the first request, serves them all. Both sides raise m_sequence for each request and
 * compare it when a reply comes in, which is how replies to earlier requests are dropped. Failures
 * to send are returned at once with a text, while a missing reply is not reported at all, so the
 * caller needs its own time-out.
 */
#include "tessaly/update/IcmpEchoClient.h"

#include <QCoreApplication>
#include <QStringList>

#ifdef Q_OS_WIN
#include <QWinEventNotifier>
// In this order: the IP helper headers need the types of those before them.
#include <winsock2.h>

#include <iphlpapi.h>

#include <icmpapi.h>
#else
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace Tessaly {

// Takes exactly four decimal parts of one to three digits, each at most 255, and returns them in
// network byte order. Signs, spaces and empty parts are refused, so "1..2.3" and "1.2.3.4." both
// fail. Leading zeros do not mean octal: "010" is 10.
std::optional<quint32> IcmpEchoClient::parseAddress(const QString &host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        // Three digits at most keep value below 1000, so it cannot overflow before the range
        // check.
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        int value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255)
            return std::nullopt;
        address = address << 8 | quint32(value);
    }
    return htonl(address);
}

#ifdef Q_OS_WIN

namespace {

// Replies that come later than this are stale for every caller; a request under way
// holds its buffers until then.
constexpr DWORD ReplyTimeoutMs = 500;

} // namespace

// One request under way: the system writes its reply into replies and then sets event.
struct IcmpEchoClient::Request
{
    HANDLE event = nullptr;
    // Kept with the request so that the bytes handed to the system outlive the call that sends
    // them.
    QByteArray data;
    QByteArray replies;
    QWinEventNotifier *notifier = nullptr;
    quint16 sequence = 0;
};

IcmpEchoClient::IcmpEchoClient(QObject *parent)
    : EchoClient(parent)
{
}

IcmpEchoClient::~IcmpEchoClient()
{
    // The system may still write into a request's buffers until its time-out.
    for (const std::unique_ptr<Request> &request : m_requests) {
        ::WaitForSingleObject(request->event, ReplyTimeoutMs * 2);
        // The notifier watches the event, so it goes before the handle is closed.
        delete request->notifier;
        ::CloseHandle(request->event);
    }
    // Closed last, when no request uses the handle any more.
    if (m_icmp)
        ::IcmpCloseHandle(m_icmp);
}

EchoClient::Sent IcmpEchoClient::sendRequest(const QString &host, const QByteArray &data, QString *error)
{
    const std::optional<quint32> destination = parseAddress(host);
    if (!destination) {
        *error = QStringLiteral("\"%1\" is not an IPv4 address").arg(host);
        return Sent::NoAddress;
    }
    // The system's echo service, which unlike a raw socket needs no administrator rights.
    if (!m_icmp) {
        const HANDLE icmp = ::IcmpCreateFile();
        if (icmp == INVALID_HANDLE_VALUE) {
            *error = QStringLiteral("the system's ICMP echo cannot be opened: %1. Check the network set-up")
                         .arg(qt_error_string(int(::GetLastError())));
            return Sent::Refused;
        }
        m_icmp = icmp;
    }
    auto request = std::make_unique<Request>();
    // Raised before the send, so from here on replies to earlier requests are stale even if this
    // one fails. The number stays in this process; it is not passed to the system call.
    request->sequence = ++m_sequence;
    request->data = data;
    // The reply, 8 bytes for an ICMP error message, and the system's status block (two
    // pointers), as the call asks.
    request->replies.resize(qsizetype(sizeof(ICMP_ECHO_REPLY) + 8 + 2 * sizeof(void *)) + data.size());
    // A manual-reset event stays set once signalled, so the destructor's wait returns at once for
    // a request that has already completed.
    request->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!request->event) {
        *error = QStringLiteral("cannot send to %1: %2").arg(host, qt_error_string(int(::GetLastError())));
        return Sent::Refused;
    }
    const DWORD answered = ::IcmpSendEcho2(m_icmp, request->event, nullptr, nullptr, IPAddr(*destination),
                                           request->data.data(), WORD(request->data.size()), nullptr,
                                           request->replies.data(), DWORD(request->replies.size()), ReplyTimeoutMs);
    // With an event given, a return of 0 with ERROR_IO_PENDING is the normal case: the request is
    // under way and the event will be set later.
    if (answered == 0 && ::GetLastError() != ERROR_IO_PENDING) {
        *error = QStringLiteral("cannot send to %1: %2. Check the network connection and the address")
                     .arg(host, qt_error_string(int(::GetLastError())));
        ::CloseHandle(request->event);
        return Sent::Refused;
    }
    // A reply that came at once is handed over from the event loop all the same.
    if (answered != 0)
        ::SetEvent(request->event);
    request->notifier = new QWinEventNotifier(request->event, this);
    // The plain pointer stays valid after the move below, since only the ownership moves and not
    // the Request itself. It lasts until requestDone() erases the entry.
    Request *sent = request.get();
    connect(request->notifier, &QWinEventNotifier::activated, this, [this, sent] { requestDone(sent); });
    m_requests.push_back(std::move(request));
    return Sent::Yes;
}

void IcmpEchoClient::requestDone(Request *done)
{
    // -1 means nothing to report, whereas 0 is a real reply that carried no data and is passed on.
    int bytesReceived = -1;
    // Only the reply to the latest request counts.
    if (done->sequence == m_sequence && ::IcmpParseReplies(done->replies.data(), DWORD(done->replies.size())) > 0) {
        const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(done->replies.constData());
        // A time-out or an unreachable host also completes the request, but with another status,
        // and is not reported.
        if (reply->Status == IP_SUCCESS)
            bytesReceived = int(reply->DataSize);
    }
    // This runs inside the notifier's own signal, so the notifier is disabled before its handle is
    // closed and deleted only later.
    done->notifier->setEnabled(false);
    done->notifier->deleteLater();
    ::CloseHandle(done->event);
    // This frees the Request, so done must not be used afterwards. The signal comes last, when the
    // list is consistent again and a slot may send a new request.
    std::erase_if(m_requests, [done](const std::unique_ptr<Request> &request) { return request.get() == done; });
    if (bytesReceived >= 0)
        Q_EMIT replied(bytesReceived);
}

#else

namespace {

constexpr quint8 EchoReply = 0;
constexpr quint8 EchoRequest = 8;
constexpr int IcmpHeaderSize = 8;
constexpr int MaxPacket = 2048;

int lastSocketError()
{
    return errno;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void closeSocket(qintptr socket)
{
    ::close(int(socket));
}

void makeNonBlocking(qintptr socket)
{
    ::fcntl(int(socket), F_SETFL, ::fcntl(int(socket), F_GETFL) | O_NONBLOCK);
    ::fcntl(int(socket), F_SETFD, FD_CLOEXEC);
}

qintptr openIcmpSocket(int type)
{
    return qintptr(::socket(AF_INET, type, IPPROTO_ICMP));
}

// Adds the packet up as big-endian 16-bit words, an odd last byte counting as the high half of a
// word, folds the carries back in and inverts the result. A bare header with identifier 1 and
// sequence 1 gives 0x0800 + 1 + 1 = 0x0802, so the checksum is 0xF7FD.
quint16 internetChecksum(const QByteArray &packet)
{
    quint32 sum = 0;
    const auto *bytes = reinterpret_cast<const quint8 *>(packet.constData());
    for (qsizetype i = 0; i + 1 < packet.size(); i += 2)
        sum += quint32(bytes[i] << 8 | bytes[i + 1]);
    if (packet.size() % 2)
        sum += quint32(bytes[packet.size() - 1] << 8);
    // One fold can produce a new carry, hence the loop.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

void putBigEndian16(QByteArray &packet, int at, quint16 value)
{
    packet[at] = char(value >> 8);
    packet[at + 1] = char(value & 0xFF);
}

quint16 bigEndian16(const quint8 *bytes)
{
    return quint16(bytes[0] << 8 | bytes[1]);
}

} // namespace

// The low 16 bits of the process id tell this program's echoes from those of others on a raw
// socket: process 70000 uses 4464.
IcmpEchoClient::IcmpEchoClient(QObject *parent)
    : EchoClient(parent)
    , m_identifier(quint16(QCoreApplication::applicationPid() & 0xFFFF))
{
}

IcmpEchoClient::~IcmpEchoClient()
{
    // The notifier watches the socket, so it has to go before the socket is closed.
    delete m_notifier;
    if (m_socket >= 0)
        closeSocket(m_socket);
}

// Opens the socket once; later calls return at once. On failure m_socket stays negative, so the
// next request tries again.
bool IcmpEchoClient::openSocket(QString *error)
{
    if (m_socket >= 0)
        return true;
    // The datagram socket first: the system fills in the identifier and hands this
    // socket only the replies meant for it.
    m_socket = openIcmpSocket(SOCK_DGRAM);
    m_raw = false;
    if (m_socket < 0) {
        // Saved now, because the second attempt may overwrite errno and the message names both
        // reasons.
        const int datagramError = lastSocketError();
        m_socket = openIcmpSocket(SOCK_RAW);
        m_raw = true;
        if (m_socket < 0) {
            const int rawError = lastSocketError();
            *error = QStringLiteral("this system allows this user no ICMP socket (datagram socket: %1; raw "
                                    "socket: %2). Allow it echo sockets (on Linux: sysctl "
                                    "net.ipv4.ping_group_range) or run the program with the right to "
                                    "open raw sockets")
                         .arg(systemError(datagramError), systemError(rawError));
            return false;
        }
    }
    // readReplies() reads until nothing is left, so on a blocking socket its last read would hang
    // the event loop.
    makeNonBlocking(m_socket);
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcmpEchoClient::readReplies);
    return true;
}

EchoClient::Sent IcmpEchoClient::sendRequest(const QString &host, const QByteArray &data, QString *error)
{
    const std::optional<quint32> destination = parseAddress(host);
    if (!destination) {
        *error = QStringLiteral("\"%1\" is not an IPv4 address").arg(host);
        return Sent::NoAddress;
    }
    if (!openSocket(error))
        return Sent::Refused;
    // The destination and sequence are what readReplies() compares against, so they are set before
    // the packet goes out.
    m_destination = *destination;
    ++m_sequence;

    // Header layout: type at 0, code at 1 (left 0), checksum at 2, identifier at 4, sequence at 6,
    // with the data from 8 on.
    QByteArray packet(IcmpHeaderSize, '\0');
    packet[0] = char(EchoRequest);
    putBigEndian16(packet, 4, m_identifier);
    putBigEndian16(packet, 6, m_sequence);
    packet += data;
    // Computed last, over the whole packet with the checksum field still zero, as ICMP requires.
    putBigEndian16(packet, 2, internetChecksum(packet));

    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = m_destination;
    const auto sent = ::sendto(m_socket, packet.constData(), int(packet.size()), 0,
                               reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent != packet.size()) {
        *error = QStringLiteral("cannot send to %1: %2. Check the network connection and the address")
                     .arg(host, systemError(lastSocketError()));
        return Sent::Refused;
    }
    return Sent::Yes;
}

// Reads everything that is waiting in one go and skips what does not belong to the latest request.
void IcmpEchoClient::readReplies()
{
    char packet[MaxPacket];
    const auto *buffer = reinterpret_cast<const quint8 *>(packet);
    for (;;) {
        sockaddr_in from {};
        socklen_t fromSize = sizeof from;
        const auto received
            = ::recvfrom(m_socket, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (received < 0)
            return; // nothing more waiting, or an error report the next send will meet
        const quint8 *icmp = buffer;
        qsizetype size = received;
        // A raw socket hands over the IP header too; it sees every ICMP message of
        // the host, so only the reply to this client's latest request counts.
        if (m_raw) {
            // The low four bits of the first byte give the IP header length in 32-bit words: 0x45
            // means 5 * 4 = 20 bytes, so a usable packet has at least 28.
            const int headerSize = (buffer[0] & 0x0F) * 4;
            if (size < headerSize + IcmpHeaderSize)
                continue;
            icmp += headerSize;
            size -= headerSize;
        }
        if (size < IcmpHeaderSize || icmp[0] != EchoReply || from.sin_addr.s_addr != m_destination)
            continue;
        // The identifier is compared on a raw socket only; on a datagram socket the system has put
        // in its own, which need not match m_identifier.
        if (bigEndian16(icmp + 6) != m_sequence || (m_raw && bigEndian16(icmp + 4) != m_identifier))
            continue;
        // Just the data bytes are counted: a 32-byte ICMP message reports 24.
        Q_EMIT replied(int(size - IcmpHeaderSize));
    }
}

#endif

} // namespace Tessaly
