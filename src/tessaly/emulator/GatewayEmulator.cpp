#include "tessaly/emulator/GatewayEmulator.h"

#include "canopen/CanFrameCodec.h"
#include "canopen/SimulatedNodes.h"
#include "tessaly/emulator/GatewayModbusServer.h"
#include "tessaly/emulator/ModbusTcpTransport.h"
#include "tessaly/settings/DeviceType.h"

#include <QCanBus>
#include <QVariant>

#include <algorithm>

namespace Tessaly {

using CanOpen::CanFrameCodec;

namespace {

constexpr int GuardRowsPerRegister = 16;
// How long the gateway waits at most to hear the simulated nodes on the bus.
constexpr int SimulatedNodesStartMs = 1000;

// The channel a CAN interface names: "can0", also for a virtualcan URL.
QString channelName(const QString &interface)
{
    return interface.section(u'/', -1);
}

// QSerialPort's numbering of the parities, which the Modbus RTU server takes.
int serialParity(GatewayImage::Parity parity)
{
    switch (parity) {
    case GatewayImage::Parity::Even:
        return 2;
    case GatewayImage::Parity::Odd:
        return 3;
    case GatewayImage::Parity::None:
        break;
    }
    return 0;
}

} // namespace

bool GatewayEmulator::Options::setCan(const QString &pluginAndInterface)
{
    const qsizetype colon = pluginAndInterface.indexOf(u':');
    if (colon <= 0 || colon == pluginAndInterface.size() - 1)
        return false;
    canPlugin = pluginAndInterface.left(colon);
    canInterface = pluginAndInterface.mid(colon + 1);
    return true;
}

GatewayEmulator::GatewayEmulator(GatewayImage image, const QList<RegisterClaim> &claims, Options options,
                                 QObject *parent)
    : QObject(parent)
    , m_image(std::move(image))
    , m_options(std::move(options))
    , m_registers(claims)
    , m_handler(
          m_registers,
          [this](const QModbusPdu &request, const QModbusResponse &response) { served(request, response); },
          [this](int first, int count) { written(first, count); })
    , m_log(channelName(m_options.canInterface))
    , m_sdo([this](const QCanBusFrame &frame) { send(frame); }, int(std::max<quint32>(m_image.sdoTimeoutMs, 1)))
{
    m_registers.setChangeObserver([this](int address) { Q_EMIT registerChanged(address); });
    connect(&m_sdo, &CanOpen::SdoClient::finished, this, &GatewayEmulator::sdoFinished);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] { send(CanFrameCodec::sync()); });
    m_syncTimer.setTimerType(Qt::PreciseTimer);

    for (int i = 0; i < int(m_image.receivePdos.size()); ++i)
        m_receivePdosByCob[m_image.receivePdos.at(i).cobId].append(i);
    for (int i = 0; i < int(m_image.sdoRows.size()); ++i) {
        if (m_image.sdoRows.at(i).readWrite)
            m_sdoRowsByRegister[m_image.sdoRows.at(i).registerNumber].append(i);
    }
    if (m_image.deviceType == DeviceWithoutEthernet) {
        for (int i = 0; i < int(m_image.transmitPdos.size()); ++i) {
            const GatewayImage::Pdo &pdo = m_image.transmitPdos.at(i);
            const int registers = (std::min<int>(pdo.size, 8) + 1) / 2;
            for (int k = 0; k < registers; ++k)
                m_transmitPdosByRegister[(pdo.startRegister + k) & 0xFFFF].append(i);
        }
    } else {
        for (const GatewayImage::ByteMapping &mapping : std::as_const(m_image.transmitMapping))
            m_transmitPdosByRegister[mapping.registerNumber].append(mapping.frame);
    }
    m_sdoValues.resize(m_image.sdoRows.size());
    for (std::size_t i = 0; i < m_sdoValues.size(); ++i)
        m_sdoValues[i] = QByteArray(std::clamp<int>(m_image.sdoRows.at(qsizetype(i)).size, 1, 4), '\0');
    m_receivedAt.assign(m_image.receivePdos.size(), 0);
    m_transmitted.resize(m_image.transmitPdos.size());
    for (std::size_t i = 0; i < m_transmitted.size(); ++i)
        m_transmitted[i] = QByteArray(std::min<int>(m_image.transmitPdos.at(qsizetype(i)).size, 8), '\0');
    m_answeredAt.assign(m_image.guards.size(), -1);
    m_alive.assign(m_image.guards.size(), false);
}

