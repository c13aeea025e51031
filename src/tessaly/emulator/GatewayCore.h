#pragma once

#include "tessaly/emulator/GatewayCounters.h"
#include "tessaly/emulator/GatewayImage.h"
#include "tessaly/emulator/ModbusRegisters.h"
#include "tessaly/emulator/ModbusRequestHandler.h"
#include "tessaly/emulator/NodeGuardingMonitor.h"
#include "tessaly/emulator/SdoPoller.h"

#include <QCanBusFrame>
#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace Tessaly {

// The gateway of a decoded image without any transport: what it does with the
// Modbus requests its handler is given and the CAN frames handleFrame() is
// given, and the frames it sends through the function given. It keeps no timer:
// the clock given tells the time (microseconds on a monotonic clock), and its
// owner calls poll() at nextDue(). The model of the device it follows:
//  - the holding registers of the configuration's claims (ModbusRegisters and
//    ModbusRequestHandler);
//  - at the start its boot-up message; the broadcast Start Remote Node after the
//    delay ("network start at start-up") or when the master writes a non-zero
//    value to the start register ("start on Modbus command");
//  - SYNC every SYNC time while the producer is on;
//  - the client SDO rows (SdoPoller), the SDO time-out in tenths of a millisecond;
//  - receive PDOs fill their mapped register halves; a frame shorter than the
//    PDO's dimension is counted and ignored; a PDO with a time-out that passes
//    without a frame is stale;
//  - transmit PDOs: the device without Ethernet port sends the frame of the
//    registers from Address Start when the master writes one of them; the ESP32
//    device sends the mapped bytes on change, every Timer ms and on a write to a
//    register mapped with send on write;
//  - an EMCY of a listed node and error code fills the mapped manufacturer bytes;
//  - node guarding (NodeGuardingMonitor).
class GatewayCore final
{
public:
    using Send = std::function<void(const QCanBusFrame &)>;
    using Clock = std::function<qint64()>;
    using GuardedNode = NodeGuardingMonitor::GuardedNode;

    GatewayCore(GatewayImage image, const QList<RegisterClaim> &claims, Send send, Clock clock);

    const GatewayImage &image() const { return m_image; }
    bool isRunning() const { return m_running; }
    // Sends the boot-up message and starts the timers and the SDO round robin.
    void start();
    // A frame heard on the bus; counted in framesIn.
    void handleFrame(const QCanBusFrame &frame);
    // Does what is due by now.
    void poll();
    // When poll() is due next; nothing while nothing waits for the time.
    std::optional<qint64> nextDue() const;

    // The Modbus side: the transports hand their requests to this handler.
    ModbusRequestHandler &modbus() { return m_handler; }
    // Told of every request served, after what it wrote has taken effect.
    void setServedObserver(ModbusRequestHandler::Served served) { m_servedObserver = std::move(served); }
    // Writes one register as a master would (function code 6); the exception code
    // of the answer, 0 when it was written.
    int writeRegister(int address, quint16 value);

    ModbusRegisters &registers() { return m_registers; }
    const ModbusRegisters &registers() const { return m_registers; }
    const GatewayCounters &counters() const { return m_counters; }
    QList<GuardedNode> guardedNodes() const { return m_guarding.nodes(); }
    int nodesAlive() const { return m_guarding.alive(); }
    int stalePdos() const;
    // Whether a frame only a node of the gateway's own ID sends was heard: its
    // boot-up or state, or an SDO answer from it.
    bool duplicateNodeId() const { return m_duplicateNodeId; }

private:
    struct Periodic
    {
        qint64 due = 0;
        qint64 periodUs = 0;
        std::function<void()> action;
    };

    void send(const QCanBusFrame &frame);
    void served(QByteArrayView request, QByteArrayView answer);
    void written(int first, int count);
    void receivePdo(const QCanBusFrame &frame, const QList<int> &pdos);
    void receiveEmergency(const QCanBusFrame &frame);
    void receiveNodeState(const QCanBusFrame &frame);
    void fillHalves(const GatewayImage::ByteMapping &mapping, const QByteArray &bytes);
    void startNetwork();
    QByteArray transmitPayload(int pdo) const;
    void sendTransmitPdo(int pdo);

    GatewayImage m_image;
    Send m_send;
    Clock m_clock;
    GatewayCounters m_counters;
    ModbusRegisters m_registers;
    ModbusRequestHandler m_handler;
    ModbusRequestHandler::Served m_servedObserver;
    SdoPoller m_sdo;
    NodeGuardingMonitor m_guarding;
    bool m_running = false;
    bool m_duplicateNodeId = false;

    // Looked up per frame and per written register.
    QHash<quint16, QList<int>> m_receivePdosByCob;
    QHash<int, QList<int>> m_transmitPdosByRegister;
    std::vector<qint64> m_receivedAt; // per receive PDO
    std::vector<QByteArray> m_transmitted; // per transmit PDO, the last payload sent
    std::vector<Periodic> m_periodic; // SYNC and the transmit PDO timers
    std::optional<qint64> m_networkStartDue;
};

} // namespace Tessaly
