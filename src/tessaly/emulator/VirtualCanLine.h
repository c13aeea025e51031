#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCanBusFrame>

#include <optional>

namespace Tessaly {

// The line protocol of the virtual CAN bus that Qt's virtualcan plugin speaks, so
// that canbusutil and other Qt programs share the bus: one ASCII line per message,
// ended by '\n'. A client sends "connect:can0", "disconnect:can0" and frames as
// "can0:ID#FLAGS#DATA"; the host hands each frame to the other clients of the
// channel as "ID#FLAGS#DATA". ID is decimal; FLAGS are letters (R remote request,
// X extended format, and the CAN FD marks F B E, which a classical bus refuses, L
// local echo); DATA is hexadecimal, at most 8 bytes (a remote request's bytes give
// the length it asks for). Every reader checks the whole line: what is not of this
// form is nothing.
class VirtualCanLine final
{
public:
    static constexpr int Channels = 2; // can0 and can1, as Qt's plugin offers
    static constexpr int MaxLine = 64;

    struct ClientLine
    {
        enum class Kind { Connect, Disconnect, Frame };
        Kind kind = Kind::Frame;
        int channel = 0;
        QByteArray frameText; // "ID#FLAGS#DATA", checked
    };

    // The channel number of "can0", "can1"; nothing for another name.
    static std::optional<int> channelOf(QByteArrayView name);

    static QByteArray connectLine(int channel);
    static QByteArray frameLine(int channel, const QCanBusFrame &frame);
    // "ID#FLAGS#DATA" of the frame, without the line end.
    static QByteArray frameText(const QCanBusFrame &frame);

    // A line a client sent the host, without its line end.
    static std::optional<ClientLine> readClientLine(QByteArrayView line);
    // A frame's text as the host hands it on.
    static std::optional<QCanBusFrame> readFrame(QByteArrayView text);
};

} // namespace Tessaly
