/*
 * Plays the transport without threads: send() runs the device at once and queues its reply as
 * timed pieces in m_inFlight, waitForData() sleeps until the first piece is due and moves it to
 * m_received, and takeReceived() empties that buffer. Sending and waiting need an earlier
 * successful open() and a device that is not unplugged.
 */
#include "quillup/sim/SimulatedTransport.h"

#include <QThread>

#include <algorithm>

namespace Quillup::Sim {

SimulatedTransport::SimulatedTransport(BootLoaderDevice &device, bool present, int openDelayMs)
    : m_device(device)
    , m_present(present)
    , m_openDelayMs(openDelayMs)
{
}

bool SimulatedTransport::open(const QString &)
{
    QThread::msleep(ulong(m_openDelayMs));
    m_open = m_present;
    return m_open;
}

void SimulatedTransport::close()
{
    m_open = false;
    discard();
}

void SimulatedTransport::discard()
{
    m_inFlight.clear();
    m_received.clear();
}

bool SimulatedTransport::send(QByteArrayView bytes)
{
    if (!m_open || isLost())
        return false;
    const QByteArray reply = m_device.receive(bytes);
    const BootLoaderDevice::Faults &faults = m_device.faults();
    // With 10 characters, a piece size of 4, a delay of 20 and a gap of 5, pieces of 4, 4 and 2
    // fall due after 20, 25 and 30 ms. An empty reply queues nothing.
    const int piece = faults.replyPieceSize > 0 ? faults.replyPieceSize : int(reply.size());
    qint64 dueMs = faults.replyDelayMs;
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        m_inFlight.append({reply.mid(at, piece), QDeadlineTimer(dueMs, Qt::PreciseTimer)});
        dueMs += faults.pieceGapMs;
    }
    return true;
}

QByteArray SimulatedTransport::takeReceived()
{
    return std::exchange(m_received, {});
}

bool SimulatedTransport::waitForData(int msecs)
{
    if (!m_open || isLost())
        return false;
    if (m_inFlight.isEmpty() || m_inFlight.first().due.remainingTime() > msecs) {
        QThread::msleep(ulong(msecs));
        return false;
    }
    // A piece already overdue gives no sleep.
    QThread::msleep(ulong(std::max<qint64>(m_inFlight.first().due.remainingTime(), 0)));
    m_received += m_inFlight.takeFirst().characters;
    return true;
}

bool SimulatedTransport::isLost() const
{
    return m_device.isUnplugged();
}

} // namespace Quillup::Sim
