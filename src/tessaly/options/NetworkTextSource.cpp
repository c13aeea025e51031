#include "tessaly/options/NetworkTextSource.h"

#include "tessaly/common/PrintableText.h"
#include "tessaly/common/ProductIdentity.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace Tessaly {

namespace {

constexpr QByteArrayView AcceptedTypes = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// The most of a server's reason phrase that a message quotes.
constexpr qsizetype QuotedReasonLength = 64;

QString timeLimitText(std::chrono::milliseconds limit)
{
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    const qint64 milliseconds = limit.count();
    return seconds * 1000 == milliseconds ? QString(QString::number(seconds) + u" s")
                                          : QString(QString::number(milliseconds) + u" ms");
}

QByteArray requestHead(const QUrl &url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    const QByteArray agent
        = QString(u"Tessaly/" + ProductIdentity::SoftwareVersion + u" (" + ProductIdentity::SoftwareCode + u')')
              .toLatin1();
    // No cookies go out: the service needs none. A version text is a few bytes, so
    // the answer is asked for as it stands, not compressed.
    return "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\nUser-Agent: " + agent
        + "\r\nAccept: " + AcceptedTypes.toByteArray() + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

// One request from connecting to its end, whichever way came first: the answer, a
// failure, or the deadline.
class Exchange final
{
public:
    Exchange(const QUrl &url, const NetworkTextSource::Limits &limits, QObject *context,
             std::function<void(const HttpTextAnswer &)> done)
        : m_shownUrl(url.toString(QUrl::RemoveUserInfo))
        , m_limits(limits)
        , m_receiver(context)
        , m_done(std::move(done))
    {
    }

    // Takes what has arrived; the exchange may end on it.
    void take(QByteArray bytes)
    {
        if (m_finished)
            return;
        if (!m_headComplete) {
            m_head += bytes;
            // The head ends with an empty line; some servers end their lines with LF alone.
            qsizetype end = m_head.indexOf("\r\n\r\n");
            qsizetype separator = 4;
            if (const qsizetype bare = m_head.indexOf("\n\n"); bare >= 0 && (end < 0 || bare < end)) {
                end = bare;
                separator = 2;
            }
            if (end < 0 || end > m_limits.maximumHeaderBytes) {
                if (m_head.size() > m_limits.maximumHeaderBytes)
                    fail(u"The answer from " + m_shownUrl + u" has headers longer than "
                         + QString::number(m_limits.maximumHeaderBytes) + u" bytes");
                return;
            }
            bytes = m_head.mid(end + separator);
            m_head.truncate(end);
            m_headComplete = true;
            if (!readHead())
                return;
        }
        m_body += bytes;
        if (m_body.size() > m_limits.maximumBytes)
            fail(u"The answer from " + m_shownUrl + u" is longer than " + QString::number(m_limits.maximumBytes)
                 + u" bytes");
        else if (m_contentLength >= 0 && m_body.size() >= m_contentLength)
            end();
    }

    // The answer is complete: the server closed the connection (an HTTP/1.0
    // answer ends so), or the body reached its Content-Length.
    void end()
    {
        if (m_finished)
            return;
        if (!m_headComplete) {
            fail(m_shownUrl + u" closed the connection without an answer");
            return;
        }
        if (m_contentLength >= 0 && m_body.size() < m_contentLength) {
            fail(m_shownUrl + u" closed the connection before the whole answer");
            return;
        }
        if (m_contentLength >= 0)
            m_body.truncate(m_contentLength);
        finish({QString::fromUtf8(m_body), QString()});
    }

    void fail(const QString &failure) { finish({QString(), failure}); }
    bool finished() const { return m_finished; }

private:
    // The status line and the headers; false when they end the exchange.
    bool readHead()
    {
        const QList<QByteArray> lines = m_head.split('\n');
        const QList<QByteArray> status = lines.constFirst().trimmed().split(' ');
        bool number = false;
        const int code = status.value(1).toInt(&number);
        if (!status.constFirst().startsWith("HTTP/1.") || !number) {
            fail(m_shownUrl + u" did not answer in HTTP");
            return false;
        }
        if (code < 200 || code >= 300) {
            // The reason phrase is the server's text: quoted short and printable.
            const QByteArray reason = status.mid(2).join(' ');
            QString failure = m_shownUrl + u" answered with status " + QString::number(code) + u' '
                + printableText(QString::fromLatin1(reason)).left(QuotedReasonLength);
            if (code >= 300 && code < 400)
                failure += u" (redirects are not followed)";
            fail(failure);
            return false;
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed().toLower();
            if ((name == "content-encoding" || name == "transfer-encoding") && value != "identity") {
                fail(m_shownUrl + u" answered in an encoding that was not asked for");
                return false;
            }
            if (name == "content-length") {
                bool valid = false;
                m_contentLength = value.toLongLong(&valid);
                if (!valid || m_contentLength < 0)
                    m_contentLength = -1;
            }
        }
        return true;
    }

    void finish(const HttpTextAnswer &answer)
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_receiver)
            m_done(answer);
    }