GatewayEmulator::~GatewayEmulator()
{
    close();
}

std::unique_ptr<QCanBusDevice> GatewayEmulator::createCanDevice(QString *error) const
{
    QString reason;
    std::unique_ptr<QCanBusDevice> device(
        QCanBus::instance()->createDevice(m_options.canPlugin, m_options.canInterface, &reason));
    if (!device) {
        *error = QStringLiteral("Cannot open the CAN interface %1:%2: %3")
                     .arg(m_options.canPlugin, m_options.canInterface,
                          reason.isEmpty() ? QStringLiteral("no such plugin") : reason);
    }
    return device;
}

bool GatewayEmulator::open(QString *error)
{
    if (!m_options.logPath.isEmpty() && !m_log.open(m_options.logPath, error))
        return false;

    m_can = createCanDevice(error);
    if (!m_can)
        return false;
    // A virtual bus has no bit rate; a real adapter runs at the configuration's.
    if (m_options.canPlugin != u"virtualcan" && m_image.canBitRate > 0)
        m_can->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant(m_image.canBitRate));
    connect(m_can.get(), &QCanBusDevice::framesReceived, this, &GatewayEmulator::framesReceived);
    connect(m_can.get(), &QCanBusDevice::stateChanged, this, &GatewayEmulator::canStateChanged);
    if (!m_can->connectDevice()) {
        *error = QStringLiteral("Cannot open the CAN interface %1:%2: %3")
                     .arg(m_options.canPlugin, m_options.canInterface, m_can->errorString());
        m_can.reset();
        return false;
    }
    if (m_options.simulateNodes) {
        m_simulatedCan = createCanDevice(error);
        if (m_simulatedCan)
            setUpSimulatedNodes();
        if (!m_simulatedCan || !m_simulatedCan->connectDevice()) {
            if (m_simulatedCan)
                *error = QStringLiteral("Cannot open the CAN interface %1:%2 for the simulated nodes: %3")
                             .arg(m_options.canPlugin, m_options.canInterface, m_simulatedCan->errorString());
            close();
            return false;
        }
    }
    if (!openModbus(error)) {
        close();
        return false;
    }
    m_clock.start();
    if (!m_options.simulateNodes)
        QTimer::singleShot(0, this, &GatewayEmulator::begin);
    return true;
}

bool GatewayEmulator::openModbus(QString *error)
{
    QString reason;
    if (m_options.rtu) {
        auto server = std::make_unique<GatewayModbusRtuServer>(m_handler);
        server->setConnectionParameter(QModbusDevice::SerialPortNameParameter, m_options.serialDevice);
        server->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, m_image.baudRate);
        server->setConnectionParameter(QModbusDevice::SerialParityParameter, serialParity(m_image.parity));
        server->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, 8);
        server->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, m_image.stopBits);
        server->setServerAddress(m_image.slaveAddress);
        if (server->connectDevice()) {
            m_modbusRtu = std::move(server);
            return true;
        }
        reason = server->errorString();
    } else {
        auto transport = std::make_unique<ModbusTcpTransport>(m_handler);
        if (transport->listen(QHostAddress(m_options.tcpAddress), quint16(m_options.tcpPort), &reason)) {
            m_modbusTcp = std::move(transport);
            return true;
        }
    }
    *error = QStringLiteral("Cannot open the Modbus port %1: %2")
                 .arg(m_options.rtu ? m_options.serialDevice
                                    : QStringLiteral("%1:%2").arg(m_options.tcpAddress).arg(m_options.tcpPort),
                      reason);
    return false;
}

