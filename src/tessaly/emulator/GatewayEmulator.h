#pragma once

#include "canopen/CanBusPacer.h"
#include "tessaly/emulator/EmulatorLog.h"
#include "tessaly/emulator/GatewayCore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

namespace Tessaly {

class CanPort;
class ModbusSerialTransport;
class ModbusTcpTransport;
class SimulatedBus;

// Plays the gateway of a decoded image: the shell that opens the CAN interface,
// the Modbus port and the log, and wires them to the gateway's core
// (GatewayCore, which holds the model of the device), with the simulated nodes
// on the same bus when asked.
class GatewayEmulator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GatewayEmulator)

public:
    struct Options
    {
        QString canPlugin = QStringLiteral("virtualcan");
        QString canInterface = QStringLiteral("can0");
        // From "PLUGIN:INTERFACE" ("socketcan:can1", "virtualcan:tcp://127.0.0.1:35470/can0");
        // false, nothing changed, when either is missing.
        bool setCan(const QString &pluginAndInterface);
        bool rtu = false;
        QString tcpAddress = QStringLiteral("127.0.0.1");
        int tcpPort = 1502;
        QString serialDevice;
        bool simulateNodes = false;
        // Emergencies the simulated nodes send at the start: node and error code.
        QList<std::pair<quint8, quint16>> emergencies;
        QString logPath;
        // Instead of a file: the log's last lines kept in memory, 0 for none.
        int keptLogLines = 0;
        // The bus at the configuration's bit rate; false for an unpaced run, as
        // fast as the frames come (a benchmark's).
        bool pacedBus = true;
    };

    using Counters = GatewayCounters;
    using GuardedNode = GatewayCore::GuardedNode;

    GatewayEmulator(GatewayImage image, const QList<RegisterClaim> &claims, Options options, QObject *parent = nullptr);
    ~GatewayEmulator() override;

    // Opens the log, the CAN bus and the Modbus port; false, with *error set to
    // the system's reason, when one cannot be opened. The gateway starts once the
    // bus is connected (started()), or failed() tells why it could not.
    bool open(QString *error);
    void close();

    // What it serves where, for the start line.
    QString description() const;
    // Requests, SDO rows, frames, nodes alive and stale PDOs.
    QString status() const;

    const Counters &counters() const { return m_core.counters(); }
    const ModbusRegisters &registers() const { return m_core.registers(); }
    int nodesAlive() const { return m_core.nodesAlive(); }
    int stalePdos() const { return m_core.stalePdos(); }
    // The share of the last second the bus was busy, 0 to 1; nothing when unpaced.
    std::optional<double> busLoad() const;
    // The rows of the node guarding table in order, each with whether its node answers.
    QList<GuardedNode> guardedNodes() const { return m_core.guardedNodes(); }

    // Writes one register as a Modbus master would (function code 6), with the
    // same checks and the same frames; the exception code of the answer, 0 when
    // it was written.
    int writeRegister(int address, quint16 value);
    // The log kept in memory (Options::keptLogLines).
    QByteArray keptLog() const { return m_log.kept(); }
    // Why the log could not be written, empty while it could; a run whose log
    // fails also ends with failed().
    const QString &logError() const { return m_log.error(); }

Q_SIGNALS:
    void started();
    void failed(const QString &reason);
    // Every frame the gateway sent or heard, counted in framesOut or framesIn.
    void frameSeen(const QCanBusFrame &frame, bool sent);
    // A register whose value changed, by the CAN side or by the master.
    void registerChanged(int address);

private:
    std::unique_ptr<CanPort> createCanPort(QString *error) const;
    bool openModbus(QString *error);
    void canFailed(const QString &reason);
    void begin();
    void send(const QCanBusFrame &frame);
    void received(const QCanBusFrame &frame);
    void served(QByteArrayView request, QByteArrayView answer);
    void reschedule();
    void checkLog();
    void transmit(const QCanBusFrame &frame);
    void releasePaced();
    qint64 now() const;

    Options m_options;
    EmulatorLog m_log;
    QElapsedTimer m_clock;
    GatewayCore m_core;
    QTimer m_due; // the core's next poll
    std::optional<CanOpen::CanBusPacer> m_pacer;
    QTimer m_pacerDue;
    // The simulated nodes' frames on their way to the gateway's port, which the
    // pacer has counted already.
    std::deque<QCanBusFrame> m_simulatedInFlight;
    bool m_logFailureTold = false;
    bool m_duplicateTold = false;

    std::unique_ptr<CanPort> m_can;
    std::unique_ptr<ModbusSerialTransport> m_modbusSerial;
    std::unique_ptr<ModbusTcpTransport> m_modbusTcp;
    std::unique_ptr<SimulatedBus> m_simulated;
};

} // namespace Tessaly
