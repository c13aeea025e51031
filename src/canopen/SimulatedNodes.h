#pragma once

#include "canopen/CanFrameCodec.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

namespace CanOpen {

// The CANopen nodes a configuration talks to, played on the same bus so that a
// gateway can be tried without them. Each node answers expedited SDO uploads and
// downloads from its object store (the objects it was given, 0 at the start,
// downloads kept), answers node guarding with its NMT state and the toggle bit,
// follows the NMT commands and sends its boot-up message at the start and after
// a reset. The receive PDOs of the gateway are sent every 100 ms, each with a
// counting pattern (byte k of send n is n + k); an emergency is sent once, at the
// start, only for the nodes asked to. It keeps no timer: the owner hands it the
// time (microseconds on any monotonic clock) and calls poll() at nextDue().
class SimulatedNodes final
{
public:
    using Send = std::function<void(const QCanBusFrame &)>;
    static constexpr qint64 PdoPeriodUs = 100000;

    explicit SimulatedNodes(Send send);

    void addNode(quint8 node);
    // An object of size bytes (1 to 4), which also makes the node exist.
    void addObject(quint8 node, quint16 index, quint8 subindex, int size);
    void addPdo(quint32 cobId, int size);
    void addEmergency(const EmergencyMessage &message);

    // Sends the boot-up messages and the emergencies and starts the PDOs.
    void start(qint64 nowUs);
    void handleFrame(const QCanBusFrame &frame);
    // Sends the PDOs that are due.
    void poll(qint64 nowUs);
    // When the next PDOs are due; nothing when there are none.
    std::optional<qint64> nextDue() const;

    QList<quint8> nodes() const { return m_nodes.keys(); }
    // The value an object holds, for tests; empty when the node has no such object.
    QByteArray object(quint8 node, quint16 index, quint8 subindex) const;

private:
    struct Node
    {
        NodeState state = NodeState::PreOperational;
        bool toggle = false;
        QHash<quint32, QByteArray> objects; // by index << 8 | subindex
    };
    struct Pdo
    {
        quint32 cobId;
        int size;
    };

    void answerSdo(const SdoMessage &request);
    void applyNmt(const NmtMessage &message);
    void sendPdos();

    Send m_send;
    QMap<quint8, Node> m_nodes;
    QList<Pdo> m_pdos;
    QList<EmergencyMessage> m_emergencies;
    std::optional<qint64> m_pdoDue;
    quint8 m_pdoCount = 0;
};

} // namespace CanOpen
