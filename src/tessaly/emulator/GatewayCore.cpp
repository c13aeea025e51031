/*
 * Joins the register store, the Modbus handler, the SDO poller and the guarding monitor of one
 * gateway, driven entirely by calls from outside. A Modbus write comes back through written(),
 * which may start the network, send transmit PDOs and tell the SDO poller; a frame from the bus is
 * offered to the SDO poller first and then sorted by COB-ID. Outgoing frames pass through send(),
 * which counts them. Timed work begins with start(); from then on the owner has to call poll() at
 * nextDue() and ask for that time again after events that may move it.
 */
#include "tessaly/emulator/GatewayCore.h"

#include "canopen/CanFrameCodec.h"
#include "tessaly/settings/DeviceType.h"

#include <QtEndian>

#include <algorithm>

namespace Tessaly {

using CanOpen::CanFrameCodec;

namespace {

constexpr qint64 UsPerMs = 1000;
// The SDO time-out is set in tenths of a millisecond.
constexpr qint64 UsPerSdoTimeoutUnit = 100;

} // namespace

// The callbacks capture this, so the object has to stay at its address. The later initialisers
// read m_image, as the parameter has been moved from by then, and m_registers and m_counters are
// declared ahead of the members that are given them.
GatewayCore::GatewayCore(GatewayImage image, const QList<RegisterClaim> &claims, Send send, Clock clock)
    : m_image(std::move(image))
    , m_send(std::move(send))
    , m_clock(std::move(clock))
    , m_registers(claims)
    , m_handler(
          m_registers, [this](QByteArrayView request, QByteArrayView answer) { served(request, answer); },
          [this](int first, int count) { written(first, count); })
    , m_sdo(m_image.sdoRows, qint64(m_image.sdoTimeoutTenthsMs) * UsPerSdoTimeoutUnit, m_registers, m_counters,
            [this](const QCanBusFrame &frame) { this->send(frame); })
    , m_guarding(m_image, m_registers, [this](const QCanBusFrame &frame) { this->send(frame); })
{
    // Rows may share a COB-ID, so each COB-ID leads to a list of rows.
    for (int i = 0; i < int(m_image.receivePdos.size()); ++i)
        m_receivePdosByCob[m_image.receivePdos.at(i).cobId].append(i);
    if (m_image.deviceType == DeviceWithoutEthernet) {
        for (int i = 0; i < int(m_image.transmitPdos.size()); ++i) {
            const GatewayImage::Pdo &pdo = m_image.transmitPdos.at(i);
            // Rounded up to whole registers: 5 bytes give (5 + 1) / 2 = 3, the third register
            // supplying one byte. The mask below wraps an address past 65535 to 0, as
            // transmitPayload() does.
            const int registers = (std::min<int>(pdo.size, 8) + 1) / 2;
            for (int k = 0; k < registers; ++k)
                m_transmitPdosByRegister[(pdo.startRegister + k) & 0xFFFF].append(i);
        }
    } else {
        // A PDO is listed twice under a register that two of its mappings name; written() drops
        // the repeats.
        for (const GatewayImage::ByteMapping &mapping : std::as_const(m_image.transmitMapping))
            m_transmitPdosByRegister[mapping.registerNumber].append(mapping.frame);
    }
    m_receivedAt.assign(m_image.receivePdos.size(), 0);
    m_transmitted.resize(m_image.transmitPdos.size());
    // Zeros stand for the last payload until something is sent, so a first write that leaves the
    // PDO all zero does not count as a change.
    for (std::size_t i = 0; i < m_transmitted.size(); ++i)
        m_transmitted[i] = QByteArray(std::min<int>(m_image.transmitPdos.at(qsizetype(i)).size, 8), '\0');
}

void GatewayCore::start()
{
    if (m_running)
        return;
    m_running = true;
    const qint64 now = m_clock();
    // Time-outs count from the start, so a PDO that never arrives turns stale only after its full
    // time-out.
    std::fill(m_receivedAt.begin(), m_receivedAt.end(), now);
    send(CanFrameCodec::bootUp(m_image.nodeId));
    if (m_image.networkStart)
        m_networkStartDue = now + qint64(m_image.startDelayMs) * UsPerMs;
    if (m_image.syncProducer && m_image.syncPeriodMs > 0) {
        const qint64 period = qint64(m_image.syncPeriodMs) * UsPerMs;
        m_periodic.push_back({now + period, period, [this] { send(CanFrameCodec::sync()); }});
    }
    for (int i = 0; i < int(m_image.transmitPdos.size()); ++i) {
        const quint32 timer = m_image.transmitPdos.at(i).timerMs;
        // UsPerMs is 64 bits wide and makes the product so too: a timer of 5000000 ms is
        // 5000000000 microseconds, more than 32 bits hold.
        if (m_image.deviceType != DeviceWithoutEthernet && timer > 0)
            m_periodic.push_back({now + timer * UsPerMs, timer * UsPerMs, [this, i] { sendTransmitPdo(i); }});
    }
    m_guarding.start(now);
    m_sdo.start(now);
    // Does at once what is already due, such as a network start with a delay of 0.
    poll();
}

void GatewayCore::poll()
{
    if (!m_running)
        return;
    const qint64 now = m_clock();
    if (m_networkStartDue && *m_networkStartDue <= now) {
        // Cleared so that the command goes out once and nextDue() does not keep returning a time
        // that has passed.
        m_networkStartDue.reset();
        startNetwork();
    }
    for (Periodic &periodic : m_periodic) {
        if (periodic.due > now)
            continue;
        periodic.action();
        // Periods missed by a late call are dropped, not sent in a burst.
        periodic.due += periodic.periodUs;
        // Adding the period keeps the rhythm when a call is slightly late: due at 100 ms with a
        // period of 100 ms and polled at 103 ms, the next is 200 ms. Polled at 350 ms, 200 has
        // passed too, so the next is 450 ms.
        if (periodic.due <= now)
            periodic.due = now + periodic.periodUs;
    }
    m_guarding.poll(now);
    m_sdo.poll(now);
}

std::optional<qint64> GatewayCore::nextDue() const
{
    if (!m_running)
        return std::nullopt;
    std::optional<qint64> due = m_networkStartDue;
    const auto earliest = [&due](std::optional<qint64> time) {
        if (time && (!due || *time < *due))
            due = time;
    };
    for (const Periodic &periodic : m_periodic)
        earliest(periodic.due);
    earliest(m_guarding.nextDue());
    earliest(m_sdo.nextDue());
    return due;
}

void GatewayCore::send(const QCanBusFrame &frame)
{
    ++m_counters.framesOut;
    m_send(frame);
}

void GatewayCore::handleFrame(const QCanBusFrame &frame)
{
    ++m_counters.framesIn;
    if (!frame.isValid() || frame.hasExtendedFrameFormat() || frame.frameType() != QCanBusFrame::DataFrame) {
        // A remote request is no business of the gateway's; error frames count as unknown.
        ++m_counters.framesUnknown;
        return;
    }
    const quint32 id = frame.frameId();
    // Noted before the frame is handed to anyone, and also before start(); once set, the flag
    // stays set.
    if (id == CanOpen::Cob::NodeState + m_image.nodeId || id == CanOpen::Cob::SdoResponse + m_image.nodeId)
        m_duplicateNodeId = true;
    // A frame the poller takes goes no further, even when a receive PDO is configured on the same
    // COB-ID.
    if (m_running && m_sdo.handleFrame(frame, m_clock()))
        return;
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

void GatewayCore::receivePdo(const QCanBusFrame &frame, const QList<int> &pdos)
{
    const QByteArray payload = frame.payload();
    bool taken = false;
    for (int pdo : pdos) {
        // Each row is judged by its own size: with rows of 4 and 8 bytes on one COB-ID, a frame of
        // 6 bytes fills the first and leaves the second alone. The frame counts as ignored only
        // when no row took it.
        if (payload.size() < m_image.receivePdos.at(pdo).size)
            continue;
        taken = true;
        m_receivedAt[std::size_t(pdo)] = m_clock();
        for (const GatewayImage::ByteMapping &mapping : std::as_const(m_image.receiveMapping)) {
            if (mapping.frame == pdo)
                fillHalves(mapping, payload);
        }
    }
    if (!taken)
        ++m_counters.framesIgnored;
}

void GatewayCore::receiveEmergency(const QCanBusFrame &frame)
{
    const std::optional<CanOpen::EmergencyMessage> emergency = CanFrameCodec::readEmergency(frame);
    if (!emergency) {
        ++m_counters.framesIgnored;
        return;
    }
    bool listed = false;
    // The search goes on after a match, so that several rows with the same node and error code
    // each fill their registers.
    for (int row = 0; row < int(m_image.emergencies.size()); ++row) {
        const GatewayImage::Emergency &entry = m_image.emergencies.at(row);
        if (entry.node != emergency->node || entry.errorCode != emergency->errorCode)
            continue;
        listed = true;
        // Byte numbers count within the manufacturer part here, so 1 is its first byte and not the
        // first of the frame.
        for (const GatewayImage::ByteMapping &mapping : std::as_const(m_image.emergencyMapping)) {
            if (mapping.frame == row)
                fillHalves(mapping, emergency->manufacturer);
        }
    }
    if (!listed)
        ++m_counters.framesUnknown;
}

void GatewayCore::receiveNodeState(const QCanBusFrame &frame)
{
    const std::optional<CanOpen::NodeStateMessage> state = CanFrameCodec::readNodeState(frame);
    if (!state) {
        ++m_counters.framesIgnored;
        return;
    }
    m_guarding.handleState(*state, m_clock());
}

void GatewayCore::fillHalves(const GatewayImage::ByteMapping &mapping, const QByteArray &bytes)
{
    // Mapped bytes are numbered from 1, so byte 3 is read at index 2. A number outside the data, 0
    // included, leaves that half of the register as it was.
    const auto holds = [&](int number) { return number >= 1 && number <= bytes.size(); };
    if (holds(mapping.highByte))
        m_registers.setHigh(mapping.registerNumber, quint8(bytes.at(mapping.highByte - 1)));
    if (holds(mapping.lowByte))
        m_registers.setLow(mapping.registerNumber, quint8(bytes.at(mapping.lowByte - 1)));
}

void GatewayCore::served(QByteArrayView request, QByteArrayView answer)
{
    ++m_counters.requests;
    if (ModbusRequestHandler::exceptionOf(answer) != 0)
        ++m_counters.exceptions;
    if (m_servedObserver)
        m_servedObserver(request, answer);
}

// Relies on the registers already holding the new values, which it reads back for the start
// command and the payloads. The PDOs are gathered before any is sent, so that one write to both
// registers of a 4-byte PDO sends a single frame.
void GatewayCore::written(int first, int count)
{
    QList<int> transmit;
    for (int address = first; address < first + count; ++address) {
        if (m_image.startOnModbus && address == m_image.startRegister && m_registers.value(address) != 0)
            startNetwork();
        for (int pdo : m_transmitPdosByRegister.value(address)) {
            if (!transmit.contains(pdo))
                transmit.append(pdo);
        }
    }
    for (int pdo : std::as_const(transmit)) {
        // This device type sends on a write even when the values stay the same.
        if (m_image.deviceType == DeviceWithoutEthernet) {
            sendTransmitPdo(pdo);
            continue;
        }
        // The flagged register itself has to lie in the written range; writing another register of
        // the same PDO does not trigger this.
        const bool sendOnWrite = std::any_of(
            m_image.transmitMapping.cbegin(), m_image.transmitMapping.cend(), [&](const GatewayImage::ByteMapping &m) {
                return m.frame == pdo && m.sendOnWrite && m.registerNumber >= first && m.registerNumber < first + count;
            });
        // Compared with the payload last sent for whatever reason: a value the timer has already
        // sent does not go out again as a change.
        const bool changed = m_image.transmitPdos.at(pdo).onChange && transmitPayload(pdo) != m_transmitted[pdo];
        if (sendOnWrite || changed)
            sendTransmitPdo(pdo);
    }
    // Comes last, so the PDOs go out ahead of any frame the poller sends because of this write.
    m_sdo.written(first, count, m_clock());
}

// Takes the path of a master's request, with the effects that follow from it. The address has to
// be within 0 to 65535, as it is cut to 16 bits. Address 258 with value 5 becomes the bytes 06 01
// 02 00 05.
int GatewayCore::writeRegister(int address, quint16 value)
{
    char request[5] = {6, 0, 0, 0, 0};
    qToBigEndian<quint16>(quint16(address), request + 1);
    qToBigEndian<quint16>(value, request + 3);
    return ModbusRequestHandler::exceptionOf(m_handler.process(QByteArrayView(request, sizeof request)));
}

void GatewayCore::startNetwork()
{
    send(CanFrameCodec::nmt(CanOpen::NmtCommand::StartRemoteNode, 0));
}

QByteArray GatewayCore::transmitPayload(int pdo) const
{
    const GatewayImage::Pdo &entry = m_image.transmitPdos.at(pdo);
    QByteArray payload(std::min<int>(entry.size, 8), '\0');
    if (m_image.deviceType == DeviceWithoutEthernet) {
        // Two bytes per register, low half first, as CANopen carries 16-bit values.
        for (int k = 0; k < payload.size(); ++k) {
            // k / 2 picks the register and k % 2 its half: 0x1234 in the start register becomes
            // the bytes 34 12.
            const quint16 value = m_registers.value((entry.startRegister + k / 2) & 0xFFFF);
            payload[k] = char(k % 2 == 0 ? value & 0xFF : value >> 8);
        }
        return payload;
    }
    // Bytes that no mapping names stay 0; where two mappings name the same byte, the later one
    // wins.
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

void GatewayCore::sendTransmitPdo(int pdo)
{
    const QByteArray payload = transmitPayload(pdo);
    m_transmitted[std::size_t(pdo)] = payload;
    send(QCanBusFrame(m_image.transmitPdos.at(pdo).cobId, payload));
}

int GatewayCore::stalePdos() const
{
    if (!m_running)
        return 0;
    int stale = 0;
    const qint64 now = m_clock();
    for (int i = 0; i < int(m_image.receivePdos.size()); ++i) {
        const quint32 timeout = m_image.receivePdos.at(i).timeoutMs;
        // Stale only beyond the time-out: with 100 ms, an age of exactly 100000 microseconds is
        // still fresh. A time-out of 0 switches the check off.
        if (timeout > 0 && now - m_receivedAt[std::size_t(i)] > qint64(timeout) * UsPerMs)
            ++stale;
    }
    return stale;
}

} // namespace Tessaly
