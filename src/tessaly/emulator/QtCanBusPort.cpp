/*
 * Drives a CAN interface through a Qt plugin and turns the device's signals into the port's own
 * connected, failed and frameReceived. open() checks that the plugin and the interface exist, then
 * creates, configures and connects the device; send() writes only while it is connected. m_device
 * is null before open() and after close(), which the other methods test for.
 */
#include "tessaly/emulator/QtCanBusPort.h"

#include <QCanBus>
#include <QVariant>

namespace Tessaly {

QtCanBusPort::QtCanBusPort(QString plugin, QString interface, quint32 bitRate, QObject *parent)
    : CanPort(parent)
    , m_plugin(std::move(plugin))
    , m_interface(std::move(interface))
    , m_bitRate(bitRate)
{
}

QtCanBusPort::~QtCanBusPort()
{
    close();
}

bool QtCanBusPort::open(QString *error)
{
    if (!QCanBus::instance()->plugins().contains(m_plugin)) {
        *error = QStringLiteral("no CAN plugin %1 (--can list names them)").arg(m_plugin);
        return false;
    }
    QString reason;
    const QList<QCanBusDeviceInfo> devices = QCanBus::instance()->availableDevices(m_plugin, &reason);
    const bool listed = std::any_of(devices.cbegin(), devices.cend(),
                                    [this](const QCanBusDeviceInfo &info) { return info.name() == m_interface; });
    if (!listed) {
        *error = QStringLiteral("the plugin %1 has no interface %2").arg(m_plugin, m_interface);
        if (!reason.isEmpty())
            *error += QStringLiteral(": ") + reason;
        return false;
    }
    m_device.reset(QCanBus::instance()->createDevice(m_plugin, m_interface, &reason));
    if (!m_device) {
        *error = reason.isEmpty() ? QStringLiteral("the plugin made no device") : reason;
        return false;
    }
    // A bit rate of 0 leaves the plugin's own setting alone.
    if (m_bitRate > 0)
        m_device->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant(m_bitRate));
    // Connected before connectDevice(), which may already change the state before it returns.
    connect(m_device.get(), &QCanBusDevice::stateChanged, this, &QtCanBusPort::stateChanged);
    connect(m_device.get(), &QCanBusDevice::framesReceived, this, [this] {
        // One signal can stand for several frames, so the queue is emptied. The device is tested
        // on each turn because a receiver of frameReceived may close the port.
        while (m_device && m_device->framesAvailable() > 0)
            Q_EMIT frameReceived(m_device->readFrame());
    });
    if (!m_device->connectDevice()) {
        *error = m_device->errorString();
        m_device.reset();
        return false;
    }
    return true;
}

void QtCanBusPort::close()
{
    if (!m_device)
        return;
    // Cut first, or the disconnect asked for below would come back as UnconnectedState and be
    // reported as failed().
    m_device->disconnect(this);
    if (m_device->state() != QCanBusDevice::UnconnectedState)
        m_device->disconnectDevice();
    m_device.reset();
}

bool QtCanBusPort::isConnected() const
{
    return m_device && m_device->state() == QCanBusDevice::ConnectedState;
}

bool QtCanBusPort::send(const QCanBusFrame &frame)
{
    return isConnected() && m_device->writeFrame(frame);
}

void QtCanBusPort::stateChanged(QCanBusDevice::CanBusDeviceState state)
{
    // The states in between, connecting and closing, are not passed on.
    if (state == QCanBusDevice::ConnectedState) {
        Q_EMIT connected();
    } else if (state == QCanBusDevice::UnconnectedState) {
        const QString reason = m_device->errorString();
        Q_EMIT failed(reason.isEmpty() ? QStringLiteral("the bus closed") : reason);
    }
}

} // namespace Tessaly
