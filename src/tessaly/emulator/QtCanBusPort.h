#pragma once

#include "tessaly/emulator/CanPort.h"

#include <QCanBusDevice>

#include <memory>

namespace Tessaly {

// A real adapter through Qt's CAN bus plugins (socketcan and the others), at the
// bit rate given where the plugin can set it. An interface the plugin does not
// list is refused before a device is made: some plugins cannot be made and
// destroyed for an interface that is not there.
class QtCanBusPort final : public CanPort
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtCanBusPort)

public:
    QtCanBusPort(QString plugin, QString interface, quint32 bitRate, QObject *parent = nullptr);
    ~QtCanBusPort() override;

    bool open(QString *error) override;
    void close() override;
    bool isConnected() const override;
    bool send(const QCanBusFrame &frame) override;

private:
    void stateChanged(QCanBusDevice::CanBusDeviceState state);

    QString m_plugin;
    QString m_interface;
    quint32 m_bitRate;
    std::unique_ptr<QCanBusDevice> m_device;
};

} // namespace Tessaly
