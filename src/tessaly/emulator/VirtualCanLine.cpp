/*
 * Writes and reads the text lines of the virtual CAN bus. A client sends "connect:can0",
 * "disconnect:can0" or "can0:" and a frame, which is written id#flags#data with a decimal id and
 * hex data. connectLine() and frameLine() end their lines with a newline, while the readers expect
 * it already removed and return nullopt for whatever does not fit the form.
 */
#include "tessaly/emulator/VirtualCanLine.h"

namespace Tessaly {

namespace {

constexpr quint32 MaxStandardId = 0x7FF;
constexpr quint32 MaxExtendedId = 0x1FFFFFFF;
constexpr int MaxDataBytes = 8;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

std::optional<int> VirtualCanLine::channelOf(QByteArrayView name)
{
    // The length is tested first, which keeps at(3) in range; the channel is a single digit.
    if (name.size() != 4 || !name.startsWith("can") || name.at(3) < '0' || name.at(3) >= '0' + Channels)
        return std::nullopt;
    return name.at(3) - '0';
}

QByteArray VirtualCanLine::connectLine(int channel)
{
    return "connect:can" + QByteArray::number(channel) + '\n';
}

QByteArray VirtualCanLine::frameText(const QCanBusFrame &frame)
{
    // Standard id 291 with bytes 01 02 becomes "291##0102"; a remote request for extended id 291
    // without data becomes "291#RX#".
    QByteArray flags;
    if (frame.frameType() == QCanBusFrame::RemoteRequestFrame)
        flags.append('R');
    if (frame.hasExtendedFrameFormat())
        flags.append('X');
    return QByteArray::number(frame.frameId()) + '#' + flags + '#' + frame.payload().toHex();
}

QByteArray VirtualCanLine::frameLine(int channel, const QCanBusFrame &frame)
{
    return "can" + QByteArray::number(channel) + ':' + frameText(frame) + '\n';
}

std::optional<VirtualCanLine::ClientLine> VirtualCanLine::readClientLine(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.size() > MaxLine)
        return std::nullopt;
    const QByteArrayView head = line.first(colon);
    const QByteArrayView rest = line.sliced(colon + 1);
    ClientLine result;
    if (head == "connect" || head == "disconnect") {
        const std::optional<int> channel = channelOf(rest);
        if (!channel)
            return std::nullopt;
        result.kind = head == "connect" ? ClientLine::Kind::Connect : ClientLine::Kind::Disconnect;
        result.channel = *channel;
        return result;
    }
    const std::optional<int> channel = channelOf(head);
    // The frame is parsed only to check it; the text is kept as it came, so what is passed on is
    // exactly what the client sent.
    if (!channel || !readFrame(rest))
        return std::nullopt;
    result.channel = *channel;
    result.frameText = rest.toByteArray();
    return result;
}

std::optional<QCanBusFrame> VirtualCanLine::readFrame(QByteArrayView text)
{
    if (text.size() > MaxLine)
        return std::nullopt;
    const qsizetype firstHash = text.indexOf('#');
    const qsizetype secondHash = firstHash < 0 ? -1 : text.indexOf('#', firstHash + 1);
    // The id takes 1 to 10 digits. Ten digits cannot overflow the 64-bit sum below, so the range
    // test after it sees the true value.
    if (firstHash < 1 || secondHash < 0 || firstHash > 10)
        return std::nullopt;
    const QByteArrayView id = text.first(firstHash);
    const QByteArrayView flags = text.sliced(firstHash + 1, secondHash - firstHash - 1);
    const QByteArrayView data = text.sliced(secondHash + 1);
    quint64 frameId = 0;
    for (char c : id) {
        if (c < '0' || c > '9')
            return std::nullopt;
        frameId = frameId * 10 + quint64(c - '0');
    }
    bool remote = false;
    bool extended = false;
    // R and X may come once each, in either order; L is accepted without effect.
    for (char flag : flags) {
        if (flag == 'R' && !remote)
            remote = true;
        else if (flag == 'X' && !extended)
            extended = true;
        else if (flag != 'L')
            return std::nullopt; // a CAN FD mark or no flag at all
    }
    // The limit follows the X flag: id 2048 is refused without it and taken with it. The digits
    // are checked here because fromHex() skips characters that are not hex instead of failing.
    if (frameId > (extended ? MaxExtendedId : MaxStandardId) || data.size() % 2 != 0 || data.size() > 2 * MaxDataBytes
        || !std::all_of(data.begin(), data.end(), isHex))
        return std::nullopt;
    QCanBusFrame frame(QCanBusFrame::FrameId(frameId), QByteArray::fromHex(data.toByteArray()));
    // Set from the flag, since a small id such as 5 does not show by its value that it is
    // extended.
    frame.setExtendedFrameFormat(extended);
    if (remote)
        frame.setFrameType(QCanBusFrame::RemoteRequestFrame);
    return frame;
}

} // namespace Tessaly
