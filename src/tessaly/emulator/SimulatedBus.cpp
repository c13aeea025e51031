/*
 * Plays the CANopen nodes of a gateway image on a CAN port. The constructor fills m_nodes from the
 * image, and the port's connected signal starts the clock and the nodes. After that a single-shot
 * timer, set by reschedule() to the nodes' next due time, polls them, while frames from the port
 * go straight to them. Times are microseconds since the port connected.
 */
#include "tessaly/emulator/SimulatedBus.h"

namespace Tessaly {

namespace {

// The manufacturer bytes of a simulated emergency.
const QByteArray EmergencyBytes = QByteArray::fromHex("0102030405");

} // namespace

SimulatedBus::SimulatedBus(const GatewayImage &image, const QList<std::pair<quint8, quint16>> &emergencies,
                           std::unique_ptr<CanPort> port, QObject *parent)
    : QObject(parent)
    , m_port(std::move(port))
    , m_nodes([this](const QCanBusFrame &frame) { this->send(frame); })
{
    for (const GatewayImage::SdoRow &row : image.sdoRows)
        m_nodes.addObject(row.node, row.index, row.subindex, row.size);
    for (const GatewayImage::Guard &guard : image.guards)
        m_nodes.addNode(guard.node);
    for (const GatewayImage::Pdo &pdo : image.receivePdos)
        m_nodes.addPdo(pdo.cobId, pdo.size);
    for (const auto &[node, code] : emergencies) {
        // Used when the image does not list this node and code; of several matches the last one
        // wins.
        quint8 errorRegister = 0x01;
        for (const GatewayImage::Emergency &emergency : image.emergencies) {
            if (emergency.node == node && emergency.errorCode == code)
                errorRegister = emergency.errorRegister;
        }
        m_nodes.addEmergency({node, code, errorRegister, EmergencyBytes});
    }
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, [this] {
        m_nodes.poll(m_clock.nsecsElapsed() / 1000);
        reschedule();
    });
    connect(m_port.get(), &CanPort::connected, this, [this] {
        m_clock.start();
        m_nodes.start(0);
        reschedule();
        Q_EMIT started();
    });
    connect(m_port.get(), &CanPort::frameReceived, this,
            [this](const QCanBusFrame &frame) { m_nodes.handleFrame(frame); });
}

SimulatedBus::~SimulatedBus()
{
    // Cut before closing, so that no signal of the port reaches an object being destroyed.
    m_port->disconnect(this);
    m_port->close();
}

bool SimulatedBus::open(QString *error)
{
    return m_port->open(error);
}

void SimulatedBus::send(const QCanBusFrame &frame)
{
    // A frame handed over here reaches the port only when it comes back through transmit().
    if (m_sendThrough)
        m_sendThrough(frame);
    else
        m_port->send(frame);
}

void SimulatedBus::reschedule()
{
    const std::optional<qint64> due = m_nodes.nextDue();
    if (!due)
        return;
    const qint64 waitUs = std::max<qint64>(0, *due - m_clock.nsecsElapsed() / 1000);
    // Rounded up so that the timer does not fire before the due time: 1200 us waits 2 ms. A time
    // already past waits 0.
    m_due.start(std::chrono::milliseconds((waitUs + 999) / 1000));
}

} // namespace Tessaly
