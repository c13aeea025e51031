/*
 * Decides whether a host answers by sending echo requests one after another through an EchoClient.
 * Each request is closed by the client's reply or by the request timer; both paths meet in
 * requestDone(), which counts successes, then ends the check or queues the next request. The
 * waiting flag lets just one of the two close a request.
 */
#include "tessaly/update/EchoCheck.h"

#include "tessaly/update/EchoClient.h"

#include <QDebug>

namespace Tessaly {

EchoCheck::EchoCheck(EchoClient &client, EchoTimings timings, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_timings(timings)
{
    m_requestTimeout.setSingleShot(true);
    connect(&m_requestTimeout, &QTimer::timeout, this, [this] {
        // The client's time-out: a reply without data.
        m_pingRes = ReplyWithoutData;
        requestDone();
    });
    connect(&m_client, &EchoClient::replied, this, &EchoCheck::PingReply);
}

void EchoCheck::start(const QString &host)
{
    if (m_running)
        return;
    m_running = true;
    m_host = host;
    m_errorText.clear();
    m_pingRes = NoReplyYet;
    m_successes = 0;
    m_sinceStart.start();
    sendRequest();
}

void EchoCheck::sendRequest()
{
    const EchoClient::Sent sent = m_client.sendRequest(m_host, RequestData.toByteArray(), &m_errorText);
    if (sent != EchoClient::Sent::Yes) {
        qWarning().noquote() << "Echo check of" << m_host << "failed:" << m_errorText;
        finish(sent == EchoClient::Sent::NoAddress ? Outcome::NoAddress : Outcome::NotSent);
        return;
    }
    m_waiting = true;
    m_requestTimeout.start(m_timings.requestTimeout);
}

void EchoCheck::PingReply(int bytesReceived)
{
    // A reply that comes after its request has timed out is dropped here, so no request is counted
    // twice.
    if (!m_waiting)
        return;
    m_pingRes = bytesReceived > 0 ? ReplyWithData : ReplyWithoutData;
    requestDone();
}

void EchoCheck::requestDone()
{
    m_waiting = false;
    m_requestTimeout.stop();
    if (m_pingRes == ReplyWithData)
        ++m_successes;
    // Once time is up the latest reply alone decides, even with a single success. A silent host at
    // 400 ms a request is given up after about the 13th, as 12 * 400 = 4800 is not over 5000.
    if (m_successes >= SuccessesNeeded || std::chrono::milliseconds(m_sinceStart.elapsed()) > m_timings.totalTime) {
        finish(m_pingRes == ReplyWithData ? Outcome::Answered : Outcome::NoAnswer);
        return;
    }
    // The next request goes out from the event loop, so that a client that answers
    // at once does not nest one request inside the other.
    QTimer::singleShot(0, this, [this] {
        if (m_running)
            sendRequest();
    });
}

void EchoCheck::finish(Outcome outcome)
{
    // The state is settled before the signal, so a slot can read outcome() or start the next
    // check.
    m_outcome = outcome;
    m_running = false;
    m_waiting = false;
    m_requestTimeout.stop();
    Q_EMIT finished(outcome == Outcome::Answered);
}

} // namespace Tessaly
