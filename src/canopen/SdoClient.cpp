#include "canopen/SdoClient.h"

namespace CanOpen {

SdoClient::SdoClient(Send send, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(std::max(1, timeoutMs));
    connect(&m_timer, &QTimer::timeout, this, &SdoClient::timedOut);
}

void SdoClient::start(const Transfer &transfer)
{
    Q_ASSERT(!busy());
    m_current = transfer;
    SdoMessage request;
    request.kind = transfer.upload ? SdoMessage::Kind::UploadRequest : SdoMessage::Kind::DownloadRequest;
    request.node = transfer.node;
    request.index = transfer.index;
    request.subindex = transfer.subindex;
    request.data = transfer.data;
    m_timer.start();
    m_send(CanFrameCodec::sdo(request));
}

bool SdoClient::handleFrame(const QCanBusFrame &frame)
{
    if (!m_current)
        return false;
    const std::optional<SdoMessage> answer = CanFrameCodec::readSdo(frame);
    if (!answer || !answer->fromServer || answer->node != m_current->node || answer->index != m_current->index
        || answer->subindex != m_current->subindex)
        return false;

    using Kind = SdoMessage::Kind;
    Result result {*m_current, false, {}, 0};
    switch (answer->kind) {
    case Kind::Abort:
        result.abortCode = answer->abortCode;
        break;
    case Kind::UploadResponse:
        if (!m_current->upload)
            return false;
        result.ok = true;
        result.data = answer->data;
        break;
    case Kind::SegmentedUploadResponse:
        // The object is larger than four bytes: the gateway reads expedited only.
        result.abortCode = CanFrameCodec::AbortLengthMismatch;
        m_send(CanFrameCodec::sdo(
            {SdoMessage::Kind::Abort, answer->node, answer->index, answer->subindex, {}, result.abortCode, false}));
        break;
    case Kind::DownloadResponse:
        if (m_current->upload)
            return false;
        result.ok = true;
        break;
    default:
        return false;
    }
    finish(std::move(result));
    return true;
}

void SdoClient::timedOut()
{
    if (!m_current)
        return;
    const Transfer transfer = *m_current;
    m_send(CanFrameCodec::sdo({SdoMessage::Kind::Abort,
                               transfer.node,
                               transfer.index,
                               transfer.subindex,
                               {},
                               CanFrameCodec::AbortTimeout,
                               false}));
    finish({transfer, false, {}, CanFrameCodec::AbortTimeout});
}

void SdoClient::finish(Result result)
{
    m_timer.stop();
    m_current.reset();
    Q_EMIT finished(result);
}

} // namespace CanOpen
