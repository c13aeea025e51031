/*
 * Stands in for the network: a test sets behaviour, hands the client to the code that sends, and
 * afterwards reads from hosts and data what was sent.
 */
#pragma once

#include "tessaly/update/EchoClient.h"

#include <QList>
#include <QTimer>

// An echo client that answers as told, from the event loop as a real one does.
class FakeEchoClient final : public Tessaly::EchoClient
{
public:
    enum class Behaviour { Answer, AnswerWithoutData, Silent, Unresolvable, NoSocket };

    Behaviour behaviour = Behaviour::Answer;
    QList<QString> hosts;
    QList<QByteArray> data;

    Sent sendRequest(const QString &host, const QByteArray &bytes, QString *error) override
    {
        if (behaviour == Behaviour::Unresolvable) {
            *error = QStringLiteral("no such host");
            return Sent::NoAddress;
        }
        if (behaviour == Behaviour::NoSocket) {
            *error = QStringLiteral("this system allows this user no ICMP socket");
            return Sent::Refused;
        }
        // Requests turned down above are not recorded; the two lists grow together, entry for
        // entry.
        hosts.append(host);
        data.append(bytes);
        if (behaviour != Behaviour::Silent) {
            const int received = behaviour == Behaviour::Answer ? int(bytes.size()) : 0;
            // The zero timer lets sendRequest return before replied is emitted. With this as
            // context, a destroyed client emits nothing.
            QTimer::singleShot(0, this, [this, received] { Q_EMIT replied(received); });
        }
        return Sent::Yes;
    }
};