    // Messages name the address without a password that it might carry.
    QString m_shownUrl;
    NetworkTextSource::Limits m_limits;
    QPointer<QObject> m_receiver;
    std::function<void(const HttpTextAnswer &)> m_done;
    QByteArray m_head;
    QByteArray m_body;
    bool m_headComplete = false;
    qint64 m_contentLength = -1;
    bool m_finished = false;
};

} // namespace

NetworkTextSource::NetworkTextSource(QObject *parent)
    : NetworkTextSource(Limits(), parent)
{
}

NetworkTextSource::NetworkTextSource(Limits limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
{
}

void NetworkTextSource::get(const QUrl &url, QObject *context, std::function<void(const HttpTextAnswer &)> done)
{
    const bool secure = url.scheme() == u"https";
    QTcpSocket *socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    // Read as it arrives, so a fast server cannot pile up more than this unread.
    socket->setReadBufferSize(64 * 1024);
    auto exchange = std::make_shared<Exchange>(url, m_limits, context, std::move(done));
    // Whatever ended the exchange, the socket goes; nothing it does later counts.
    const auto close = [socket, exchange] {
        if (exchange->finished() && socket->property("closing").isNull()) {
            socket->setProperty("closing", true);
            socket->abort();
            socket->deleteLater();
        }
    };

    // One deadline for the whole request, from looking up the host to the last byte.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [exchange, close, url, timeLimit = timeLimitText(m_limits.timeout)] {
        exchange->fail(u"No answer from " + url.toString(QUrl::RemoveUserInfo) + u" within " + timeLimit);
        close();
    });
    deadline->start(m_limits.timeout);

    const auto send = [socket, head = requestHead(url)] { socket->write(head); };
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        connect(tls, &QSslSocket::encrypted, socket, send);
    else
        connect(socket, &QTcpSocket::connected, socket, send);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, exchange, close] {
        exchange->take(socket->readAll());
        close();
    });
    connect(socket, &QTcpSocket::disconnected, socket, [socket, exchange, close] {
        // Also emitted when close() aborts the socket; the exchange has ended then.
        if (exchange->finished())
            return;
        if (socket->isReadable())
            exchange->take(socket->readAll());
        exchange->end();
        close();
    });
    connect(socket, &QTcpSocket::errorOccurred, socket, [socket, exchange, close](QAbstractSocket::SocketError error) {
        // An HTTP/1.0 server ends its answer by closing; that is no failure.
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        exchange->fail(socket->errorString());
        close();
    });

    // Started from the event loop: a connection refused at once (Windows' sockets under
    // wine refuse within connectToHost) would otherwise answer before get() returned.
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    QTimer::singleShot(0, socket, [socket, host = url.host(), port] {
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            tls->connectToHostEncrypted(host, port);
        else
            socket->connectToHost(host, port);
    });
}

} // namespace Tessaly
