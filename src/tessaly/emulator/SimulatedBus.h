#pragma once

#include "canopen/SimulatedNodes.h"
#include "tessaly/emulator/CanPort.h"
#include "tessaly/emulator/GatewayImage.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace Tessaly {

// The CANopen nodes a configuration talks to, played on a CAN port of their own
// on the gateway's bus: the objects of its client SDO rows, the guarded
// nodes, the receive PDOs and the emergencies asked for (node and error code).
class SimulatedBus final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimulatedBus)

public:
    SimulatedBus(const GatewayImage &image, const QList<std::pair<quint8, quint16>> &emergencies,
                 std::unique_ptr<CanPort> port, QObject *parent = nullptr);
    ~SimulatedBus() override;

    // False, with *error set, when the port cannot be opened. The nodes start once
    // it is connected (started()).
    bool open(QString *error);
    qsizetype nodeCount() const { return m_nodes.nodes().size(); }
    // Where the nodes' frames go instead of straight to the port: a paced bus,
    // which hands each to transmit() when its turn on the wire has come.
    using Send = std::function<void(const QCanBusFrame &)>;
    void sendThrough(Send send) { m_sendThrough = std::move(send); }
    void transmit(const QCanBusFrame &frame) { m_port->send(frame); }

Q_SIGNALS:
    void started();

private:
    void send(const QCanBusFrame &frame);
    void reschedule();

    std::unique_ptr<CanPort> m_port;
    CanOpen::SimulatedNodes m_nodes;
    QElapsedTimer m_clock;
    QTimer m_due;
    Send m_sendThrough;
};

} // namespace Tessaly
