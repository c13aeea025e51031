#pragma once

#include "tessaly/options/HttpTextSource.h"

#include <QObject>

#include <chrono>

namespace Tessaly {

// Fetches texts with one HTTP/1.0 GET over a socket of its own, on the calling
// thread: bounded by one deadline and in size (headers and body), so a slow or
// talkative server can neither hold the check (or the program's exit) up nor fill
// memory. It names the program as its user agent, asks for the answer unencoded
// and follows no redirect: an answer with a 3xx status is a failure. https is
// spoken over TLS with the system's certificates.
class NetworkTextSource final : public QObject, public HttpTextSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkTextSource)

public:
    struct Limits
    {
        std::chrono::milliseconds timeout {10'000};
        qint64 maximumBytes = 4096;
        // Status line and header lines together.
        qint64 maximumHeaderBytes = 16384;
    };

    explicit NetworkTextSource(QObject *parent = nullptr);
    explicit NetworkTextSource(Limits limits, QObject *parent = nullptr);

    void get(const QUrl &url, QObject *context, std::function<void(const HttpTextAnswer &)> done) override;

private:
    Limits m_limits;
};

} // namespace Tessaly