void GatewayEmulator::setUpSimulatedNodes()
{
    QCanBusDevice *device = m_simulatedCan.get();
    m_simulated = std::make_unique<CanOpen::SimulatedNodes>([this, device](const QCanBusFrame &frame) {
        if (device->state() == QCanBusDevice::ConnectedState)
            device->writeFrame(frame);
    });
    for (const GatewayImage::SdoRow &row : std::as_const(m_image.sdoRows))
        m_simulated->addObject(row.node, row.index, row.subindex, row.size);
    for (const GatewayImage::Guard &guard : std::as_const(m_image.guards))
        m_simulated->addNode(guard.node);
    for (const GatewayImage::Pdo &pdo : std::as_const(m_image.receivePdos))
        m_simulated->addPdo(pdo.cobId, pdo.size);
    for (const auto &[node, code] : std::as_const(m_options.emergencies)) {
        quint8 errorRegister = 0x01;
        for (const GatewayImage::Emergency &emergency : std::as_const(m_image.emergencies)) {
            if (emergency.node == node && emergency.errorCode == code)
                errorRegister = emergency.errorRegister;
        }
        m_simulated->addEmergency({node, code, errorRegister, QByteArray::fromHex("0102030405")});
    }
    // A virtual bus takes a new client a moment after the client sees itself
    // connected: the nodes start when they are connected, and the gateway when it
    // hears them (their boot-up), so that no frame of either is lost, or after
    // the time-out on a bus that drops them.
    connect(device, &QCanBusDevice::stateChanged, this, [this](QCanBusDevice::CanBusDeviceState state) {
        if (state == QCanBusDevice::ConnectedState) {
            m_simulated->start();
            QTimer::singleShot(SimulatedNodesStartMs, this, &GatewayEmulator::begin);
        }
    });
    connect(device, &QCanBusDevice::framesReceived, this, [this, device] {
        while (device->framesAvailable() > 0)
            m_simulated->handleFrame(device->readFrame());
    });
}

void GatewayEmulator::close()
{
    m_running = false;
    m_syncTimer.stop();
    m_timers.clear();
    if (m_modbusRtu)
        m_modbusRtu->disconnectDevice();
    m_modbusRtu.reset();
    if (m_modbusTcp)
        m_modbusTcp->close();
    m_modbusTcp.reset();
    for (auto *device : {m_can.get(), m_simulatedCan.get()}) {
        if (device) {
            device->disconnect(this);
            device->disconnectDevice();
        }
    }
    m_simulated.reset();
    m_simulatedCan.reset();
    m_can.reset();
    m_log.close();
}

void GatewayEmulator::canStateChanged(QCanBusDevice::CanBusDeviceState state)
{
    if (state == QCanBusDevice::ConnectedState && !m_options.simulateNodes) {
        begin();
    } else if (state == QCanBusDevice::UnconnectedState && m_can) {
        const QString reason = m_can->errorString().isEmpty() ? QStringLiteral("the bus closed") : m_can->errorString();
        Q_EMIT failed(
            QStringLiteral("CAN interface %1:%2: %3").arg(m_options.canPlugin, m_options.canInterface, reason));
    }
}

void GatewayEmulator::begin()
{
    if (m_running || !m_can || m_can->state() != QCanBusDevice::ConnectedState)
        return;
    m_running = true;
    send(CanFrameCodec::bootUp(m_image.nodeId));
    if (m_image.networkStart)
        QTimer::singleShot(std::chrono::milliseconds(m_image.startDelayMs), this, &GatewayEmulator::startNetwork);
    if (m_image.syncProducer && m_image.syncPeriodMs > 0)
        m_syncTimer.start(std::chrono::milliseconds(m_image.syncPeriodMs));

    const auto every = [this](quint32 periodMs, auto action) {
        auto timer = std::make_unique<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, action);
        timer->start(std::chrono::milliseconds(periodMs));
        m_timers.push_back(std::move(timer));
    };
    for (int i = 0; i < int(m_image.transmitPdos.size()); ++i) {
        if (m_image.deviceType != DeviceWithoutEthernet && m_image.transmitPdos.at(i).timerMs > 0)
            every(m_image.transmitPdos.at(i).timerMs, [this, i] { sendTransmitPdo(i); });
    }
    if (m_image.nodeGuarding) {
        for (int i = 0; i < int(m_image.guards.size()); ++i) {
            if (m_image.guards.at(i).guardTimeMs > 0)
                every(m_image.guards.at(i).guardTimeMs, [this, i] { guard(i); });
        }
    }
    nextSdo();
    Q_EMIT started();
}

