/*
 * Runs one SDO transfer at a time as a small state machine whose state is m_current: set means
 * busy, empty means idle. start() sends the request and sets the deadline; then either
 * handleFrame() sees the matching answer or poll() finds the deadline reached, and both leave
 * through finish(), which makes the client idle again. Failures come back as a Result with ok
 * false and an abort code.
 */
#include "canopen/SdoClient.h"

namespace CanOpen {

SdoClient::SdoClient(Send send, qint64 timeoutUs)
    : m_send(std::move(send))
    , m_timeoutUs(std::max<qint64>(1, timeoutUs))
{
}

std::optional<qint64> SdoClient::deadline() const
{
    if (!m_current)
        return std::nullopt;
    return m_deadline;
}

void SdoClient::start(const Transfer &transfer, qint64 nowUs)
{
    Q_ASSERT(!busy());
    // Transfer and deadline are set before sending, so a send function that delivers the answer at
    // once finds them in place.
    m_current = transfer;
    m_deadline = nowUs + m_timeoutUs;
    SdoMessage request;
    request.kind = transfer.upload ? SdoMessage::Kind::UploadRequest : SdoMessage::Kind::DownloadRequest;
    request.node = transfer.node;
    request.index = transfer.index;
    request.subindex = transfer.subindex;
    // sdo() puts the data into a download request and ignores it for an upload.
    request.data = transfer.data;
    m_send(CanFrameCodec::sdo(request));
}

std::optional<SdoClient::Result> SdoClient::handleFrame(const QCanBusFrame &frame)
{
    if (!m_current)
        return std::nullopt;
    // An answer has to match node, index and subindex; other traffic leaves the transfer running
    // and does not extend its deadline.
    const std::optional<SdoMessage> answer = CanFrameCodec::readSdo(frame);
    if (!answer || !answer->fromServer || answer->node != m_current->node || answer->index != m_current->index
        || answer->subindex != m_current->subindex)
        return std::nullopt;

    using Kind = SdoMessage::Kind;
    Result result {*m_current, false, {}, 0};
    switch (answer->kind) {
    case Kind::Abort:
        result.abortCode = answer->abortCode;
        break;
    case Kind::UploadResponse:
        // An answer of the wrong direction is ignored, not taken as a failure: the right one may
        // still come before the deadline.
        if (!m_current->upload)
            return std::nullopt;
        result.ok = true;
        result.data = answer->data;
        break;
    case Kind::SegmentedUploadResponse:
        if (!m_current->upload)
            return std::nullopt;
        // The object is larger than four bytes: the gateway reads expedited only.
        result.abortCode = CanFrameCodec::AbortLengthMismatch;
        m_send(CanFrameCodec::sdo(
            {SdoMessage::Kind::Abort, answer->node, answer->index, answer->subindex, {}, result.abortCode, false}));
        break;
    case Kind::DownloadResponse:
        if (m_current->upload)
            return std::nullopt;
        result.ok = true;
        break;
    default:
        return std::nullopt;
    }
    return finish(std::move(result));
}

std::optional<SdoClient::Result> SdoClient::poll(qint64 nowUs)
{
    // The deadline itself already counts as timed out, so a call made exactly at deadline() ends
    // the transfer.
    if (!m_current || nowUs < m_deadline)
        return std::nullopt;
    const Transfer transfer = *m_current;
    m_send(CanFrameCodec::sdo({SdoMessage::Kind::Abort,
                               transfer.node,
                               transfer.index,
                               transfer.subindex,
                               {},
                               CanFrameCodec::AbortTimeout,
                               false}));
    return finish({transfer, false, {}, CanFrameCodec::AbortTimeout});
}

SdoClient::Result SdoClient::finish(Result result)
{
    // Callers copy the transfer into the result first, since this discards it.
    m_current.reset();
    return result;
}

} // namespace CanOpen
