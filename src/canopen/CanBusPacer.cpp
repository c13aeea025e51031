/*
 * Works out how long a CAN frame holds the bus and releases queued frames no faster than the bit
 * rate allows. Queued frames pass through enqueue() and poll(), frames of other nodes through
 * occupy(); both paths end in busy(), which moves m_freeAt, the moment the bus is next idle, and
 * feeds the one-second load window. The times passed in have to come from one clock that does not
 * run backwards.
 */
#include "canopen/CanBusPacer.h"

#include <vector>

namespace CanOpen {

namespace {

constexpr qint64 WindowUs = 1000000;
// CRC delimiter, acknowledge slot and delimiter, end of frame, intermission: never stuffed.
constexpr int TrailerBits = 1 + 2 + 7 + 3;

void appendBits(std::vector<bool> &bits, quint32 value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bits.push_back(((value >> i) & 1) != 0);
}

quint16 crc15(const std::vector<bool> &bits)
{
    // The register holds 15 bits: the mask drops the bit shifted out, which was already compared
    // with the incoming bit.
    quint16 crc = 0;
    for (bool bit : bits) {
        const bool next = bit != (((crc >> 14) & 1) != 0);
        crc = quint16((crc << 1) & 0x7FFF);
        if (next)
            crc ^= 0x4599;
    }
    return crc;
}

} // namespace

CanBusPacer::CanBusPacer(quint32 bitRate)
    : m_bitRate(std::max<quint32>(bitRate, 1))
{
}

int CanBusPacer::bitsOnWire(const QCanBusFrame &frame)
{
    const bool remote = frame.frameType() == QCanBusFrame::RemoteRequestFrame;
    const QByteArray payload = frame.payload();
    const int length = std::min<int>(int(payload.size()), 8);
    // Start of frame to the CRC: the part the controller stuffs.
    std::vector<bool> bits {false};
    if (frame.hasExtendedFrameFormat()) {
        appendBits(bits, frame.frameId() >> 18, 11);
        appendBits(bits, 1, 1); // SRR
        appendBits(bits, 1, 1); // IDE
        appendBits(bits, frame.frameId() & 0x3FFFF, 18);
        appendBits(bits, remote ? 1 : 0, 1);
        appendBits(bits, 0, 2); // r1, r0
    } else {
        appendBits(bits, frame.frameId() & 0x7FF, 11);
        appendBits(bits, remote ? 1 : 0, 1);
        appendBits(bits, 0, 2); // IDE, r0
    }
    // A remote request states the length it asks for here but carries no data bits. An empty
    // standard frame has 34 bits up to the CRC's end, plus 13 trailer bits: 47 before stuffing.
    appendBits(bits, quint32(length), 4);
    if (!remote) {
        for (int i = 0; i < length; ++i)
            appendBits(bits, quint8(payload.at(i)), 8);
    }
    // The CRC is computed over the unstuffed bits before its own are appended; the stuffing below
    // then covers it too.
    appendBits(bits, crc15(bits), 15);
    int stuffed = 0;
    int run = 0;
    bool last = false;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (i > 0 && bits[i] == last) {
            ++run;
        } else {
            run = 1;
            last = bits[i];
        }
        if (run == 5) {
            // The stuff bit is the complement and starts the next run.
            ++stuffed;
            // After 00000 the inserted 1 counts towards the next run, so four more 1s call for
            // another stuff bit.
            last = !last;
            run = 1;
        }
    }
    return int(bits.size()) + stuffed + TrailerBits;
}

qint64 CanBusPacer::wireTimeUs(const QCanBusFrame &frame) const
{
    // Rounds up, so a frame never ends early: 47 bits at 800000 bit/s take 58.75 us and count as
    // 59.
    return (qint64(bitsOnWire(frame)) * 1000000 + m_bitRate - 1) / m_bitRate;
}

bool CanBusPacer::enqueue(const QCanBusFrame &frame, int sink, qint64 nowUs)
{
    if (m_queue.size() >= std::size_t(MaxQueued)) {
        ++m_dropped;
        return false;
    }
    m_queue.push_back({frame, sink, nowUs});
    return true;
}

void CanBusPacer::occupy(const QCanBusFrame &frame, qint64 nowUs)
{
    // The frame was heard at its end, so its start lies one wire time back, but not before the bus
    // was free.
    const qint64 start = std::max(m_freeAt, nowUs - wireTimeUs(frame));
    busy(start, start + wireTimeUs(frame));
}

QList<CanBusPacer::Released> CanBusPacer::poll(qint64 nowUs)
{
    QList<Released> released;
    while (!m_queue.empty()) {
        const Waiting &next = m_queue.front();
        const qint64 start = std::max(m_freeAt, next.queuedAt);
        if (start > nowUs)
            break;
        // A late call can release several frames, each starting where the one before it ended. The
        // front is popped last because next refers to it.
        busy(start, start + wireTimeUs(next.frame));
        released.append({next.frame, next.sink});
        m_queue.pop_front();
    }
    // A second in which nothing was sent is a second of no load.
    if (nowUs - m_windowStart >= 2 * WindowUs && m_queue.empty()) {
        m_load = 0;
        m_windowStart = nowUs - nowUs % WindowUs;
        m_windowBusyUs = 0;
    }
    return released;
}

std::optional<qint64> CanBusPacer::nextDue() const
{
    if (m_queue.empty())
        return std::nullopt;
    return std::max(m_freeAt, m_queue.front().queuedAt);
}

void CanBusPacer::busy(qint64 from, qint64 to)
{
    m_freeAt = std::max(m_freeAt, to);
    // Whole windows passed: the last one finished gives the load.
    while (from >= m_windowStart + WindowUs) {
        m_load = std::min(1.0, double(m_windowBusyUs) / WindowUs);
        m_windowStart += WindowUs;
        m_windowBusyUs = 0;
        if (from >= m_windowStart + WindowUs) {
            // Windows without any frame.
            const qint64 empty = (from - m_windowStart) / WindowUs;
            // With the window at 0 and a frame at 3.2 s, the first step moves it to 1 s and this
            // one to 3 s; the load is 0 because second 2 was empty.
            m_windowStart += empty * WindowUs;
            m_load = 0;
        }
    }
    // A frame's whole time counts in the window it starts in, even if it ends in the next.
    m_windowBusyUs += std::min(to - from, WindowUs);
}

} // namespace CanOpen