void GatewayEmulator::send(const QCanBusFrame &frame)
{
    if (!m_can || m_can->state() != QCanBusDevice::ConnectedState)
        return;
    if (m_can->writeFrame(frame)) {
        ++m_counters.framesOut;
        m_log.frame(frame);
        Q_EMIT frameSeen(frame, true);
    }
}

void GatewayEmulator::framesReceived()
{
    while (m_can && m_can->framesAvailable() > 0)
        handleFrame(m_can->readFrame());
}

void GatewayEmulator::handleFrame(const QCanBusFrame &frame)
{
    if (!m_running && m_simulated)
        begin();
    ++m_counters.framesIn;
    m_log.frame(frame);
    Q_EMIT frameSeen(frame, false);
    if (!frame.isValid() || frame.hasExtendedFrameFormat() || frame.frameType() != QCanBusFrame::DataFrame) {
        // A remote request is no business of the gateway's; error frames count as unknown.
        ++m_counters.framesUnknown;
        return;
    }
    if (m_sdo.handleFrame(frame))
        return;
    const quint32 id = frame.frameId();
    if (const auto pdos = m_receivePdosByCob.constFind(quint16(id)); pdos != m_receivePdosByCob.cend() && id <= 0x7FF) {
        receivePdo(frame, *pdos);
    } else if (id > CanOpen::Cob::Emergency && id < CanOpen::Cob::Emergency + 128) {
        receiveEmergency(frame);
    } else if (id > CanOpen::Cob::NodeState && id < CanOpen::Cob::NodeState + 128) {
        receiveNodeState(frame);
    } else {
        ++m_counters.framesUnknown;
    }
}

void GatewayEmulator::receivePdo(const QCanBusFrame &frame, const QList<int> &pdos)
{
    const QByteArray payload = frame.payload();
    bool taken = false;
    for (int pdo : pdos) {
        if (payload.size() < m_image.receivePdos.at(pdo).size)
            continue;
        taken = true;
        m_receivedAt[std::size_t(pdo)] = m_clock.elapsed();
        for (const GatewayImage::ByteMapping &mapping : std::as_const(m_image.receiveMapping)) {
            if (mapping.frame == pdo)
                fillHalves(mapping, payload, 0);
        }
    }
    if (!taken)
        ++m_counters.framesIgnored;
}

void GatewayEmulator::receiveEmergency(const QCanBusFrame &frame)
{
    const std::optional<CanOpen::EmergencyMessage> emergency = CanFrameCodec::readEmergency(frame);
    if (!emergency) {
        ++m_counters.framesIgnored;
        return;
    }
    bool listed = false;
    for (int row = 0; row < int(m_image.emergencies.size()); ++row) {
        const GatewayImage::Emergency &entry = m_image.emergencies.at(row);
        if (entry.node != emergency->node || entry.errorCode != emergency->errorCode)
            continue;
        listed = true;
        for (const GatewayImage::ByteMapping &mapping : std::as_const(m_image.emergencyMapping)) {
            if (mapping.frame == row)
                fillHalves(mapping, emergency->manufacturer, 0);
        }
    }
    if (!listed)
        ++m_counters.framesUnknown;
}

