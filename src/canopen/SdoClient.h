#pragma once

#include "canopen/CanFrameCodec.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace CanOpen {

// The expedited SDO client: one transfer at a time, ended by the server's
// answer, its abort or the time-out (after which the client aborts the transfer
// on the bus, as CANopen asks). Frames go out through the function given; the
// owner hands every received frame to handleFrame().
class SdoClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SdoClient)

public:
    using Send = std::function<void(const QCanBusFrame &)>;

    struct Transfer
    {
        quint8 node = 0;
        quint16 index = 0;
        quint8 subindex = 0;
        bool upload = true;
        QByteArray data; // what a download writes, 1 to 4 bytes
        int tag = 0; // the owner's mark, handed back with the result
    };

    struct Result
    {
        Transfer transfer;
        bool ok = false;
        QByteArray data; // what an upload read
        quint32 abortCode = 0; // the server's or CanFrameCodec::AbortTimeout
    };

    SdoClient(Send send, int timeoutMs, QObject *parent = nullptr);

    bool busy() const { return m_current.has_value(); }
    // Starts a transfer; the client must not be busy.
    void start(const Transfer &transfer);
    // True when the frame was the answer to the transfer in progress.
    bool handleFrame(const QCanBusFrame &frame);

Q_SIGNALS:
    void finished(const CanOpen::SdoClient::Result &result);

private:
    void finish(Result result);
    void timedOut();

    Send m_send;
    QTimer m_timer;
    std::optional<Transfer> m_current;
};

} // namespace CanOpen
