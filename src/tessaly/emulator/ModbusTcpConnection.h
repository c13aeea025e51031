#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

namespace Tessaly {

class ModbusRequestHandler;

// One master's Modbus TCP connection, on its socket descriptor (non-blocking):
// what comes is read straight into one buffer, each complete request answered,
// and the answers to all requests of one read go out in one write. Answers the
// system does not take at once wait; while more than maxUnsent bytes of them wait,
// the connection is not read (a master that sends without reading stalls only
// itself). A header that is no Modbus, the master's end of the connection and,
// where one is set, the inactivity time-out without a request close it
// (closed()).
class ModbusTcpConnection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModbusTcpConnection)

public:
    ModbusTcpConnection(int descriptor, ModbusRequestHandler &handler, qint64 maxUnsent, quint32 inactivityMs,
                        QObject *parent = nullptr);
    ~ModbusTcpConnection() override;

Q_SIGNALS:
    void closed();

private:
    void readable();
    void serve();
    void writable();
    bool send(QByteArrayView bytes);
    void end();

    int m_descriptor;
    ModbusRequestHandler &m_handler;
    qint64 m_maxUnsent;
    QSocketNotifier m_read;
    QSocketNotifier m_write;
    QTimer m_idle;
    QByteArray m_received;
    // The answers to one read, kept between reads so that its room is reused.
    QByteArray m_answers;
    QByteArray m_unsent;
    bool m_ended = false;
};

} // namespace Tessaly
