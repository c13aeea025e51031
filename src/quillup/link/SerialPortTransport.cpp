#include "quillup/link/SerialPortTransport.h"

#include "quillup/link/LogLine.h"
#include "quillup/link/SerialTransport.h"

#include <QDeadlineTimer>

namespace Quillup {

namespace {

// A frame takes 24 ms on the line; a port that has not taken it in a second is stuck.
constexpr int SendTimeoutMs = 1000;

} // namespace

SerialPortTransport::SerialPortTransport() = default;

SerialPortTransport::~SerialPortTransport() = default;

bool SerialPortTransport::open(const QString &portName)
{
    close();
    // An empty name would open /dev/ (a folder) and say only "Is a directory".
    if (portName.isEmpty()) {
        writeMessage(QStringLiteral("cannot open the port: its name is empty"));
        return false;
    }
    m_port = std::make_unique<QSerialPort>();
    QObject::connect(m_port.get(), &QSerialPort::errorOccurred, m_port.get(),
                     [this](QSerialPort::SerialPortError error) { onError(error); });

    // The name is used as given: \\.\COM3 on Windows, a device path such as /dev/ttyUSB0 elsewhere.
    m_port->setPortName(portName);
    m_port->setBaudRate(QSerialPort::Baud115200);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        writeMessage(QStringLiteral("cannot open the port %1: %2").arg(portName, m_port->errorString()));
        m_port.reset();
        return false;
    }
    m_opened = true;

    // A pseudo-terminal and some USB adapters have no modem-control lines; the
    // boot loader does not need DTR on those, so the port stays in use.
    if (!m_port->setDataTerminalReady(true)) {
        writeMessage(QStringLiteral("the port %1 cannot assert DTR (%2); going on without it")
                         .arg(portName, m_port->errorString()));
        m_port->clearError();
    }
    return true;
}

void SerialPortTransport::close()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
    m_opened = false;
    m_lost = false;
}

void SerialPortTransport::discard()
{
    if (m_port && !m_lost)
        m_port->clear(QSerialPort::AllDirections);
}

bool SerialPortTransport::send(QByteArrayView bytes)
{
    if (!m_port || m_lost)
        return false;
    if (m_port->write(bytes.data(), bytes.size()) != bytes.size())
        return false;
    const QDeadlineTimer deadline(SendTimeoutMs);
    while (m_port->bytesToWrite() > 0) {
        if (!m_port->waitForBytesWritten(int(deadline.remainingTime())) && (m_lost || deadline.hasExpired()))
            return false;
    }
    return !m_lost;
}

QByteArray SerialPortTransport::takeReceived()
{
    return m_port ? m_port->readAll() : QByteArray();
}

bool SerialPortTransport::waitForData(int msecs)
{
    if (!m_port || m_lost)
        return false;
    if (m_port->bytesAvailable() > 0)
        return true;
    return m_port->waitForReadyRead(msecs);
}

bool SerialPortTransport::isLost() const
{
    return m_lost;
}

void SerialPortTransport::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        break;
    default:
        // Time-outs of the blocking waits and the DTR request on a port without
        // modem lines are reported here too; neither means the port is gone.
        return;
    }
    if (!m_opened || m_lost)
        return;
    m_lost = true;
    // When the far end closes, the error text is often a stale one ("Inappropriate
    // ioctl for device"); the kind of error is what tells that the port is gone.
    writeMessage(QStringLiteral("lost the port %1 (%2)").arg(m_port->portName(), m_port->errorString()));
}

std::unique_ptr<ByteTransport> makeSerialTransport()
{
    return std::make_unique<SerialPortTransport>();
}

} // namespace Quillup
