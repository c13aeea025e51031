#pragma once

#include "tessaly/emulator/CanPort.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace Tessaly {

class VirtualCanHub;

// Our own client of the virtual CAN bus (VirtualCanLine): "can0" or "can1" on
// the default port 35468 of this machine, or a URL "tcp://ADDRESS:PORT/can0" for a
// bus of its own. Every line from the bus is checked and a malformed one counted
// and dropped; frames go out without delay (TCP_NODELAY). When nobody hosts the
// bus on a loopback port, it hosts it (VirtualCanHub) for as long as it is open.
class VirtualCanPort final : public CanPort
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VirtualCanPort)

public:
    static constexpr quint16 DefaultPort = 35468;

    struct Address
    {
        QHostAddress host;
        quint16 port = DefaultPort;
        int channel = 0;
    };
    // The interface's address; nothing, with *error set, for a malformed URL, a
    // port outside 1 to 65535, a host that is no address or a channel other than
    // can0 and can1.
    static std::optional<Address> parse(const QString &interface, QString *error);

    explicit VirtualCanPort(Address address, QObject *parent = nullptr);
    ~VirtualCanPort() override;

    bool open(QString *error) override;
    void close() override;
    bool isConnected() const override { return m_connected; }
    bool send(const QCanBusFrame &frame) override;
    quint64 malformed() const override { return m_malformed; }
    bool hostsTheBus() const { return m_hub != nullptr; }

private:
    void connectToBus();
    void socketConnected();
    void socketError(QAbstractSocket::SocketError error);
    void read();

    Address m_address;
    QTcpSocket m_socket;
    std::unique_ptr<VirtualCanHub> m_hub;
    bool m_connected = false;
    bool m_closing = false;
    quint64 m_malformed = 0;
    bool m_skipping = false;
    int m_attempts = 0;
};

} // namespace Tessaly
