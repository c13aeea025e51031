/*
 * Turns a CAN frame into a numbered text with its node, PDO row or NMT command filled in. The
 * constructor indexes the PDO tables by COB-ID; describe() then tries the possibilities in a fixed
 * order and returns at the first match, with one catch-all text at the end. Only the two indexes
 * are kept, so the image is not needed after construction.
 */
#include "tessaly/emulator/FrameMeaning.h"

#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/GatewayImage.h"

namespace Tessaly {

using CanOpen::CanFrameCodec;

namespace {

constexpr int NmtToAllEntry = 1744;
constexpr int NmtToNodeEntry = 1745;
constexpr int SyncEntry = 1746;
constexpr int EmergencyEntry = 1747;
constexpr int SdoRequestEntry = 1748;
constexpr int SdoResponseEntry = 1749;
constexpr int ReceivePdoEntry = 1750;
constexpr int TransmitPdoEntry = 1751;
constexpr int GuardRequestEntry = 1752;
constexpr int NodeStateEntry = 1753;
constexpr int BootUpEntry = 1754;
constexpr int OtherEntry = 1755;

// The node of a frame of the pre-defined connection set: function code plus 1 to 127.
int nodeOf(quint32 id, quint32 functionCode)
{
    // Both ends are excluded, so that 0 can stand for no match: with function code 0x580, the
    // identifier 0x585 gives node 5, while 0x580 and 0x600 give 0.
    return id > functionCode && id < functionCode + 128 ? int(id - functionCode) : 0;
}

TableText withNumber(int entry, int number)
{
    return TableText(entry, {TableText::number(number)});
}

} // namespace

// Filling from the last row to the first lets insert() overwrite the later duplicates: if rows 2
// and 5 share a COB-ID, 5 is stored first and then replaced by 2.
FrameMeaning::FrameMeaning(const GatewayImage &image)
{
    // The first row of a COB-ID names it, as the first one the gateway fills.
    for (int i = int(image.receivePdos.size()) - 1; i >= 0; --i)
        m_receivePdos.insert(image.receivePdos.at(i).cobId, i + 1);
    for (int i = int(image.transmitPdos.size()) - 1; i >= 0; --i)
        m_transmitPdos.insert(image.transmitPdos.at(i).cobId, i + 1);
}

TableText FrameMeaning::describe(const QCanBusFrame &frame, bool sent) const
{
    // Comes before the lookups, which compare bare identifiers: an extended frame 0x185 would
    // otherwise pass for a PDO configured on 0x185.
    if (!frame.isValid() || frame.hasExtendedFrameFormat()
        || (frame.frameType() != QCanBusFrame::DataFrame && frame.frameType() != QCanBusFrame::RemoteRequestFrame))
        return TableText(OtherEntry, {});
    const quint32 id = frame.frameId();
    if (frame.frameType() == QCanBusFrame::RemoteRequestFrame) {
        if (const std::optional<quint8> node = CanFrameCodec::readGuardRequest(frame))
            return withNumber(GuardRequestEntry, *node);
        return TableText(OtherEntry, {});
    }
    const QHash<quint32, int> &pdos = sent ? m_transmitPdos : m_receivePdos;
    if (const auto pdo = pdos.constFind(id); pdo != pdos.cend())
        return withNumber(sent ? TransmitPdoEntry : ReceivePdoEntry, *pdo);
    if (const std::optional<CanOpen::NmtMessage> nmt = CanFrameCodec::readNmt(frame)) {
        // At least two hexadecimal digits: command 1 is shown as 0x01, 128 as 0x80.
        const TableText command(u"0x" + QString::number(int(nmt->command), 16).toUpper().rightJustified(2, u'0'));
        return nmt->node == 0 ? TableText(NmtToAllEntry, {command})
                              : TableText(NmtToNodeEntry, {command, TableText::number(nmt->node)});
    }
    if (CanFrameCodec::isSync(frame))
        return TableText(SyncEntry, {});
    if (const int node = nodeOf(id, CanOpen::Cob::Emergency))
        return withNumber(EmergencyEntry, node);
    if (const int node = nodeOf(id, CanOpen::Cob::SdoRequest))
        return withNumber(SdoRequestEntry, node);
    if (const int node = nodeOf(id, CanOpen::Cob::SdoResponse))
        return withNumber(SdoResponseEntry, node);
    if (const std::optional<CanOpen::NodeStateMessage> state = CanFrameCodec::readNodeState(frame))
        return withNumber(state->state == CanOpen::NodeState::BootUp ? BootUpEntry : NodeStateEntry, state->node);
    return TableText(OtherEntry, {});
}

} // namespace Tessaly
