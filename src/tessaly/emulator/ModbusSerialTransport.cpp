/*
 * Connects a serial port to the request handler through one of two framings. Bytes from the port
 * pass through the chosen framing to serve(), which has the handler process each request and
 * writes the framed answer back. In RTU mode received() and the silence timer both drive the
 * framing, and each ends with reschedule() so that the timer follows the framing's next due time.
 * m_clock supplies the framing's times and starts when open() succeeds.
 */
#include "tessaly/emulator/ModbusSerialTransport.h"

#include "tessaly/emulator/ModbusRequestHandler.h"

namespace Tessaly {

namespace {

QSerialPort::Parity serialParity(GatewayImage::Parity parity)
{
    switch (parity) {
    case GatewayImage::Parity::Even:
        return QSerialPort::EvenParity;
    case GatewayImage::Parity::Odd:
        return QSerialPort::OddParity;
    case GatewayImage::Parity::None:
        break;
    }
    return QSerialPort::NoParity;
}

} // namespace

ModbusSerialTransport::ModbusSerialTransport(ModbusRequestHandler &handler, Framing framing, const GatewayImage &image,
                                             QObject *parent)
    : QObject(parent)
    , m_handler(handler)
    , m_framing(framing)
    , m_image(image)
{
    // Even parity and one stop bit give 11 bits; no parity and one stop bit give 10.
    const int bitsPerCharacter = 1 + 8 + (image.parity == GatewayImage::Parity::None ? 0 : 1) + image.stopBits;
    // Exactly one of the two framings is created, and later code picks its path by which one is
    // set.
    if (framing == Framing::Rtu)
        m_rtu.emplace(image.slaveAddress, int(image.baudRate), bitsPerCharacter);
    else
        m_ascii.emplace(image.slaveAddress);
    m_silence.setSingleShot(true);
    m_silence.setTimerType(Qt::PreciseTimer);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        // Only reschedule() starts this timer, and it is reached in RTU mode only, so m_rtu is
        // set.
        serve(m_rtu->poll(m_clock.nsecsElapsed() / 1000));
        reschedule();
    });
    connect(&m_port, &QSerialPort::readyRead, this, &ModbusSerialTransport::received);
}

bool ModbusSerialTransport::open(const QString &device, QString *error)
{
    m_port.setPortName(device);
    m_port.setBaudRate(qint32(m_image.baudRate));
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(serialParity(m_image.parity));
    m_port.setStopBits(m_image.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        *error = m_port.errorString();
        return false;
    }
    m_clock.start();
    return true;
}

void ModbusSerialTransport::close()
{
    m_silence.stop();
    m_port.close();
}

void ModbusSerialTransport::received()
{
    const QByteArray bytes = m_port.readAll();
    if (m_rtu) {
        serve(m_rtu->receive(bytes, m_clock.nsecsElapsed() / 1000));
        reschedule();
    } else {
        serve(m_ascii->receive(bytes));
    }
}

void ModbusSerialTransport::serve(const QList<ModbusRtuFraming::Request> &requests)
{
    for (const ModbusRtuFraming::Request &request : requests) {
        // The handler runs before the broadcast check so that a broadcast write still takes
        // effect.
        const QByteArray answer = m_handler.process(request.pdu);
        if (request.address == 0 || answer.isEmpty())
            continue;
        if (m_ascii) {
            m_port.write(ModbusAsciiFraming::frame(request.address, answer));
            continue;
        }
        // The master may send its next frame only after the silence; ours waits as long.
        const QByteArray frame = ModbusRtuFraming::frame(request.address, answer);
        // Rounded up so that the wait is not cut short: 1750 µs becomes 2 ms, not 1.
        const qint64 waitMs = (m_rtu->silenceUs() + 999) / 1000;
        // The frame is captured by value because the write happens after this loop; with this
        // object as context, the call is dropped if the transport is destroyed first.
        QTimer::singleShot(std::chrono::milliseconds(waitMs), Qt::PreciseTimer, this,
                           [this, frame] { m_port.write(frame); });
    }
}

void ModbusSerialTransport::reschedule()
{
    const std::optional<qint64> due = m_rtu->nextDue();
    if (!due) {
        m_silence.stop();
        return;
    }
    const qint64 waitUs = std::max<qint64>(0, *due - m_clock.nsecsElapsed() / 1000);
    m_silence.start(std::chrono::milliseconds((waitUs + 999) / 1000));
}

} // namespace Tessaly
