#pragma once

#include "quillup/link/ByteTransport.h"

#include <QStringList>

namespace Quillup {

// The serial line on Windows where Qt Serial Port is not part of the build: a COM
// port through the system's communication calls, in blocking mode on the worker
// thread.
class WinComTransport final : public ByteTransport
{
public:
    WinComTransport();
    ~WinComTransport() override;
    WinComTransport(const WinComTransport &) = delete;
    WinComTransport &operator=(const WinComTransport &) = delete;

    bool open(const QString &portName) override;
    void close() override;
    void discard() override;
    bool send(QByteArrayView bytes) override;
    QByteArray takeReceived() override;
    bool waitForData(int msecs) override;
    bool isLost() const override;

    // The device path the system opens for a port name: COM3 becomes \\.\COM3 (the
    // only form that reaches COM10 and above); a name given as a device path stays.
    static QString devicePath(const QString &portName);
    // Opens the port and closes it again: empty when it could be opened, else the
    // system's reason.
    static QString probe(const QString &portName);
    // The COM ports the system knows (its SERIALCOMM device map), in no order.
    static QStringList systemPorts();

private:
    // Takes what the driver holds, without waiting; false when the port failed.
    bool readWaiting();
    // Waits up to msecs for characters to arrive and takes them.
    void readFirstArriving(int msecs);
    void markLost(const QString &action);

    void *m_handle = nullptr; // the port's HANDLE, kept out of this header with <windows.h>
    QString m_portName;
    QByteArray m_received;
    int m_readTimeout = -1;
    bool m_lost = false;
};

} // namespace Quillup
