#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

namespace Tessaly {

class ModbusRequestHandler;

// Modbus TCP for the handler: the MBAP header of each request is checked and
// copied into its answer, which goes out at once, on the connections' own
// descriptors (ModbusTcpConnection) rather than through Qt's buffered sockets,
// which cost a copy each way and a signal per read. Every unit identifier is
// answered: the gateway is the only slave behind its address. A header that is
// no Modbus (protocol identifier not 0, a length outside 2 to 254) closes the
// connection; half a request waits for its rest, and a connection that closes
// mid-request takes it along.
//
// What a peer can make it hold is bounded, as on the device: at most
// MaxConnections at once (a further one is closed as it comes); a connection
// whose unsent answers pass MaxUnsentBytes is not read until they are sent (a
// master that sends and never reads stalls only itself); a connection without a
// request for the inactivity time-out, where the configuration enables one, is
// closed; and when the system has no descriptor left for a new connection, the
// port stops accepting for a moment instead of trying again at once.
class ModbusTcpTransport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModbusTcpTransport)

public:
    static constexpr int MaxConnections = 8;
    static constexpr qint64 MaxUnsentBytes = 16 * 1024;
    static constexpr int AcceptPauseMs = 100;

    // inactivityMs: 0 for none.
    ModbusTcpTransport(ModbusRequestHandler &handler, quint32 inactivityMs, QObject *parent = nullptr);
    ~ModbusTcpTransport() override;

    // False, with *error set to the system's reason, when the port cannot be opened.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    void close();
    int connections() const { return m_connections; }

private:
    void accept();

    ModbusRequestHandler &m_handler;
    quint32 m_inactivityMs;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_accepting;
    QTimer m_pause;
    int m_connections = 0;
};

} // namespace Tessaly
