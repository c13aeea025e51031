#pragma once

#include <QCanBusFrame>
#include <QList>

#include <deque>
#include <optional>

namespace CanOpen {

// A CAN bus at its bit rate: one frame at a time, each taking its real time on
// the wire, with the stuff bits a controller inserts after five equal bits, the
// CRC, the delimiters, the acknowledge slot, the end of frame and the
// intermission. Frames to send wait in order until the bus is free and go out
// when their turn on the wire begins; frames other nodes sent occupy it too. Time comes with each call (microseconds on
// a monotonic clock); the owner calls poll() at nextDue().
class CanBusPacer final
{
public:
    static constexpr int MaxQueued = 4096;

    struct Released
    {
        QCanBusFrame frame;
        int sink = 0; // the owner's mark of who sends it
    };

    explicit CanBusPacer(quint32 bitRate);

    // The bits the frame takes on the wire, stuff bits and intermission included.
    static int bitsOnWire(const QCanBusFrame &frame);
    qint64 wireTimeUs(const QCanBusFrame &frame) const;

    // False, and the frame dropped, when MaxQueued frames wait already.
    bool enqueue(const QCanBusFrame &frame, int sink, qint64 nowUs);
    // A frame another node sent, heard now: the bus was busy with it until now.
    void occupy(const QCanBusFrame &frame, qint64 nowUs);
    // The frames whose transmission has begun by now, in order.
    QList<Released> poll(qint64 nowUs);
    std::optional<qint64> nextDue() const;

    // The share of the last whole second the bus was busy, 0 to 1.
    double load() const { return m_load; }
    quint64 dropped() const { return m_dropped; }

private:
    struct Waiting
    {
        QCanBusFrame frame;
        int sink;
        qint64 queuedAt;
    };

    void busy(qint64 from, qint64 to);

    quint32 m_bitRate;
    std::deque<Waiting> m_queue;
    qint64 m_freeAt = 0;
    qint64 m_windowStart = 0;
    qint64 m_windowBusyUs = 0;
    double m_load = 0;
    quint64 m_dropped = 0;
};

} // namespace CanOpen
