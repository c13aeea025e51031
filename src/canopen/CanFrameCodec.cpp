/*
 * Turns CANopen messages into CAN frames and back, keeping no state between calls. The builders
 * put the node into the frame ID and the fields into fixed payload places, multi-byte ones
 * little-endian. The readers check frame type and ID, and the length before they use payload
 * bytes, and return an empty optional when something does not fit. The builders do not check the
 * node number, so the caller has to pass one in range. sdo() and readSdo() share one command byte
 * layout and have to change together.
 */
#include "canopen/CanFrameCodec.h"

#include <QtEndian>

namespace CanOpen {

namespace {

constexpr int SdoLength = 8;
constexpr int EmergencyLength = 8;
constexpr int ManufacturerBytes = 5;

// The command specifiers in the top three bits of an SDO frame's first byte.
enum Specifier : quint8 {
    DownloadInitiate = 1, // client's download request
    UploadInitiate = 2, // client's upload request, server's upload response
    DownloadAnswer = 3, // server's download response
    AbortTransfer = 4,
};
constexpr quint8 Expedited = 0x02;
constexpr quint8 SizeIndicated = 0x01;

// Node 0 is not a node of its own: in an NMT command it addresses all nodes, and on 0x080 the ID
// is that of SYNC.
bool validNode(quint32 node)
{
    return node >= 1 && node <= 127;
}

QCanBusFrame frame(quint32 id, const QByteArray &payload)
{
    QCanBusFrame result(id, payload);
    result.setFrameType(QCanBusFrame::DataFrame);
    return result;
}

bool isPlainDataFrame(const QCanBusFrame &frame)
{
    return frame.isValid() && frame.frameType() == QCanBusFrame::DataFrame && !frame.hasExtendedFrameFormat();
}

// The command byte of an expedited transfer of size bytes.
quint8 expeditedCommand(Specifier specifier, qsizetype size)
{
    // Bits 3 and 2 hold the unused bytes: a download of 2 bytes gives 0x20 | 0x08 | 0x03 = 0x2B.
    // The size has to be 1 to 4; 0 would spill into bit 4, which readSdo() refuses.
    return quint8(specifier << 5 | (4 - size) << 2 | Expedited | SizeIndicated);
}

} // namespace

QCanBusFrame CanFrameCodec::nmt(NmtCommand command, quint8 node)
{
    QByteArray payload(2, '\0');
    payload[0] = char(command);
    payload[1] = char(node);
    return frame(Cob::Nmt, payload);
}

QCanBusFrame CanFrameCodec::sync()
{
    return frame(Cob::Sync, {});
}

QCanBusFrame CanFrameCodec::bootUp(quint8 node)
{
    // The single zero byte is NodeState::BootUp with the toggle clear, so readNodeState() reads
    // boot-ups and guard answers alike.
    return frame(Cob::NodeState + node, QByteArray(1, '\0'));
}

QCanBusFrame CanFrameCodec::guardRequest(quint8 node)
{
    QCanBusFrame request(QCanBusFrame::RemoteRequestFrame);
    request.setFrameId(Cob::NodeState + node);
    // The length a remote request announces is the length of the answer it asks for.
    request.setPayload(QByteArray(1, '\0'));
    return request;
}

QCanBusFrame CanFrameCodec::guardAnswer(quint8 node, NodeState state, bool toggle)
{
    // The state fills the low seven bits and the toggle bit 7: Operational with the toggle set is
    // 0x85.
    return frame(Cob::NodeState + node, QByteArray(1, char(quint8(state) | (toggle ? 0x80 : 0x00))));
}

QCanBusFrame CanFrameCodec::emergency(const EmergencyMessage &message)
{
    // Bytes 0 and 1 hold the error code, 2 the register, 3 to 7 the manufacturer bytes. A shorter
    // manufacturer field leaves zeros behind it, a longer one is cut to five.
    QByteArray payload(EmergencyLength, '\0');
    qToLittleEndian<quint16>(message.errorCode, payload.data());
    payload[2] = char(message.errorRegister);
    for (int i = 0; i < ManufacturerBytes && i < message.manufacturer.size(); ++i)
        payload[3 + i] = message.manufacturer.at(i);
    return frame(Cob::Emergency + message.node, payload);
}

QCanBusFrame CanFrameCodec::sdo(const SdoMessage &message)
{
    using Kind = SdoMessage::Kind;
    // All SDO frames are eight bytes with unused ones zero: command, index in bytes 1 and 2
    // (0x1018 becomes 18 10), subindex, then four bytes of data, size or abort code.
    QByteArray payload(SdoLength, '\0');
    qToLittleEndian<quint16>(message.index, payload.data() + 1);
    payload[3] = char(message.subindex);
    const QByteArray data = message.data.left(4);
    bool fromServer = false;
    switch (message.kind) {
    case Kind::UploadRequest:
        payload[0] = char(UploadInitiate << 5);
        break;
    case Kind::UploadResponse:
        payload[0] = char(expeditedCommand(UploadInitiate, data.size()));
        fromServer = true;
        break;
    case Kind::SegmentedUploadResponse:
        payload[0] = char(UploadInitiate << 5 | SizeIndicated);
        // Announces the full size of the object, so it uses message.data and not the copy cut to
        // four bytes. The data itself stays out of this frame.
        qToLittleEndian<quint32>(quint32(message.data.size()), payload.data() + 4);
        fromServer = true;
        break;
    case Kind::DownloadRequest:
        payload[0] = char(expeditedCommand(DownloadInitiate, data.size()));
        break;
    case Kind::DownloadResponse:
        payload[0] = char(DownloadAnswer << 5);
        fromServer = true;
        break;
    case Kind::Abort:
        payload[0] = char(AbortTransfer << 5);
        qToLittleEndian<quint32>(message.abortCode, payload.data() + 4);
        // Either side may abort, so the direction comes from the message; for the other kinds the
        // kind decides it.
        fromServer = message.fromServer;
        break;
    }
    if (message.kind == Kind::UploadResponse || message.kind == Kind::DownloadRequest)
        payload.replace(4, data.size(), data);
    // For node 5 this gives 0x585 from the server and 0x605 from the client.
    return frame((fromServer ? Cob::SdoResponse : Cob::SdoRequest) + message.node, payload);
}

std::optional<NmtMessage> CanFrameCodec::readNmt(const QCanBusFrame &frame)
{
    if (!isPlainDataFrame(frame) || frame.frameId() != Cob::Nmt || frame.payload().size() != 2)
        return std::nullopt;
    const QByteArray payload = frame.payload();
    const quint8 command = quint8(payload.at(0));
    const quint8 node = quint8(payload.at(1));
    // The enum has a fixed underlying type, so casting an unknown byte is defined; it matches no
    // case and ends at the empty return below.
    switch (NmtCommand(command)) {
    case NmtCommand::StartRemoteNode:
    case NmtCommand::StopRemoteNode:
    case NmtCommand::EnterPreOperational:
    case NmtCommand::ResetNode:
    case NmtCommand::ResetCommunication:
        // Node 0 passes here, unlike in the other readers, because it addresses all nodes.
        if (node > 127)
            return std::nullopt;
        return NmtMessage {NmtCommand(command), node};
    }
    return std::nullopt;
}

std::optional<SdoMessage> CanFrameCodec::readSdo(const QCanBusFrame &frame)
{
    using Kind = SdoMessage::Kind;
    if (!isPlainDataFrame(frame) || frame.payload().size() != SdoLength)
        return std::nullopt;
    const quint32 id = frame.frameId();
    // The strict lower bounds leave out node 0: responses span 0x581 to 0x5FF, requests 0x601 to
    // 0x67F.
    const bool fromServer = id > Cob::SdoResponse && id < Cob::SdoResponse + 128;
    const bool toServer = id > Cob::SdoRequest && id < Cob::SdoRequest + 128;
    if (!fromServer && !toServer)
        return std::nullopt;

    const QByteArray payload = frame.payload();
    const quint8 command = quint8(payload.at(0));
    SdoMessage message;
    message.node = quint8(id - (fromServer ? Cob::SdoResponse : Cob::SdoRequest));
    message.index = qFromLittleEndian<quint16>(payload.constData() + 1);
    message.subindex = quint8(payload.at(3));
    message.fromServer = fromServer;
    // Bits 3 and 2 count the bytes of an expedited transfer that carry no data.
    const int size = (command & SizeIndicated) != 0 ? 4 - ((command >> 2) & 0x03) : 4;
    const Specifier specifier = Specifier(command >> 5);

    // Tested before the direction because both sides may send it. The other specifiers change
    // meaning with the direction: 2 is a request from the client but a response from the server.
    if (specifier == AbortTransfer) {
        message.kind = Kind::Abort;
        message.abortCode = qFromLittleEndian<quint32>(payload.constData() + 4);
    } else if (toServer && specifier == UploadInitiate && (command & 0x1F) == 0) {
        message.kind = Kind::UploadRequest;
    } else if (toServer && specifier == DownloadInitiate && (command & 0x10) == 0) {
        if ((command & Expedited) == 0)
            return std::nullopt; // a segmented download, which the gateway never starts
        message.kind = Kind::DownloadRequest;
        // Command 0x2F gives a size of 1, so one byte is taken; 0x22, which indicates no size,
        // takes all four.
        message.data = payload.mid(4, size);
    } else if (fromServer && specifier == UploadInitiate && (command & 0x10) == 0) {
        if ((command & Expedited) == 0) {
            // The announced size is not read and data stays empty; the kind alone tells the caller
            // that the object was not delivered.
            message.kind = Kind::SegmentedUploadResponse;
        } else {
            message.kind = Kind::UploadResponse;
            message.data = payload.mid(4, size);
        }
    } else if (fromServer && specifier == DownloadAnswer && (command & 0x1F) == 0) {
        message.kind = Kind::DownloadResponse;
    } else {
        return std::nullopt;
    }
    return message;
}

std::optional<EmergencyMessage> CanFrameCodec::readEmergency(const QCanBusFrame &frame)
{
    // Unsigned arithmetic: an ID below the base wraps to a huge number, which the range check
    // rejects. The base itself, 0x080, is SYNC and is rejected as well.
    const quint32 node = frame.frameId() - Cob::Emergency;
    if (!isPlainDataFrame(frame) || frame.frameId() <= Cob::Emergency || !validNode(node)
        || frame.payload().size() != EmergencyLength)
        return std::nullopt;
    const QByteArray payload = frame.payload();
    return EmergencyMessage {quint8(node), qFromLittleEndian<quint16>(payload.constData()), quint8(payload.at(2)),
                             payload.mid(3, ManufacturerBytes)};
}

std::optional<NodeStateMessage> CanFrameCodec::readNodeState(const QCanBusFrame &frame)
{
    const quint32 node = frame.frameId() - Cob::NodeState;
    if (!isPlainDataFrame(frame) || frame.frameId() <= Cob::NodeState || !validNode(node)
        || frame.payload().size() != 1)
        return std::nullopt;
    // Bit 7 is the toggle and has to be masked off before the state is compared: 0xFF is
    // PreOperational with the toggle set.
    const quint8 byte = quint8(frame.payload().at(0));
    const quint8 state = byte & 0x7F;
    switch (NodeState(state)) {
    case NodeState::BootUp:
    case NodeState::Stopped:
    case NodeState::Operational:
    case NodeState::PreOperational:
        return NodeStateMessage {quint8(node), NodeState(state), (byte & 0x80) != 0};
    }
    return std::nullopt;
}

std::optional<quint8> CanFrameCodec::readGuardRequest(const QCanBusFrame &frame)
{
    // isPlainDataFrame() cannot serve here, as a guarding request is a remote frame. The length it
    // asks for is not checked.
    const quint32 node = frame.frameId() - Cob::NodeState;
    if (!frame.isValid() || frame.frameType() != QCanBusFrame::RemoteRequestFrame || frame.hasExtendedFrameFormat()
        || frame.frameId() <= Cob::NodeState || !validNode(node))
        return std::nullopt;
    return quint8(node);
}

bool CanFrameCodec::isSync(const QCanBusFrame &frame)
{
    // CANopen allows SYNC an optional counter byte, hence a length of 0 or 1.
    return isPlainDataFrame(frame) && frame.frameId() == Cob::Sync && frame.payload().size() <= 1;
}

QString CanFrameCodec::candumpText(const QCanBusFrame &frame)
{
    // The padded width tells the formats apart: ID 0x5 prints as 005 in a standard frame and as
    // 00000005 in an extended one.
    const int idDigits = frame.hasExtendedFrameFormat() ? 8 : 3;
    QString text = QString::number(frame.frameId(), 16).toUpper().rightJustified(idDigits, u'0') + u'#';
    // A remote request carries the length it asks for, which the form writes after
    // the R ("705#R1"); a bare R is a length of 0.
    if (frame.frameType() == QCanBusFrame::RemoteRequestFrame)
        return text + u'R' + (frame.payload().isEmpty() ? QString() : QString::number(frame.payload().size()));
    return text + QString::fromLatin1(frame.payload().toHex().toUpper());
}

} // namespace CanOpen
