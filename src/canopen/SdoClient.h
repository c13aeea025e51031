#pragma once

#include "canopen/CanFrameCodec.h"

#include <functional>
#include <optional>

namespace CanOpen {

// The expedited SDO client: one transfer at a time, ended by the server's
// answer, its abort or the time-out (after which the client aborts the transfer
// on the bus, as CANopen asks). It keeps no timer: the owner hands it the time
// with each call (microseconds on any monotonic clock), every received frame to
// handleFrame() and calls poll() at deadline(). Frames go out through the
// function given.
class SdoClient final
{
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
        QByteArray data; // what an upload read, as the server sent it
        quint32 abortCode = 0; // the server's, CanFrameCodec::AbortTimeout or AbortLengthMismatch
    };

    SdoClient(Send send, qint64 timeoutUs);

    bool busy() const { return m_current.has_value(); }
    // When the transfer in progress times out; nothing while idle.
    std::optional<qint64> deadline() const;
    // Starts a transfer; the client must not be busy.
    void start(const Transfer &transfer, qint64 nowUs);
    // The transfer's result when the frame was the answer that ends it.
    std::optional<Result> handleFrame(const QCanBusFrame &frame);
    // The time-out's result once the deadline has passed.
    std::optional<Result> poll(qint64 nowUs);

private:
    Result finish(Result result);

    Send m_send;
    qint64 m_timeoutUs;
    qint64 m_deadline = 0;
    std::optional<Transfer> m_current;
};

} // namespace CanOpen
