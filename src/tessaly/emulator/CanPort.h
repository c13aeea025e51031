#pragma once

#include <QCanBusFrame>
#include <QObject>

#include <memory>

namespace Tessaly {

// A CAN bus as the emulator, the try window and the tests use it: our own client
// of the virtual bus (VirtualCanPort) or a real adapter through Qt's plugins
// (QtCanBusPort). open() starts connecting; connected() or failed() follows, and
// failed() also tells a connection lost later.
class CanPort : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CanPort)

public:
    using QObject::QObject;

    // The port of "virtualcan" (our own client) or of another Qt plugin, at the
    // bit rate given (a real adapter's); nothing, with *error set, for an
    // interface that cannot be.
    static std::unique_ptr<CanPort> create(const QString &plugin, const QString &interface, quint32 bitRate,
                                           QString *error);

    // False, with *error set, when it cannot even start connecting.
    virtual bool open(QString *error) = 0;
    virtual void close() = 0;
    virtual bool isConnected() const = 0;
    // False when the frame could not be handed to the bus.
    virtual bool send(const QCanBusFrame &frame) = 0;
    // What came from the bus and was dropped as malformed.
    virtual quint64 malformed() const { return 0; }

Q_SIGNALS:
    void connected();
    void frameReceived(const QCanBusFrame &frame);
    void failed(const QString &reason);
};

} // namespace Tessaly
