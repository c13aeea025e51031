#include "quillup/link/Tarm_SER.h"

#include "quillup/link/BootLoaderFrameCodec.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/link/LogLine.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace Quillup {

using namespace BootLoaderFrameCodec;

namespace {

// Blocking waits are cut into slices so that a stop request is seen promptly.
constexpr int WaitSliceMs = 100;

int waitSlice(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, WaitSliceMs));
}

QString hexAddress(qint32 address)
{
    return QLatin1String("0x") + QString::number(address, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// A reply shown in a log line: printable characters as they are, others escaped.
QString printable(QByteArrayView reply)
{
    QString text;
    for (const char c : reply.first(std::min<qsizetype>(reply.size(), 40))) {
        if (c >= 0x20 && c < 0x7F)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
    }
    if (reply.size() > 40)
        text += QLatin1String("...");
    return text;
}

} // namespace

Tarm_SER::Tarm_SER(std::unique_ptr<ByteTransport> transport, const LinkTimings &timings, QObject *parent)
    : QThread(parent)
    , m_transport(std::move(transport))
    , m_timings(timings)
{
}

Tarm_SER::~Tarm_SER()
{
    requestInterruption();
    m_wake.release();
    wait();
}

void Tarm_SER::setPortName(const QString &portName)
{
    m_portName = portName;
}

bool Tarm_SER::beginOperation()
{
    if (State() != Idle)
        return false;
    m_file.reset();
    m_retry = false;
    m_failures = 0;
    m_sinceAnswer.start();
    m_failed.store(false, std::memory_order_relaxed);
    m_silent.store(false, std::memory_order_relaxed);
    return true;
}

void Tarm_SER::publish(StateCode state)
{
    m_state.store(state, std::memory_order_release);
    m_wake.release();
}

Tarm_SER::StartResult Tarm_SER::Start_Protection_Read()
{
    if (!beginOperation())
        return StartResult::Refused;
    m_currentAddress.store(ProtectionWordAddress, std::memory_order_relaxed);
    publish(ReadingProtection);
    return StartResult::Started;
}

Tarm_SER::StartResult Tarm_SER::Start_Write(int area, const QString &fileName, qint32 &length)
{
    length = 0;
    const std::optional<DeviceArea> target = DeviceArea::byNumber(area);
    if (!target || !beginOperation())
        return StartResult::Refused;

    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        writeMessage(QStringLiteral("cannot read %1: %2").arg(fileName, file->errorString()));
        return StartResult::Refused;
    }
    const qint64 size = file->size();
    // Writing past the area would overwrite whatever follows it in flash; an empty
    // file would still send one block of zeros over the area's start.
    if (size <= 0 || size > target->size()) {
        writeMessage(QStringLiteral("%1 holds %2 bytes, area %3 takes 1 to %4 bytes: not written")
                         .arg(fileName)
                         .arg(size)
                         .arg(area)
                         .arg(target->size()));
        return StartResult::Refused;
    }
    length = qint32(size);
    m_file = std::move(file);
    m_startAddress.store(target->first, std::memory_order_relaxed);
    m_currentAddress.store(target->first, std::memory_order_relaxed);
    m_endAddress.store(target->first + length - 1, std::memory_order_relaxed);
    publish(WritingArea);
    return StartResult::Started;
}

Tarm_SER::StartResult Tarm_SER::Start_Read(int area, qint32 size, const QString &fileName)
{
    const std::optional<DeviceArea> target = DeviceArea::byNumber(area);
    if (!target || size < 0 || size > target->size() || !beginOperation())
        return StartResult::Refused;

    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        writeMessage(QStringLiteral("cannot create %1: %2").arg(fileName, file->errorString()));
        return StartResult::Refused;
    }
    m_file = std::move(file);
    m_startAddress.store(target->first, std::memory_order_relaxed);
    m_currentAddress.store(target->first, std::memory_order_relaxed);
    m_endAddress.store(size == 0 ? target->last : target->first + size - 1, std::memory_order_relaxed);
    publish(ReadingArea);
    return StartResult::Started;
}

