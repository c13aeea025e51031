#pragma once

#include "tessaly/options/HttpTextSource.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <chrono>

namespace Tessaly {

// Fetches texts with Qt Network: one GET, bounded by one deadline and in size, so a
// slow or talkative server can neither hold the check up nor fill memory. It names
// the program as its user agent, asks for the answer unencoded and follows no
// redirect: an answer with a 3xx status is a failure.
class NetworkTextSource final : public QObject, public HttpTextSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkTextSource)

public:
    struct Limits
    {
        std::chrono::milliseconds timeout {10'000};
        qint64 maximumBytes = 4096;
    };

    explicit NetworkTextSource(QObject *parent = nullptr);
    explicit NetworkTextSource(Limits limits, QObject *parent = nullptr);

    void get(const QUrl &url, QObject *context, std::function<void(const HttpTextAnswer &)> done) override;

private:
    Limits m_limits;
    QNetworkAccessManager m_manager;
};

} // namespace Tessaly