void GatewayEmulator::receiveNodeState(const QCanBusFrame &frame)
{
    const std::optional<CanOpen::NodeStateMessage> state = CanFrameCodec::readNodeState(frame);
    if (!state) {
        ++m_counters.framesIgnored;
        return;
    }
    for (int row = 0; row < int(m_image.guards.size()); ++row) {
        if (m_image.guards.at(row).node == state->node && state->state != CanOpen::NodeState::BootUp) {
            m_answeredAt[std::size_t(row)] = m_clock.elapsed();
            m_alive[std::size_t(row)] = true;
        }
    }
    updateNodeStateRegisters();
}

void GatewayEmulator::fillHalves(const GatewayImage::ByteMapping &mapping, const QByteArray &bytes, int firstByte)
{
    const auto byteAt = [&](int number) { return quint8(bytes.at(firstByte + number - 1)); };
    const auto holds = [&](int number) { return number >= 1 && firstByte + number <= bytes.size(); };
    if (holds(mapping.highByte))
        m_registers.setHigh(mapping.registerNumber, byteAt(mapping.highByte));
    if (holds(mapping.lowByte))
        m_registers.setLow(mapping.registerNumber, byteAt(mapping.lowByte));
}

void GatewayEmulator::served(const QModbusPdu &request, const QModbusResponse &response)
{
    ++m_counters.requests;
    if (response.isException())
        ++m_counters.exceptions;
    if (!m_log.isOpen())
        return;
    const QByteArray data = request.data();
    QString text = QStringLiteral("modbus function %1").arg(int(request.functionCode()));
    if (data.size() >= 4) {
        text += QStringLiteral(" address %1 %2 %3")
                    .arg(quint16(quint8(data.at(0)) << 8 | quint8(data.at(1))))
                    .arg(request.functionCode() == QModbusPdu::WriteSingleRegister ? u"value" : u"count")
                    .arg(quint16(quint8(data.at(2)) << 8 | quint8(data.at(3))));
    }
    text += response.isException() ? QStringLiteral(" -> exception %1").arg(int(response.exceptionCode()))
                                   : QStringLiteral(" -> ok");
    m_log.comment(text);
}

void GatewayEmulator::written(int first, int count)
{
    QList<int> transmit;
    for (int address = first; address < first + count; ++address) {
        if (m_image.startOnModbus && address == m_image.startRegister && m_registers.value(address) != 0)
            startNetwork();
        for (int row : m_sdoRowsByRegister.value(address)) {
            const auto pending = std::find_if(m_downloads.begin(), m_downloads.end(),
                                              [row](const auto &download) { return download.first == row; });
            if (pending != m_downloads.end())
                pending->second = m_registers.value(address);
            else
                m_downloads.append({row, m_registers.value(address)});
        }
        for (int pdo : m_transmitPdosByRegister.value(address)) {
            if (!transmit.contains(pdo))
                transmit.append(pdo);
        }
    }
    for (int pdo : std::as_const(transmit)) {
        if (m_image.deviceType == DeviceWithoutEthernet) {
            sendTransmitPdo(pdo);
            continue;
        }
        const bool sendOnWrite = std::any_of(
            m_image.transmitMapping.cbegin(), m_image.transmitMapping.cend(), [&](const GatewayImage::ByteMapping &m) {
                return m.frame == pdo && m.sendOnWrite && m.registerNumber >= first && m.registerNumber < first + count;
            });
        const bool changed = m_image.transmitPdos.at(pdo).onChange && transmitPayload(pdo) != m_transmitted[pdo];
        if (sendOnWrite || changed)
            sendTransmitPdo(pdo);
    }
    nextSdo();
}

void GatewayEmulator::startNetwork()
{
    send(CanFrameCodec::nmt(CanOpen::NmtCommand::StartRemoteNode, 0));
}

