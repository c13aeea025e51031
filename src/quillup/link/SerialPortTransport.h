#pragma once

#include "quillup/link/ByteTransport.h"

#include <QSerialPort>

#include <memory>

namespace Quillup {

// The production line: a serial port, used in blocking mode by the worker thread.
class SerialPortTransport final : public ByteTransport
{
public:
    SerialPortTransport();
    ~SerialPortTransport() override;

    bool open(const QString &portName) override;
    void close() override;
    void discard() override;
    bool send(QByteArrayView bytes) override;
    QByteArray takeReceived() override;
    bool waitForData(int msecs) override;
    bool isLost() const override;

private:
    void onError(QSerialPort::SerialPortError error);

    // Created by open() so that it belongs to the thread that uses it.
    std::unique_ptr<QSerialPort> m_port;
    bool m_opened = false;
    bool m_lost = false;
};

} // namespace Quillup
