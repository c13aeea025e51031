#pragma once

#include "canopen/SdoClient.h"
#include "tessaly/emulator/EmulatorLog.h"
#include "tessaly/emulator/GatewayImage.h"
#include "tessaly/emulator/ModbusRegisters.h"
#include "tessaly/emulator/ModbusRequestHandler.h"

#include <QCanBusDevice>
#include <QElapsedTimer>
#include <QHash>
#include <QModbusServer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace CanOpen {
class SimulatedNodes;
}

namespace Tessaly {

class ModbusTcpTransport;

// Plays the gateway of a decoded image: a Modbus slave on TCP or a serial line
// that talks CANopen on a CAN bus. The model of the device it follows:
//  - the holding registers of the configuration's claims, function codes 3, 4, 6
//    and 16; exception 02 for unclaimed registers and for writes to registers
//    that only read-only sources claim; values start at 0;
//  - at the start its boot-up message; the broadcast Start Remote Node after the
//    delay ("network start at start-up") or when the master writes a non-zero
//    value to the start register ("start on Modbus command");
//  - SYNC every SYNC time while the producer is on;
//  - the client SDO rows read round robin by expedited upload, one request at a
//    time; a master write to a ReadWrite row downloads the object (the selected
//    bytes from the register, the others from the last value read);
//  - receive PDOs fill their mapped register halves; a frame shorter than the
//    PDO's dimension is counted and ignored; a PDO with a time-out that passes
//    without a frame is stale;
//  - transmit PDOs: the device without Ethernet port sends the frame of the
//    registers from Address Start when the master writes one of them; the ESP32
//    device sends the mapped bytes on change, every Timer ms and on a write to a
//    register mapped with send on write;
//  - an EMCY of a listed node and error code fills the mapped manufacturer bytes;
//  - node guarding of every row of the table; the two node-state registers carry
//    one bit per row (rows 1-16, 17-32), set while the node answers.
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
    };

    struct Counters
    {
        quint64 requests = 0;
        quint64 exceptions = 0;
        quint64 sdoRead = 0;
        quint64 sdoFailed = 0;
        quint64 sdoWritten = 0;
        quint64 framesIn = 0;
        quint64 framesOut = 0;
        quint64 framesIgnored = 0; // too short or of a malformed service frame
        quint64 framesUnknown = 0; // a COB-ID the gateway does not take
    };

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

    const Counters &counters() const { return m_counters; }
    const ModbusRegisters &registers() const { return m_registers; }
    const GatewayImage &image() const { return m_image; }
    CanOpen::SimulatedNodes *simulatedNodes() const { return m_simulated.get(); }
    int nodesAlive() const;
    int stalePdos() const;

    // The rows of the node guarding table in order, each with whether its node answers.
    struct GuardedNode
    {
        quint8 node = 0;
        bool alive = false;
    };
    QList<GuardedNode> guardedNodes() const;

    // Writes one register as a Modbus master would (function code 6), with the
    // same checks and the same frames; the answer is the master's.
    QModbusResponse writeRegister(int address, quint16 value);
    // Hands the log written so far to its file.
    void flushLog() { m_log.flush(); }

Q_SIGNALS:
    void started();
    void failed(const QString &reason);
    // Every frame the gateway sent or heard, counted in framesOut or framesIn.
    void frameSeen(const QCanBusFrame &frame, bool sent);
    // A register whose value changed, by the CAN side or by the master.
    void registerChanged(int address);

private:
    std::unique_ptr<QCanBusDevice> createCanDevice(QString *error) const;
    bool openModbus(QString *error);
    void setUpSimulatedNodes();
    void canStateChanged(QCanBusDevice::CanBusDeviceState state);
    void begin();
    void send(const QCanBusFrame &frame);
    void framesReceived();
    void handleFrame(const QCanBusFrame &frame);
    void receivePdo(const QCanBusFrame &frame, const QList<int> &pdos);
    void receiveEmergency(const QCanBusFrame &frame);
    void receiveNodeState(const QCanBusFrame &frame);
    void served(const QModbusPdu &request, const QModbusResponse &response);
    void written(int first, int count);
    void startNetwork();
    void nextSdo();
    void sdoFinished(const CanOpen::SdoClient::Result &result);
    void guard(int row);
    void updateNodeStateRegisters();
    QByteArray transmitPayload(int pdo) const;
    void sendTransmitPdo(int pdo);
    void fillHalves(const GatewayImage::ByteMapping &mapping, const QByteArray &bytes, int firstByte);

    GatewayImage m_image;
    Options m_options;
    ModbusRegisters m_registers;
    ModbusRequestHandler m_handler;
    EmulatorLog m_log;
    Counters m_counters;
    QElapsedTimer m_clock;

    std::unique_ptr<QCanBusDevice> m_can;
    std::unique_ptr<QModbusServer> m_modbusRtu;
    std::unique_ptr<ModbusTcpTransport> m_modbusTcp;
    std::unique_ptr<QCanBusDevice> m_simulatedCan;
    std::unique_ptr<CanOpen::SimulatedNodes> m_simulated;
    CanOpen::SdoClient m_sdo;
    bool m_running = false;

    // Looked up per frame and per written register.
    QHash<quint16, QList<int>> m_receivePdosByCob;
    QHash<int, QList<int>> m_sdoRowsByRegister;
    QHash<int, QList<int>> m_transmitPdosByRegister;
    std::vector<QByteArray> m_sdoValues; // the last value read of each SDO row
    int m_nextSdoRow = 0;
    // SDO rows to write before the next read, each with the value the master wrote.
    QList<std::pair<int, quint16>> m_downloads;
    std::vector<qint64> m_receivedAt; // per receive PDO, ms since the start
    std::vector<QByteArray> m_transmitted; // per transmit PDO, the last payload sent
    std::vector<qint64> m_answeredAt; // per guard row, -1 before an answer
    std::vector<bool> m_alive;
    QTimer m_syncTimer;
    std::vector<std::unique_ptr<QTimer>> m_timers; // transmit PDO and guarding timers
};

} // namespace Tessaly