void GatewayEmulator::nextSdo()
{
    if (!m_running || m_sdo.busy() || m_image.sdoRows.isEmpty())
        return;
    CanOpen::SdoClient::Transfer transfer;
    int row = 0;
    if (!m_downloads.isEmpty()) {
        const auto [downloadRow, value] = m_downloads.takeFirst();
        row = downloadRow;
        const GatewayImage::SdoRow &sdo = m_image.sdoRows.at(row);
        QByteArray data = m_sdoValues[std::size_t(row)];
        if (sdo.highByte >= 1 && sdo.highByte <= data.size())
            data[sdo.highByte - 1] = char(value >> 8);
        if (sdo.lowByte >= 1 && sdo.lowByte <= data.size())
            data[sdo.lowByte - 1] = char(value & 0xFF);
        transfer.upload = false;
        transfer.data = data;
    } else {
        row = m_nextSdoRow;
        m_nextSdoRow = (m_nextSdoRow + 1) % int(m_image.sdoRows.size());
    }
    const GatewayImage::SdoRow &sdo = m_image.sdoRows.at(row);
    transfer.node = sdo.node;
    transfer.index = sdo.index;
    transfer.subindex = sdo.subindex;
    transfer.tag = row;
    m_sdo.start(transfer);
}

void GatewayEmulator::sdoFinished(const CanOpen::SdoClient::Result &result)
{
    const int row = result.transfer.tag;
    if (!result.ok) {
        ++m_counters.sdoFailed;
    } else if (!result.transfer.upload) {
        ++m_counters.sdoWritten;
        m_sdoValues[std::size_t(row)] = result.transfer.data;
    } else {
        ++m_counters.sdoRead;
        const GatewayImage::SdoRow &sdo = m_image.sdoRows.at(row);
        m_sdoValues[std::size_t(row)] = result.data;
        // A value read before the master's write must not overwrite what the master wrote.
        const bool writePending = std::any_of(m_downloads.cbegin(), m_downloads.cend(),
                                              [row](const auto &download) { return download.first == row; });
        if (!writePending)
            fillHalves({sdo.registerNumber, sdo.highByte, sdo.lowByte, row, false}, result.data, 0);
    }
    // Answers come in as frames; the next request goes out after this one is done with.
    QTimer::singleShot(0, this, &GatewayEmulator::nextSdo);
}

void GatewayEmulator::guard(int row)
{
    const GatewayImage::Guard &entry = m_image.guards.at(row);
    const qint64 lifeTime = qint64(entry.guardTimeMs) * std::max<int>(entry.lifeTimeFactor, 1);
    const qint64 since = m_answeredAt[std::size_t(row)];
    if (m_alive[std::size_t(row)] && m_clock.elapsed() - since > lifeTime) {
        m_alive[std::size_t(row)] = false;
        updateNodeStateRegisters();
    }
    send(CanFrameCodec::guardRequest(entry.node));
}

void GatewayEmulator::updateNodeStateRegisters()
{
    if (!m_image.nodeGuarding)
        return;
    quint32 bits = 0;
    for (std::size_t row = 0; row < m_alive.size() && row < 2 * GuardRowsPerRegister; ++row) {
        if (m_alive[row])
            bits |= 1u << row;
    }
    m_registers.setValue(m_image.guardRegister1, quint16(bits & 0xFFFF));
    m_registers.setValue(m_image.guardRegister2, quint16(bits >> GuardRowsPerRegister));
}

QByteArray GatewayEmulator::transmitPayload(int pdo) const
{
    const GatewayImage::Pdo &entry = m_image.transmitPdos.at(pdo);
    QByteArray payload(std::min<int>(entry.size, 8), '\0');
    if (m_image.deviceType == DeviceWithoutEthernet) {
        // Two bytes per register, low half first, as CANopen carries 16-bit values.
        for (int k = 0; k < payload.size(); ++k) {
            const quint16 value = m_registers.value((entry.startRegister + k / 2) & 0xFFFF);
            payload[k] = char(k % 2 == 0 ? value & 0xFF : value >> 8);
        }
        return payload;
    }
    for (const GatewayImage::ByteMapping &mapping : m_image.transmitMapping) {
        if (mapping.frame != pdo)
            continue;
        const quint16 value = m_registers.value(mapping.registerNumber);
        if (mapping.highByte >= 1 && mapping.highByte <= payload.size())
            payload[mapping.highByte - 1] = char(value >> 8);
        if (mapping.lowByte >= 1 && mapping.lowByte <= payload.size())
            payload[mapping.lowByte - 1] = char(value & 0xFF);
    }
    return payload;
}

