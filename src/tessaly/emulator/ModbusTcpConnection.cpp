/*
 * Serves one socket without blocking, driven by two notifiers and an optional idle timer.
 * readable() appends to m_received, serve() answers the complete requests in it into m_answers,
 * and send() hands those to the system and leaves the rest in m_unsent for writable(). The size of
 * m_unsent decides whether reading goes on. Socket errors, a bad header, the peer's close and the
 * time-out meet in end(), which emits closed(); the descriptor itself is closed in the destructor.
 */
#include "tessaly/emulator/ModbusTcpConnection.h"

#include "tessaly/emulator/ModbusRequestHandler.h"
#include "tessaly/emulator/ModbusTcpFraming.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace Tessaly {

namespace {

// Read at once at most: a few dozen requests.
constexpr qsizetype ReadChunk = 16 * 1024;

} // namespace

ModbusTcpConnection::ModbusTcpConnection(int descriptor, ModbusRequestHandler &handler, qint64 maxUnsent,
                                         quint32 inactivityMs, QObject *parent)
    : QObject(parent)
    , m_descriptor(descriptor)
    , m_handler(handler)
    , m_maxUnsent(maxUnsent)
    , m_read(descriptor, QSocketNotifier::Read)
    , m_write(descriptor, QSocketNotifier::Write)
{
    // A socket with room to send would trigger this notifier over and over, so it is on only while
    // m_unsent holds bytes.
    m_write.setEnabled(false);
    connect(&m_read, &QSocketNotifier::activated, this, &ModbusTcpConnection::readable);
    connect(&m_write, &QSocketNotifier::activated, this, &ModbusTcpConnection::writable);
    if (inactivityMs > 0) {
        m_idle.setSingleShot(true);
        m_idle.setInterval(std::chrono::milliseconds(inactivityMs));
        connect(&m_idle, &QTimer::timeout, this, &ModbusTcpConnection::end);
        m_idle.start();
    }
}

ModbusTcpConnection::~ModbusTcpConnection()
{
    // The notifiers are members and outlive this body, so they are switched off before their
    // descriptor is closed.
    m_read.setEnabled(false);
    m_write.setEnabled(false);
    ::close(m_descriptor);
}

void ModbusTcpConnection::readable()
{
    // What waits unanswered stays below two chunks: more is read only as it is answered.
    if (m_received.size() < ReadChunk) {
        const qsizetype kept = m_received.size();
        m_received.resize(kept + ReadChunk);
        const ssize_t got = ::recv(m_descriptor, m_received.data() + kept, std::size_t(ReadChunk), 0);
        m_received.resize(kept + std::max<ssize_t>(got, 0));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            end();
            return;
        }
    }
    serve();
}

void ModbusTcpConnection::serve()
{
    m_answers.resize(0); // keeps the room
    qsizetype at = 0;
    bool answered = false;
    // Checked before each request, so the last answer may carry the total past the bound.
    while (m_unsent.size() + m_answers.size() <= m_maxUnsent) {
        const QByteArrayView rest = QByteArrayView(m_received).sliced(at);
        const ModbusTcpFraming::Next next = ModbusTcpFraming::next(rest);
        if (next.status == ModbusTcpFraming::Status::Bad) {
            end();
            return;
        }
        if (next.status == ModbusTcpFraming::Status::NeedMore)
            break;
        // The view points into m_received, which therefore stays unchanged until the loop is over.
        const QByteArrayView request = rest.first(next.size);
        const qsizetype start = ModbusTcpFraming::beginAnswer(m_answers, request);
        m_handler.processInto(m_answers, request.sliced(ModbusTcpFraming::HeaderSize));
        ModbusTcpFraming::finishAnswer(m_answers, start);
        at += next.size;
        answered = true;
    }
    m_received.remove(0, at);
    // An interval of 0 means that no time-out was set. Only answered requests restart the timer;
    // bytes of an incomplete one do not.
    if (answered && m_idle.interval() > 0)
        m_idle.start();
    // After a failed send the connection has ended, and going on would switch reading back on.
    if (!m_answers.isEmpty() && !send(m_answers))
        return;
    // Unsent answers past the bound: nothing more is read until they are sent.
    m_read.setEnabled(m_unsent.size() <= m_maxUnsent);
}

bool ModbusTcpConnection::send(QByteArrayView bytes)
{
    // Earlier answers still wait, so new ones queue behind them to keep the order.
    if (!m_unsent.isEmpty()) {
        m_unsent += bytes;
        return true;
    }
    const ssize_t sent = ::send(m_descriptor, bytes.data(), std::size_t(bytes.size()), MSG_NOSIGNAL);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        end();
        return false;
    }
    const qsizetype done = std::max<qsizetype>(sent, 0);
    if (done < bytes.size()) {
        m_unsent = bytes.sliced(done).toByteArray();
        m_write.setEnabled(true);
    }
    return true;
}

// Sends what waits and resumes reading only at half the bound, so that reading does not flip on
// and off around it: with a bound of 1000 bytes it stops above 1000 and resumes at 500 or less.
void ModbusTcpConnection::writable()
{
    const ssize_t sent = ::send(m_descriptor, m_unsent.constData(), std::size_t(m_unsent.size()), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            end();
        return;
    }
    m_unsent.remove(0, sent);
    if (m_unsent.isEmpty())
        m_write.setEnabled(false);
    // What came while the connection was not read may hold whole requests.
    if (m_unsent.size() <= m_maxUnsent / 2 && !m_read.isEnabled())
        serve();
}

// May be reached more than once; only the first call emits closed().
void ModbusTcpConnection::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_read.setEnabled(false);
    m_write.setEnabled(false);
    m_idle.stop();
    Q_EMIT closed();
}

} // namespace Tessaly
