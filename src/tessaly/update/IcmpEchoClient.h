#pragma once

#include "tessaly/update/EchoClient.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace Tessaly {

// The system's ICMP echo. On POSIX systems an ICMP datagram socket, which needs no
// privileges where the system allows it (Linux: net.ipv4.ping_group_range), with a
// raw socket as the fallback; on Windows the system's echo service (IcmpSendEcho2),
// which needs no administrator rights.
class IcmpEchoClient final : public EchoClient
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IcmpEchoClient)

public:
    explicit IcmpEchoClient(QObject *parent = nullptr);
    ~IcmpEchoClient() override;

    Sent sendRequest(const QString &host, const QByteArray &data, QString *error) override;

    // A dotted IPv4 address of four decimal numbers 0..255, in network byte order;
    // nothing for any other text. Leading zeros are decimal, never octal.
    static std::optional<quint32> parseAddress(const QString &host);

private:
#ifdef Q_OS_WIN
    struct Request;
    void requestDone(Request *done);

    void *m_icmp = nullptr; // the echo service's HANDLE
    // Sent and not yet answered or timed out.
    std::vector<std::unique_ptr<Request>> m_requests;
#else
    bool openSocket(QString *error);
    void readReplies();

    qintptr m_socket = -1;
    bool m_raw = false;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_destination = 0;
    quint16 m_identifier = 0;
#endif
    quint16 m_sequence = 0;
};

} // namespace Tessaly
