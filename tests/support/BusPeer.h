#pragma once

#include "FreePort.h"
#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/VirtualCanPort.h"

#include <QTest>

#include <functional>
#include <memory>

// A virtual CAN bus of the test's own, on a free loopback port: its URL for the
// emulator's --can or Options ("virtualcan:" + url()).
inline QString freeVirtualBusUrl()
{
    return QStringLiteral("tcp://127.0.0.1:%1/can0").arg(freeLoopbackPort());
}

// Another node on a virtual bus, for the tests of the emulator and the try
// window: it collects every frame it hears and may answer them.
class BusPeer final
{
public:
    explicit BusPeer(const QString &url)
    {
        QString error;
        const std::optional<Tessaly::VirtualCanPort::Address> address = Tessaly::VirtualCanPort::parse(url, &error);
        if (!address)
            qFatal("%s", qPrintable(error));
        m_port = std::make_unique<Tessaly::VirtualCanPort>(*address);
        QObject::connect(m_port.get(), &Tessaly::CanPort::frameReceived, [this](const QCanBusFrame &frame) {
            if (frame.frameId() == MarkerId) {
                ++m_markers;
                return;
            }
            frames.append(frame);
            if (responder)
                responder(frame);
        });
    }

    // Joins (or hosts) the bus; false when it cannot within the time-out.
    bool join()
    {
        QString error;
        return m_port->open(&error) && QTest::qWaitFor([this] { return m_port->isConnected(); }, 5000);
    }
    bool send(const QCanBusFrame &frame) { return m_port->send(frame); }

    // Waits until the bus has taken every listener in (the host learns a client's
    // channel from its first line, a moment after the client sees itself
    // connected): sends a marker frame until each has heard one. Markers are not
    // kept among the frames heard.
    bool settle(const QList<BusPeer *> &listeners)
    {
        for (BusPeer *peer : listeners)
            peer->m_markers = 0;
        const auto allHeard = [&listeners] {
            return std::all_of(listeners.cbegin(), listeners.cend(), [](BusPeer *peer) { return peer->m_markers > 0; });
        };
        for (int i = 0; i < 500 && !allHeard(); ++i) {
            send(QCanBusFrame(MarkerId, {}));
            if (QTest::qWaitFor(allHeard, 10))
                break;
        }
        return allHeard();
    }
    Tessaly::VirtualCanPort &port() { return *m_port; }

    // The frames heard with that COB-ID, in the candump form.
    QStringList framesOn(quint32 id) const
    {
        QStringList texts;
        for (const QCanBusFrame &frame : frames) {
            if (frame.frameId() == id)
                texts.append(CanOpen::CanFrameCodec::candumpText(frame));
        }
        return texts;
    }

    QList<QCanBusFrame> frames;
    // Answers the frames the peer hears, as the other nodes would.
    std::function<void(const QCanBusFrame &)> responder;

private:
    // A COB-ID no node of the tests' configurations uses.
    static constexpr quint32 MarkerId = 0x7E0;
    std::unique_ptr<Tessaly::VirtualCanPort> m_port;
    int m_markers = 0;
};
