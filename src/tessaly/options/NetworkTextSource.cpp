#include "tessaly/options/NetworkTextSource.h"

#include "tessaly/common/PrintableText.h"
#include "tessaly/common/ProductIdentity.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace Tessaly {

namespace {

constexpr QByteArrayView AcceptedTypes = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// The most of a server's reason phrase that a message quotes.
constexpr qsizetype QuotedReasonLength = 64;

// What one request gathers until it ends, whichever way came first: the answer, a
// failure, or the deadline.
struct PendingRequest
{
    QByteArray body;
    QString failure;
    bool finished = false;
    QPointer<QObject> receiver;
    std::function<void(const HttpTextAnswer &)> done;

    // Hands the outcome over once; whatever the reply does later is ignored.
    void finish()
    {
        if (finished)
            return;
        finished = true;
        if (!receiver)
            return;
        if (failure.isEmpty())
            done({QString::fromUtf8(body), QString()});
        else
            done({QString(), failure});
    }
};

QString timeLimitText(std::chrono::milliseconds limit)
{
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    const qint64 milliseconds = limit.count();
    return seconds * 1000 == milliseconds ? QString(QString::number(seconds) + u" s")
                                          : QString(QString::number(milliseconds) + u" ms");
}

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
    QNetworkRequest request(url);
    request.setRawHeader("Accept", AcceptedTypes.toByteArray());
    request.setRawHeader(
        "User-Agent",
        QString(u"Tessaly/" + ProductIdentity::SoftwareVersion + u" (" + ProductIdentity::SoftwareCode + u')')
            .toLatin1());
    // A version text is a few bytes: nothing to gain from compression, and naming the
    // encoding ourselves keeps Qt from unpacking whatever a server sends.
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect could lead anywhere (another host, a private address, a loop); the
    // service answers at its own address or not at all.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // No cookies go out or come back: the service needs none.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = m_manager.get(request);
    auto pending = std::make_shared<PendingRequest>();
    pending->receiver = context;
    pending->done = std::move(done);

    // One deadline for the whole request, from connecting to the last byte: when it
    // passes the caller hears at once, however busy the reply still is.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, pending, url, timeLimit = timeLimitText(m_limits.timeout)] {
        pending->failure = u"No answer from " + url.toString() + u" within " + timeLimit;
        pending->finish();
        reply->abort();
    });
    deadline->start(m_limits.timeout);

    // Reads what has arrived, never more than one byte past the limit.
    const qint64 maximumBytes = m_limits.maximumBytes;
    const auto take = [reply, pending, url, maximumBytes] {
        if (pending->finished || !pending->failure.isEmpty())
            return;
        pending->body += reply->read(maximumBytes + 1 - pending->body.size());
        if (pending->body.size() > maximumBytes) {
            pending->failure = u"The answer from " + url.toString() + u" is longer than "
                + QString::number(maximumBytes) + u" bytes";
            pending->finish();
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);

    connect(reply, &QNetworkReply::finished, this, [reply, pending, take, url] {
        reply->deleteLater();
        if (pending->finished)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (status >= 300) {
            // The reason phrase is the server's text: quoted short and printable.
            const QString reason
                = printableText(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                      .left(QuotedReasonLength);
            pending->failure = url.toString() + u" answered with status " + QString::number(status) + u' ' + reason;
            if (status < 400)
                pending->failure += u" (redirects are not followed)";
        } else if (reply->error() != QNetworkReply::NoError) {
            pending->failure = reply->errorString();
        } else if (!encoding.isEmpty() && encoding != "identity") {
            pending->failure = url.toString() + u" answered in an encoding that was not asked for";
        } else {
            take();
        }
        pending->finish();
    });
}

} // namespace Tessaly
