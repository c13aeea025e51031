#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace Quillup {

// The line to the boot loader as the worker sees it. Every call comes from the
// worker thread, open() included, so an implementation may create thread-bound
// objects there.
class ByteTransport
{
public:
    virtual ~ByteTransport() = default;

    // Opens the port at 115200 bit/s, 8 data bits, no parity, one stop bit, no
    // flow control, and asserts DTR where the port has modem-control lines.
    virtual bool open(const QString &portName) = 0;
    virtual void close() = 0;

    // Drops whatever waits in either direction.
    virtual void discard() = 0;
    // Hands the bytes to the line; false when they could not be sent.
    virtual bool send(QByteArrayView bytes) = 0;
    // What has arrived so far, without waiting.
    virtual QByteArray takeReceived() = 0;
    // Waits up to msecs for more characters; true as soon as some are ready.
    virtual bool waitForData(int msecs) = 0;
    // The port went away (unplugged adapter, closed far end): nothing more will pass.
    virtual bool isLost() const = 0;

protected:
    ByteTransport() = default;
    ByteTransport(const ByteTransport &) = default;
    ByteTransport &operator=(const ByteTransport &) = default;
};

using TransportFactory = std::function<std::unique_ptr<ByteTransport>()>;

} // namespace Quillup
