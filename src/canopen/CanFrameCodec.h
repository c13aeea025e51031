#pragma once

#include <QByteArray>
#include <QCanBusFrame>

#include <optional>

namespace CanOpen {

// The function codes of the pre-defined connection set: a COB-ID is the function
// code plus the node ID (1 to 127).
namespace Cob {
constexpr quint32 Nmt = 0x000;
constexpr quint32 Sync = 0x080;
constexpr quint32 Emergency = 0x080;
constexpr quint32 SdoResponse = 0x580;
constexpr quint32 SdoRequest = 0x600;
constexpr quint32 NodeState = 0x700;
} // namespace Cob

enum class NmtCommand : quint8 {
    StartRemoteNode = 0x01,
    StopRemoteNode = 0x02,
    EnterPreOperational = 0x80,
    ResetNode = 0x81,
    ResetCommunication = 0x82,
};

// The states a node reports in its boot-up and node guarding answers.
enum class NodeState : quint8 {
    BootUp = 0x00,
    Stopped = 0x04,
    Operational = 0x05,
    PreOperational = 0x7F,
};

// One SDO frame of the expedited transfer, or an abort. Data holds the object's
// bytes in CANopen (little-endian) order: 1 to 4 of them in a request or
// response that carries data.
struct SdoMessage
{
    enum class Kind {
        UploadRequest, // client to server
        UploadResponse, // server to client, expedited
        SegmentedUploadResponse, // server to client: the object does not fit a frame
        DownloadRequest, // client to server, expedited
        DownloadResponse, // server to client
        Abort, // either way
    };
    Kind kind = Kind::UploadRequest;
    quint8 node = 0;
    quint16 index = 0;
    quint8 subindex = 0;
    QByteArray data;
    quint32 abortCode = 0;
    bool fromServer = false;

    bool operator==(const SdoMessage &) const = default;
};

struct EmergencyMessage
{
    quint8 node = 0;
    quint16 errorCode = 0;
    quint8 errorRegister = 0;
    QByteArray manufacturer; // the five manufacturer-specific bytes
};

struct NmtMessage
{
    NmtCommand command = NmtCommand::StartRemoteNode;
    quint8 node = 0; // 0 for every node
};

struct NodeStateMessage
{
    quint8 node = 0;
    NodeState state = NodeState::BootUp;
    bool toggle = false; // alternates in the answers to node guarding
};

// Builds and reads the frames of the CANopen services the gateway takes part in.
// The readers answer nothing for a frame that is not of their service or that is
// malformed (wrong length, a node ID outside 1 to 127, an unknown command).
class CanFrameCodec final
{
public:
    // The usual SDO abort codes.
    static constexpr quint32 AbortTimeout = 0x05040000;
    static constexpr quint32 AbortUnknownCommand = 0x05040001;
    static constexpr quint32 AbortObjectMissing = 0x06020000;
    static constexpr quint32 AbortLengthMismatch = 0x06070010;

    static QCanBusFrame nmt(NmtCommand command, quint8 node);
    static QCanBusFrame sync();
    static QCanBusFrame bootUp(quint8 node);
    static QCanBusFrame guardRequest(quint8 node);
    static QCanBusFrame guardAnswer(quint8 node, NodeState state, bool toggle);
    static QCanBusFrame emergency(const EmergencyMessage &message);
    static QCanBusFrame sdo(const SdoMessage &message);

    static std::optional<NmtMessage> readNmt(const QCanBusFrame &frame);
    static std::optional<SdoMessage> readSdo(const QCanBusFrame &frame);
    static std::optional<EmergencyMessage> readEmergency(const QCanBusFrame &frame);
    // A boot-up message or an answer to node guarding.
    static std::optional<NodeStateMessage> readNodeState(const QCanBusFrame &frame);
    // The node a guarding request (a remote frame on 0x700 + node) asks.
    static std::optional<quint8> readGuardRequest(const QCanBusFrame &frame);
    static bool isSync(const QCanBusFrame &frame);

    // A frame in the one-line form of candump -L: "185#0102", "705#R1" (a remote
    // request for one byte).
    static QString candumpText(const QCanBusFrame &frame);
};

} // namespace CanOpen
