#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace Tessaly {

class EchoClient;

// How long the echo check waits for each reply, and in all.
struct EchoTimings
{
    std::chrono::milliseconds requestTimeout {400};
    std::chrono::milliseconds totalTime {5000};
};

// Send_Ping: checks that a device answers echo requests before an update over
// Ethernet. One request at a time, each waiting for its reply at most the request
// time-out; the check succeeds after two answered requests and gives up once the
// whole time has passed. It runs on the event loop, so windows keep working.
class EchoCheck final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EchoCheck)

public:
    // What each request carries.
    static constexpr QByteArrayView RequestData = "abcdefghijklmnopqrstuvwa";

    static constexpr int SuccessesNeeded = 2;

    // ping_res values.
    enum Result { NoReplyYet = 0, ReplyWithData = 1, ReplyWithoutData = 2 };

    // How the last check ended.
    enum class Outcome {
        Answered,
        // The requests went out; the latest reply carried no data or none came.
        NoAnswer,
        // The host is no address.
        NoAddress,
        // The system would not send a request; errorText() tells why.
        NotSent,
    };

    explicit EchoCheck(EchoClient &client, EchoTimings timings = {}, QObject *parent = nullptr);

    // Starts the check of host; finished() tells the outcome.
    void start(const QString &host);
    bool isRunning() const { return m_running; }

    // The outcome of the latest reply (a request that timed out counts as a reply
    // without data). Left as it was when a request could not be sent.
    int ping_res() const { return m_pingRes; }
    Outcome outcome() const { return m_outcome; }
    // Why the last check failed without a reply, when a request could not be sent.
    const QString &errorText() const { return m_errorText; }

Q_SIGNALS:
    void finished(bool answered);

private:
    void sendRequest();
    void PingReply(int bytesReceived);
    void requestDone();
    void finish(Outcome outcome);

    EchoClient &m_client;
    EchoTimings m_timings;
    QTimer m_requestTimeout;
    QElapsedTimer m_sinceStart;
    QString m_host;
    QString m_errorText;
    Outcome m_outcome = Outcome::NoAnswer;
    int m_pingRes = NoReplyYet;
    int m_successes = 0;
    bool m_running = false;
    bool m_waiting = false;
};

} // namespace Tessaly