void Tarm_SER::finish(bool failed)
{
    if (m_file) {
        if (!m_file->flush() && !failed) {
            writeMessage(QStringLiteral("cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
            failed = true;
        }
        m_file->close();
    }
    m_failed.store(failed, std::memory_order_relaxed);
    m_state.store(Idle, std::memory_order_release);
    Q_EMIT operationFinished();
}

void Tarm_SER::run()
{
    Open_Port();
    while (!isInterruptionRequested()) {
        switch (m_state.load(std::memory_order_acquire)) {
        case ReadingArea:
            readPass();
            break;
        case WritingArea:
            writePass();
            break;
        case ReadingProtection:
            protectionPass();
            break;
        default:
            m_wake.tryAcquire(1, WaitSliceMs);
            break;
        }
    }
    if (State() != Idle)
        finish(true);
    m_transport->close();
}

void Tarm_SER::Open_Port()
{
    m_portOpen.store(m_transport->open(m_portName) ? PortState::Open : PortState::Failed, std::memory_order_release);
    Q_EMIT portChecked();
}

void Tarm_SER::readPass()
{
    const qint32 address = m_currentAddress.load(std::memory_order_relaxed);
    m_answered = false;
    if (Send_Request(address) && Receive_Block()) {
        if (m_file->write(m_block) != m_block.size()) {
            writeMessage(QStringLiteral("cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
            finish(true);
            return;
        }
        m_failures = 0;
        m_currentAddress.store(address + BlockSize, std::memory_order_relaxed);
        if (address + BlockSize > m_endAddress.load(std::memory_order_relaxed))
            finish(false);
    } else if (!giveUpOnFailure(address)) {
        QThread::msleep(ulong(m_timings.retryPauseMs));
    }
}

void Tarm_SER::writePass()
{
    if (!m_retry) {
        // The last block of a file is padded with zeros.
        m_block.fill('\0', BlockSize);
        if (m_file->read(m_block.data(), BlockSize) < 0) {
            writeMessage(QStringLiteral("cannot read %1: %2").arg(m_file->fileName(), m_file->errorString()));
            finish(true);
            return;
        }
    }
    m_retry = false;
    const qint32 address = m_currentAddress.load(std::memory_order_relaxed);
    m_answered = false;
    if (Send_Block(address) && Wait_Ack()) {
        m_failures = 0;
        m_currentAddress.store(address + BlockSize, std::memory_order_relaxed);
        if (address + BlockSize > m_endAddress.load(std::memory_order_relaxed))
            finish(false);
    } else if (!giveUpOnFailure(address)) {
        // The same data goes out again on the next pass.
        m_retry = true;
    }
}

void Tarm_SER::protectionPass()
{
    m_protectionValue.store(-1, std::memory_order_release);
    // The word is read once, from whatever the reply decoded to; without a reply
    // the cleared block gives 0.
    m_block.fill('\0', BlockSize);
    if (Send_Request(ProtectionWordAddress))
        Receive_Block();
    const auto byte = [this](int i) { return quint32(quint8(m_block.at(i))); };
    const quint32 word = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    m_protectionValue.store(qint32(word), std::memory_order_release);
    finish(false);
}

bool Tarm_SER::giveUpOnFailure(qint32 address)
{
    if (isInterruptionRequested()) {
        writeMessage(QStringLiteral("block %1: the update was stopped").arg(hexAddress(address)));
        finish(true);
        return true;
    }
    if (lineGone()) {
        writeMessage(QStringLiteral("block %1: the port is gone; the operation has failed").arg(hexAddress(address)));
        finish(true);
        return true;
    }
    // A device that answers, even wrongly, is given its ten attempts; one that
    // says nothing is tried again until the silence limit.
    if (!m_answered) {
        const qint64 silentMs = m_sinceAnswer.elapsed();
        if (silentMs < m_timings.silenceLimitMs) {
            writeLogLine(QStringLiteral("quillup: block %1 failed (%2), %3 ms without an answer of at most %4")
                             .arg(hexAddress(address), m_fault)
                             .arg(silentMs)
                             .arg(m_timings.silenceLimitMs));
            return false;
        }
        writeLogLine(QStringLiteral("quillup: block %1: no answer for %2 ms; the operation has failed")
                         .arg(hexAddress(address))
                         .arg(silentMs));
        m_silent.store(true, std::memory_order_relaxed);
        finish(true);
        return true;
    }
    ++m_failures;
    writeMessage(QStringLiteral("block %1 failed (%2), attempt %3 of %4")
                     .arg(hexAddress(address), m_fault)
                     .arg(m_failures)
                     .arg(m_timings.maxBlockFailures));
    if (m_failures < m_timings.maxBlockFailures)
        return false;
    writeMessage(QStringLiteral("block %1 keeps failing; the operation has failed").arg(hexAddress(address)));
    finish(true);
    return true;
}

QByteArray Tarm_SER::takeReceived()
{
    QByteArray received = m_transport->takeReceived();
    if (!received.isEmpty()) {
        m_answered = true;
        m_sinceAnswer.start();
    }
    return received;
}

int Tarm_SER::withinSilenceLimit(int timeoutMs) const
{
    const qint64 left = m_timings.silenceLimitMs - m_sinceAnswer.elapsed();
    return int(std::clamp<qint64>(left, 0, timeoutMs));
}

bool Tarm_SER::lineGone() const
{
    return Port_Open() != PortState::Open || m_transport->isLost();
}

bool Tarm_SER::sendFrame(const QByteArray &frame)
{
    if (lineGone()) {
        m_fault = QStringLiteral("port not available");
        return false;
    }
    m_transport->discard();
    if (!m_transport->send(frame)) {
        m_fault = QStringLiteral("frame not sent");
        return false;
    }
    return true;
}

bool Tarm_SER::Send_Request(qint32 address)
{
    return sendFrame(requestFrame(FlashMemory, address));
}

bool Tarm_SER::Send_Block(qint32 address)
{
    return sendFrame(writeFrame(FlashMemory, address, m_block));
}

bool Tarm_SER::Wait_Ack()
{
    QByteArray reply;
    const QDeadlineTimer silence(withinSilenceLimit(m_timings.acknowledgementTimeoutMs));
    while (reply.isEmpty()) {
        if (lineGone() || isInterruptionRequested())
            return false;
        if (silence.hasExpired()) {
            m_fault = QStringLiteral("no acknowledgement");
            return false;
        }
        if (m_transport->waitForData(waitSlice(silence)))
            reply += takeReceived();
    }
    // The reply is complete when the line falls quiet. Once the first seven
    // characters have decided it, an acknowledgement as long as the last one the
    // device sent is complete as well: waiting for silence after every block would
    // cost a tenth of a full update. A device that never stops talking is cut off
    // after as long as a silent one would be waited for.
    const QDeadlineTimer chatter(m_timings.acknowledgementTimeoutMs);
    while (!chatter.hasExpired()) {
        // A stop request ends the wait for the tail too, or closing mid-update
        // would wait out a chattering line.
        if (isInterruptionRequested())
            return false;
        const bool decided = reply.size() >= AcknowledgementLength;
        if (decided && reply.size() == m_acknowledgementLength && isAcknowledgement(reply))
            return true;
        if (!m_transport->waitForData(decided ? m_timings.settleGapMs : m_timings.quietGapMs))
            break;
        reply += takeReceived();
    }
    if (lineGone())
        return false;
    if (!isAcknowledgement(reply)) {
        // Whatever the device answers next is measured afresh.
        m_acknowledgementLength = 0;
        m_fault = QStringLiteral("refused: \"%1\"").arg(printable(reply));
        return false;
    }
    m_acknowledgementLength = reply.size();
    return true;
}

bool Tarm_SER::Receive_Block()
{
    m_block.fill('\0', BlockSize);
    QByteArray reply;
    const QDeadlineTimer deadline(withinSilenceLimit(m_timings.replyTimeoutMs));
    for (;;) {
        reply += takeReceived();
        if (reply.size() >= DataReplyLength)
            break;
        if (lineGone() || isInterruptionRequested()) {
            m_fault = QStringLiteral("port not available");
            return false;
        }
        if (deadline.hasExpired()) {
            m_fault = reply.isEmpty() ? QStringLiteral("no data reply")
                                      : QStringLiteral("incomplete data reply of %1 characters").arg(reply.size());
            m_transport->discard();
            return false;
        }
        m_transport->waitForData(waitSlice(deadline));
    }
    m_transport->discard();

    const DataReply decoded = decodeDataReply(reply);
    // The block holds what was decoded even when the reply fails, as the
    // protection read takes its word from it.
    std::copy_n(decoded.bytes.cbegin(), std::min<qsizetype>(decoded.bytes.size(), BlockSize), m_block.begin());
    if (!decoded.checksumMatches) {
        m_fault = QStringLiteral("data reply with a wrong checksum");
        return false;
    }
    // Fewer bytes would shift the file against the device's addresses, more would
    // not fit the block: either way the reply is not the block that was asked for.
    if (decoded.bytes.size() != BlockSize) {
        m_fault = QStringLiteral("data reply of %1 bytes").arg(decoded.bytes.size());
        return false;
    }
    return true;
}

} // namespace Quillup
