#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace Tessaly {

// Sends ICMP echo requests and reports the replies. The host is the text the user
// typed, handed over as data: a client takes only a dotted IPv4 address and never
// asks a name service. Tests replace the client with a fake.
class EchoClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EchoClient)

public:
    using QObject::QObject;
    ~EchoClient() override = default;

    enum class Sent {
        Yes,
        // The host is no address this client can send to.
        NoAddress,
        // The system refused: no ICMP socket is allowed, the network is unreachable.
        Refused,
    };

    // Sends one request carrying data. When it could not be sent, *error says why
    // and, where the system refused, what the user can do about it. A new request
    // makes replies to earlier ones stale: they are not reported.
    virtual Sent sendRequest(const QString &host, const QByteArray &data, QString *error) = 0;

Q_SIGNALS:
    // The reply to the latest request, with the number of data bytes it carried.
    void replied(int bytesReceived);
};

} // namespace Tessaly
