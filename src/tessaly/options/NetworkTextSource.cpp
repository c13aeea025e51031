#include "tessaly/options/NetworkTextSource.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace Tessaly {

namespace {

constexpr QByteArrayView AcceptedTypes = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// What one request gathers until it ends, whichever way.
struct PendingRequest
{
    QByteArray body;
    QString failure;
    bool finished = false;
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
    QNetworkRequest request(url);
    request.setRawHeader("Accept", AcceptedTypes.toByteArray());
    // No cookies go out or come back: the service needs none.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = m_manager.get(request);
    auto pending = std::make_shared<PendingRequest>();
    auto *timeout = new QTimer(reply);
    timeout->setSingleShot(true);
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(m_limits.timeout).count();
    const qint64 milliseconds = m_limits.timeout.count();
    const QString timeLimit = seconds * 1000 == milliseconds ? QString(QString::number(seconds) + u" s")
                                                             : QString(QString::number(milliseconds) + u" ms");
    connect(timeout, &QTimer::timeout, reply, [reply, pending, url, timeLimit] {
        pending->failure = u"No answer from " + url.toString() + u" within " + timeLimit;
        reply->abort();
    });
    timeout->start(m_limits.timeout);

    // Reads what has arrived, never more than one byte past the limit.
    const qint64 maximumBytes = m_limits.maximumBytes;
    const auto take = [reply, pending, url, maximumBytes] {
        if (!pending->failure.isEmpty())
            return;
        pending->body += reply->read(maximumBytes + 1 - pending->body.size());
        if (pending->body.size() > maximumBytes) {
            pending->failure = u"The answer from " + url.toString() + u" is longer than "
                + QString::number(maximumBytes) + u" bytes";
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);

    QPointer<QObject> receiver(context);
    connect(reply, &QNetworkReply::finished, this, [reply, pending, take, receiver, done = std::move(done), url] {
        reply->deleteLater();
        if (pending->finished)
            return;
        pending->finished = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (pending->failure.isEmpty() && status >= 300) {
            pending->failure = url.toString() + u" answered with status " + QString::number(status) + u' '
                + reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        } else if (pending->failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
            pending->failure = reply->errorString();
        } else {
            take();
        }
        if (!receiver)
            return;
        if (pending->failure.isEmpty())
            done({QString::fromUtf8(pending->body), QString()});
        else
            done({QString(), pending->failure});
    });
}

} // namespace Tessaly
