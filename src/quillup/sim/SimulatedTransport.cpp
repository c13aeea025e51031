#include "quillup/sim/SimulatedTransport.h"

#include <QThread>

namespace Quillup::Sim {

SimulatedTransport::SimulatedTransport(BootLoaderDevice &device, bool present)
    : m_device(device)
    , m_present(present)
{
}

bool SimulatedTransport::open(const QString &)
{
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
    const int piece = m_device.faults().replyPieceSize > 0 ? m_device.faults().replyPieceSize : int(reply.size());
    for (qsizetype at = 0; at < reply.size(); at += piece)
        m_inFlight.append(reply.mid(at, piece));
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
    if (!m_inFlight.isEmpty()) {
        m_received += m_inFlight.takeFirst();
        return true;
    }
    QThread::msleep(ulong(msecs));
    return false;
}

bool SimulatedTransport::isLost() const
{
    return m_device.isUnplugged();
}

} // namespace Quillup::Sim
