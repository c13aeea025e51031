#pragma once

#include "quillup/link/ByteTransport.h"
#include "quillup/sim/BootLoaderDevice.h"

#include <QDeadlineTimer>
#include <QList>

namespace Quillup::Sim {

// A line straight into a BootLoaderDevice in the same process: a frame is
// answered as it is sent, and its reply is handed over piece by piece, each piece
// once its delay and gap have passed (characters themselves take no time).
// The device must outlive the transport; between operations the caller may
// inspect and change it.
class SimulatedTransport final : public ByteTransport
{
public:
    // present false plays a port name that does not exist; openDelayMs plays a
    // port that takes that long to open (a slow USB serial adapter).
    explicit SimulatedTransport(BootLoaderDevice &device, bool present = true, int openDelayMs = 0);

    bool open(const QString &portName) override;
    void close() override;
    void discard() override;
    bool send(QByteArrayView bytes) override;
    QByteArray takeReceived() override;
    bool waitForData(int msecs) override;
    bool isLost() const override;

private:
    struct Piece
    {
        QByteArray characters;
        QDeadlineTimer due;
    };

    BootLoaderDevice &m_device;
    const bool m_present;
    const int m_openDelayMs;
    bool m_open = false;
    QList<Piece> m_inFlight;
    QByteArray m_received;
};

} // namespace Quillup::Sim
