#pragma once

#include "quillup/link/ByteTransport.h"
#include "quillup/sim/BootLoaderDevice.h"

#include <QList>

namespace Quillup::Sim {

// A line straight into a BootLoaderDevice in the same process: a frame is
// answered as it is sent, and each wait hands over one piece of the reply.
// The device must outlive the transport; between operations the caller may
// inspect and change it.
class SimulatedTransport final : public ByteTransport
{
public:
    // present false plays a port name that does not exist.
    explicit SimulatedTransport(BootLoaderDevice &device, bool present = true);

    bool open(const QString &portName) override;
    void close() override;
    void discard() override;
    bool send(QByteArrayView bytes) override;
    QByteArray takeReceived() override;
    bool waitForData(int msecs) override;
    bool isLost() const override;

private:
    BootLoaderDevice &m_device;
    const bool m_present;
    bool m_open = false;
    QList<QByteArray> m_inFlight;
    QByteArray m_received;
};

} // namespace Quillup::Sim