void GatewayEmulator::sendTransmitPdo(int pdo)
{
    const QByteArray payload = transmitPayload(pdo);
    m_transmitted[std::size_t(pdo)] = payload;
    send(QCanBusFrame(m_image.transmitPdos.at(pdo).cobId, payload));
}

int GatewayEmulator::nodesAlive() const
{
    return int(std::count(m_alive.cbegin(), m_alive.cend(), true));
}

QList<GatewayEmulator::GuardedNode> GatewayEmulator::guardedNodes() const
{
    QList<GuardedNode> nodes;
    nodes.reserve(m_image.guards.size());
    for (int row = 0; row < int(m_image.guards.size()); ++row)
        nodes.append({m_image.guards.at(row).node, m_alive[std::size_t(row)]});
    return nodes;
}

QModbusResponse GatewayEmulator::writeRegister(int address, quint16 value)
{
    return m_handler.process(QModbusRequest(QModbusRequest::WriteSingleRegister, quint16(address), value));
}

int GatewayEmulator::stalePdos() const
{
    int stale = 0;
    const qint64 now = m_clock.isValid() ? m_clock.elapsed() : 0;
    for (int i = 0; i < int(m_image.receivePdos.size()); ++i) {
        const quint32 timeout = m_image.receivePdos.at(i).timeoutMs;
        if (timeout > 0 && now - m_receivedAt[std::size_t(i)] > qint64(timeout))
            ++stale;
    }
    return stale;
}

QString GatewayEmulator::description() const
{
    const QString modbus = m_options.rtu
        ? QStringLiteral("Modbus RTU on %1 (%2 bit/s)").arg(m_options.serialDevice).arg(m_image.baudRate)
        : QStringLiteral("Modbus TCP on %1:%2").arg(m_options.tcpAddress).arg(m_options.tcpPort);
    QString text = QStringLiteral("%1, slave %2, %3 registers; CANopen node %4 on %5:%6")
                       .arg(modbus)
                       .arg(m_image.slaveAddress)
                       .arg(m_registers.claimedCount())
                       .arg(m_image.nodeId)
                       .arg(m_options.canPlugin, m_options.canInterface);
    if (m_image.canBitRate > 0)
        text += QStringLiteral(" at %1 kbit/s").arg(m_image.canBitRate / 1000);
    text += QStringLiteral("; %1 SDO rows, %2 receive and %3 transmit PDOs, %4 guarded nodes")
                .arg(m_image.sdoRows.size())
                .arg(m_image.receivePdos.size())
                .arg(m_image.transmitPdos.size())
                .arg(m_image.guards.size());
    if (m_simulated)
        text += QStringLiteral("; %1 simulated nodes").arg(m_simulated->nodes().size());
    return text;
}

QString GatewayEmulator::status() const
{
    QString text = QStringLiteral("modbus %1 requests (%2 exceptions); SDO %3 read, %4 failed, %5 written; "
                                  "CAN %6 in, %7 out, %8 ignored, %9 unknown")
                       .arg(m_counters.requests)
                       .arg(m_counters.exceptions)
                       .arg(m_counters.sdoRead)
                       .arg(m_counters.sdoFailed)
                       .arg(m_counters.sdoWritten)
                       .arg(m_counters.framesIn)
                       .arg(m_counters.framesOut)
                       .arg(m_counters.framesIgnored)
                       .arg(m_counters.framesUnknown);
    if (m_image.nodeGuarding && !m_image.guards.isEmpty())
        text += QStringLiteral("; nodes alive %1/%2").arg(nodesAlive()).arg(m_image.guards.size());
    if (const int stale = stalePdos(); stale > 0)
        text += QStringLiteral("; %1 receive PDOs stale").arg(stale);
    return text;
}

} // namespace Tessaly
