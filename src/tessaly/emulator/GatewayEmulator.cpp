/*
 * Gives a GatewayCore its surroundings: a CAN port, a Modbus transport over TCP or a serial line,
 * a log and, if asked for, simulated nodes and a pacer that holds frames to the bit rate. open()
 * sets these up, begin() starts the core once the port is connected, and close() takes them down.
 * Frames from the core enter at send(), pass the pacer if there is one and go out in transmit();
 * frames from the port arrive in received(). One timer wakes the core and another the pacer, so
 * whatever may move the core's due time has to be followed by reschedule().
 */
#include "tessaly/emulator/GatewayEmulator.h"

#include "tessaly/emulator/CanPort.h"
#include "tessaly/emulator/ModbusSerialTransport.h"
#include "tessaly/emulator/ModbusTcpTransport.h"
#include "tessaly/emulator/SimulatedBus.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/settings/DeviceType.h"

#include <QVariant>
#include <QtEndian>

#include <algorithm>

namespace Tessaly {

namespace {

// How long the gateway waits at most to hear the simulated nodes on the bus.
constexpr int SimulatedNodesStartMs = 1000;

// The channel a CAN interface names: "can0", also for a virtualcan URL.
QString channelName(const QString &interface)
{
    // The part after the last slash; a name without a slash comes back whole.
    return interface.section(u'/', -1);
}

// How early a paced frame may go out: a timer's resolution.
constexpr qint64 PacingSlackUs = 1000;

// Who sends a frame the pacer holds.
constexpr int GatewaySink = 0;
constexpr int SimulatedSink = 1;

// Leaves out the time stamp, which can differ between a frame as sent and the same frame as heard.
bool sameFrame(const QCanBusFrame &a, const QCanBusFrame &b)
{
    return a.frameId() == b.frameId() && a.frameType() == b.frameType()
        && a.hasExtendedFrameFormat() == b.hasExtendedFrameFormat() && a.payload() == b.payload();
}

// The serial protocols the emulator models: the settings' list items 0 "Modbus
// RTU" and 1 "Modbus ASCII" of the device without Ethernet port; the device with
// one speaks RTU.
ModbusSerialTransport::Framing framingOf(const GatewayImage &image)
{
    return image.deviceType == DeviceWithoutEthernet && image.serialProtocol == 1
        ? ModbusSerialTransport::Framing::Ascii
        : ModbusSerialTransport::Framing::Rtu;
}

} // namespace

// Splits at the first colon, so later colons stay in the interface: "virtualcan:can0" gives
// "virtualcan" and "can0". With either part empty it returns false and leaves the options
// unchanged.
bool GatewayEmulator::Options::setCan(const QString &pluginAndInterface)
{
    const qsizetype colon = pluginAndInterface.indexOf(u':');
    if (colon <= 0 || colon == pluginAndInterface.size() - 1)
        return false;
    canPlugin = pluginAndInterface.left(colon);
    canInterface = pluginAndInterface.mid(colon + 1);
    return true;
}

// The log's name is taken from m_options and not from the parameter, which has been moved from;
// m_options therefore has to be declared before m_log.
GatewayEmulator::GatewayEmulator(GatewayImage image, const QList<RegisterClaim> &claims, Options options,
                                 QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_log(channelName(m_options.canInterface))
    , m_core(
          std::move(image), claims, [this](const QCanBusFrame &frame) { this->send(frame); }, [this] { return now(); })
{
    m_core.registers().setChangeObserver([this](int address) { Q_EMIT registerChanged(address); });
    m_core.setServedObserver([this](QByteArrayView request, QByteArrayView answer) { served(request, answer); });
    // Single shot, because each wake-up is worked out anew from the core's next due time.
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, [this] {
        m_core.poll();
        reschedule();
    });
    m_pacerDue.setSingleShot(true);
    m_pacerDue.setTimerType(Qt::PreciseTimer);
    connect(&m_pacerDue, &QTimer::timeout, this, &GatewayEmulator::releasePaced);
}

// Microseconds since the clock was started, and 0 before that, when an elapsed time would have no
// meaning.
qint64 GatewayEmulator::now() const
{
    return m_clock.isValid() ? m_clock.nsecsElapsed() / 1000 : 0;
}

GatewayEmulator::~GatewayEmulator()
{
    // Takes the transports down while the core they were given is still alive.
    close();
}

std::unique_ptr<CanPort> GatewayEmulator::createCanPort(QString *error) const
{
    // A virtual bus has no bit rate; a real adapter runs at the configuration's.
    QString reason;
    std::unique_ptr<CanPort> port
        = CanPort::create(m_options.canPlugin, m_options.canInterface, m_core.image().canBitRate, &reason);
    if (!port)
        *error = QStringLiteral("Cannot open the CAN interface %1:%2: %3")
                     .arg(m_options.canPlugin, m_options.canInterface, reason);
    return port;
}

bool GatewayEmulator::open(QString *error)
{
    if (!m_options.logPath.isEmpty() && !m_log.open(m_options.logPath, error))
        return false;
    if (m_options.keptLogLines > 0)
        m_log.keep(m_options.keptLogLines);

    m_can = createCanPort(error);
    if (!m_can)
        return false;
    // A real adapter's bus paces itself; the virtual one carries what it is given at once.
    if (m_options.pacedBus && m_options.canPlugin == u"virtualcan" && m_core.image().canBitRate > 0)
        m_pacer.emplace(m_core.image().canBitRate);
    // The signals are connected before the port is opened, so that none it emits while opening is
    // missed.
    connect(m_can.get(), &CanPort::frameReceived, this, &GatewayEmulator::received);
    connect(m_can.get(), &CanPort::failed, this, &GatewayEmulator::canFailed);
    // With simulated nodes a connected port is not enough: begin() is then left to received() or
    // the time-out.
    connect(m_can.get(), &CanPort::connected, this, [this] {
        if (!m_options.simulateNodes)
            begin();
    });
    QString reason;
    if (!m_can->open(&reason)) {
        *error = QStringLiteral("Cannot open the CAN interface %1:%2: %3")
                     .arg(m_options.canPlugin, m_options.canInterface, reason);
        m_can.reset();
        return false;
    }
    if (m_options.simulateNodes) {
        std::unique_ptr<CanPort> port = createCanPort(error);
        if (!port) {
            close();
            return false;
        }
        m_simulated = std::make_unique<SimulatedBus>(m_core.image(), m_options.emergencies, std::move(port));
        // A virtual bus takes a new client a moment after the client sees itself
        // connected: the gateway starts when it hears the nodes (their boot-up), so
        // that no frame of either is lost, or after the time-out on a bus that
        // drops them.
        if (m_pacer) {
            // The nodes and the gateway share one pacer because they share one bus; the sink tells
            // releasePaced() whose port a frame belongs to.
            m_simulated->sendThrough([this](const QCanBusFrame &frame) {
                if (m_pacer->enqueue(frame, SimulatedSink, now()))
                    releasePaced();
            });
        }
        // If a frame was heard in the meantime the core is already running, and begin() returns
        // without doing anything.
        connect(m_simulated.get(), &SimulatedBus::started, this,
                [this] { QTimer::singleShot(SimulatedNodesStartMs, this, &GatewayEmulator::begin); });
        if (!m_simulated->open(&reason)) {
            *error = QStringLiteral("Cannot open the CAN interface %1:%2 for the simulated nodes: %3")
                         .arg(m_options.canPlugin, m_options.canInterface, reason);
            close();
            return false;
        }
    }
    if (!openModbus(error)) {
        close();
        return false;
    }
    m_clock.start();
    return true;
}

// A transport is moved into its member only after it has opened. On failure the local pointer
// destroys it and both members stay as they were.
bool GatewayEmulator::openModbus(QString *error)
{
    QString reason;
    if (m_options.rtu) {
        auto transport
            = std::make_unique<ModbusSerialTransport>(m_core.modbus(), framingOf(m_core.image()), m_core.image());
        if (transport->open(m_options.serialDevice, &reason)) {
            m_modbusSerial = std::move(transport);
            return true;
        }
    } else {
        auto transport = std::make_unique<ModbusTcpTransport>(m_core.modbus(), m_core.image().inactivityTimeoutMs);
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

// Can be called repeatedly and after an open() that got only part of the way, since each pointer
// is tested before use and reset afterwards. Modbus goes first, so no request arrives while the
// CAN side is being taken down.
void GatewayEmulator::close()
{
    m_due.stop();
    m_pacerDue.stop();
    if (m_modbusSerial)
        m_modbusSerial->close();
    m_modbusSerial.reset();
    if (m_modbusTcp)
        m_modbusTcp->close();
    m_modbusTcp.reset();
    m_simulated.reset();
    if (m_can) {
        // Disconnected first, so that closing the port cannot come back here as a signal.
        m_can->disconnect(this);
        m_can->close();
    }
    m_can.reset();
    m_log.close();
}

void GatewayEmulator::canFailed(const QString &reason)
{
    Q_EMIT failed(QStringLiteral("CAN interface %1:%2: %3").arg(m_options.canPlugin, m_options.canInterface, reason));
}

void GatewayEmulator::begin()
{
    // Several events lead here: the port connecting, the first frame heard and the time-out. The
    // first call that finds the port connected starts the core, and the later ones return.
    if (m_core.isRunning() || !m_can || !m_can->isConnected())
        return;
    m_core.start();
    // Has to follow start(), as the core reports no due time until it runs.
    reschedule();
    Q_EMIT started();
}

// The core has counted the frame in framesOut by now, while the log and frameSeen() wait until it
// really goes out, which with a pacer may be later.
void GatewayEmulator::send(const QCanBusFrame &frame)
{
    if (!m_pacer) {
        transmit(frame);
    } else if (m_pacer->enqueue(frame, GatewaySink, now())) {
        releasePaced();
    }
}

void GatewayEmulator::transmit(const QCanBusFrame &frame)
{
    // A frame the port refuses appears neither in the log nor in frameSeen(). The test of m_can
    // covers the time without a port.
    if (!m_can || !m_can->send(frame))
        return;
    m_log.frame(frame);
    checkLog();
    Q_EMIT frameSeen(frame, true);
}

// Needs a pacer. The callers ensure it: both call this after an enqueue() on it, and the timer is
// started only here.
void GatewayEmulator::releasePaced()
{
    // Timers wake at whole milliseconds: a frame goes out up to PacingSlackUs before
    // its turn, while the bus's timeline keeps each frame's time, so no second
    // carries more than the bus can.
    for (const CanOpen::CanBusPacer::Released &released : m_pacer->poll(now() + PacingSlackUs)) {
        if (released.sink == GatewaySink) {
            transmit(released.frame);
        } else if (m_simulated) {
            m_simulated->transmit(released.frame);
            // Remembered so that received() recognises the frame when it comes back over the bus
            // and does not charge its time twice. The limit keeps the list from growing without
            // end if the bus loses frames.
            if (m_simulatedInFlight.size() < std::size_t(CanOpen::CanBusPacer::MaxQueued))
                m_simulatedInFlight.push_back(released.frame);
        }
    }
    if (const std::optional<qint64> due = m_pacer->nextDue()) {
        // Rounded up to whole milliseconds: due at 5400 and now at 2000, the wait is 2400
        // microseconds, so 3 ms. The timer then fires at 5000, and with the slack poll() is asked
        // for 6000, which covers the frame. Rounded down, it would ask for 5000 and be too early.
        const qint64 waitUs = std::max<qint64>(0, *due - PacingSlackUs - now());
        m_pacerDue.start(std::chrono::milliseconds((waitUs + 999) / 1000));
    }
}

std::optional<double> GatewayEmulator::busLoad() const
{
    if (!m_pacer)
        return std::nullopt;
    return m_pacer->load();
}

void GatewayEmulator::checkLog()
{
    // The log keeps its error text, so without the flag each later line would report the same
    // failure again.
    if (m_log.error().isEmpty() || m_logFailureTold)
        return;
    m_logFailureTold = true;
    // Not from inside the write: the owner may close the emulator on failed().
    QTimer::singleShot(0, this, [this] { Q_EMIT failed(m_log.error()); });
}

void GatewayEmulator::received(const QCanBusFrame &frame)
{
    // With simulated nodes, the first frame heard shows that the bus carries their traffic. The
    // core is started before it is given that frame below, so the frame already finds it running.
    if (!m_core.isRunning() && m_simulated)
        begin();
    if (m_pacer) {
        // What the simulated nodes sent went through the pacer already; anything
        // else took its time on the bus before it came.
        if (!m_simulatedInFlight.empty() && sameFrame(m_simulatedInFlight.front(), frame))
            m_simulatedInFlight.pop_front();
        else
            m_pacer->occupy(frame, now());
    }
    // Logged before the core handles it, so that a reply sent at once stands after it in the log.
    m_log.frame(frame);
    checkLog();
    Q_EMIT frameSeen(frame, false);
    m_core.handleFrame(frame);
    // std::exchange sets the flag at the first sighting, so the message is queued once. It is put
    // off to the event loop because the owner may respond by closing the emulator, which would
    // destroy the port while its signal is still being handled.
    if (m_core.duplicateNodeId() && !std::exchange(m_duplicateTold, true)) {
        QTimer::singleShot(0, this, [this] {
            Q_EMIT failed(QStringLiteral("another device on the bus has node ID %1").arg(m_core.image().nodeId));
        });
    }
    reschedule();
}

void GatewayEmulator::served(QByteArrayView request, QByteArrayView answer)
{
    // Needs at least the function code in the request; address and value are read only when there
    // are 5 bytes.
    const quint8 function = quint8(request.at(0));
    // A write may have started an SDO download, whose time-out the core now waits
    // for; a read changes nothing the core waits on.
    if ((function == 6 || function == 16) && ModbusRequestHandler::exceptionOf(answer) == 0)
        reschedule();
    // Comes after the rescheduling, which is needed with or without a log.
    if (!m_log.isOpen())
        return;
    QString text = QStringLiteral("modbus function %1").arg(function);
    // Byte 0 is the function, bytes 1 and 2 the address, 3 and 4 the value or count, high byte
    // first: 06 00 64 00 05 is logged as function 6 address 100 value 5.
    if (request.size() >= 5) {
        text += QStringLiteral(" address %1 %2 %3")
                    .arg(qFromBigEndian<quint16>(request.data() + 1))
                    .arg(function == 6 ? u"value" : u"count")
                    .arg(qFromBigEndian<quint16>(request.data() + 3));
    }
    const int exception = ModbusRequestHandler::exceptionOf(answer);
    text += exception != 0 ? QStringLiteral(" -> exception %1").arg(exception) : QStringLiteral(" -> ok");
    m_log.comment(text);
    checkLog();
}

void GatewayEmulator::reschedule()
{
    const std::optional<qint64> due = m_core.nextDue();
    // Stops a wake-up set earlier, which nothing waits for any more.
    if (!due) {
        m_due.stop();
        return;
    }
    // A due time already past gives 0: the timer then fires from the event loop, and poll() is not
    // called from here, where the core may be in the middle of a request.
    const qint64 waitUs = std::max<qint64>(0, *due - m_clock.nsecsElapsed() / 1000);
    // Rounded up, so 1200 microseconds wait 2 ms. Rounded down, the timer would fire before
    // anything is due and have to be set again.
    m_due.start(std::chrono::milliseconds((waitUs + 999) / 1000));
}

int GatewayEmulator::writeRegister(int address, quint16 value)
{
    // Logging and rescheduling follow from the served observer set in the constructor, so nothing
    // more is done here.
    return m_core.writeRegister(address, value);
}

QString GatewayEmulator::description() const
{
    QString modbus = QStringLiteral("Modbus TCP on %1:%2").arg(m_options.tcpAddress).arg(m_options.tcpPort);
    if (m_options.rtu) {
        const GatewayImage &image = m_core.image();
        const bool ascii = framingOf(image) == ModbusSerialTransport::Framing::Ascii;
        modbus = QStringLiteral("Modbus %1 on %2 (%3 bit/s)")
                     .arg(ascii ? u"ASCII" : u"RTU", m_options.serialDevice)
                     .arg(image.baudRate);
        // A protocol of the list the emulator does not model is said, not served silently as another.
        if (image.deviceType == DeviceWithoutEthernet && image.serialProtocol > 1) {
            // A number beyond the protocol list is shown as the number itself, through the default
            // given to value().
            modbus += QStringLiteral(" (the configuration's protocol %1 is not modelled: served as Modbus RTU)")
                          .arg(CommunicationSettings::modbusProtocolItems().value(
                              image.serialProtocol, QString::number(image.serialProtocol)));
        }
    }
    QString text = QStringLiteral("%1, slave %2, %3 registers; CANopen node %4 on %5:%6")
                       .arg(modbus)
                       .arg(m_core.image().slaveAddress)
                       .arg(m_core.registers().claimedCount())
                       .arg(m_core.image().nodeId)
                       .arg(m_options.canPlugin, m_options.canInterface);
    if (m_core.image().canBitRate > 0) {
        // In whole kbit/s: 125000 is shown as 125.
        text += QStringLiteral(" at %1 kbit/s").arg(m_core.image().canBitRate / 1000);
        if (!m_options.pacedBus)
            text += QStringLiteral(" (unpaced)");
    }
    text += QStringLiteral("; %1 SDO rows, %2 receive and %3 transmit PDOs, %4 guarded nodes")
                .arg(m_core.image().sdoRows.size())
                .arg(m_core.image().receivePdos.size())
                .arg(m_core.image().transmitPdos.size())
                .arg(m_core.image().guards.size());
    // The simulated bus exists only from open() to close(), so a description taken earlier does
    // not mention its nodes.
    if (m_simulated)
        text += QStringLiteral("; %1 simulated nodes").arg(m_simulated->nodeCount());
    return text;
}

QString GatewayEmulator::status() const
{
    // Each arg() fills the lowest placeholder left, so the order of the calls has to match the
    // numbers in the text.
    QString text = QStringLiteral("modbus %1 requests (%2 exceptions); SDO %3 read, %4 failed, %5 written; "
                                  "CAN %6 in, %7 out, %8 ignored, %9 unknown")
                       .arg(counters().requests)
                       .arg(counters().exceptions)
                       .arg(counters().sdoRead)
                       .arg(counters().sdoFailed)
                       .arg(counters().sdoWritten)
                       .arg(counters().framesIn)
                       .arg(counters().framesOut)
                       .arg(counters().framesIgnored)
                       .arg(counters().framesUnknown);
    // Left out without guard rows, so the line does not show 0/0.
    if (m_core.image().nodeGuarding && !m_core.image().guards.isEmpty())
        text += QStringLiteral("; nodes alive %1/%2").arg(nodesAlive()).arg(m_core.image().guards.size());
    if (const int stale = stalePdos(); stale > 0)
        text += QStringLiteral("; %1 receive PDOs stale").arg(stale);
    if (m_pacer) {
        // The load is a fraction and is rounded to whole percent: 0.456 is shown as 46 %.
        text += QStringLiteral("; bus load %1 %").arg(qRound(m_pacer->load() * 100));
        if (m_pacer->dropped() > 0)
            text += QStringLiteral(", %1 frames dropped with the bus full").arg(m_pacer->dropped());
    }
    return text;
}

} // namespace Tessaly
