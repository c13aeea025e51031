/*
 * Plays the nodes of a CANopen network: it answers SDO requests and node guarding, obeys NMT
 * commands and sends PDOs periodically. The add functions describe the network, then start()
 * announces it and sets the first PDO time; from there handleFrame() reacts to each received
 * frame, and poll(), due at nextDue(), sends the PDOs. Frames leave through m_send, and each node
 * keeps its state, toggle bit and object bytes between calls.
 */
#include "canopen/SimulatedNodes.h"

namespace CanOpen {

namespace {

quint32 objectKey(quint16 index, quint8 subindex)
{
    // The subindex takes the low eight bits, so keys cannot collide: 0x1018 with subindex 1 is
    // 0x101801.
    return quint32(index) << 8 | subindex;
}

} // namespace

SimulatedNodes::SimulatedNodes(Send send)
    : m_send(std::move(send))
{
}

void SimulatedNodes::addNode(quint8 node)
{
    // The subscript inserts a default node if there is none and leaves an existing one with its
    // objects untouched.
    if (node >= 1 && node <= 127)
        m_nodes[node];
}

void SimulatedNodes::addObject(quint8 node, quint16 index, quint8 subindex, int size)
{
    if (node < 1 || node > 127)
        return;
    // Adds the node if needed. Sizes are held to the 1 to 4 bytes an expedited transfer can carry,
    // and adding the same object again resets it to zeros.
    m_nodes[node].objects.insert(objectKey(index, subindex), QByteArray(std::clamp(size, 1, 4), '\0'));
}

void SimulatedNodes::addPdo(quint32 cobId, int size)
{
    m_pdos.append({cobId, std::clamp(size, 0, 8)});
}

void SimulatedNodes::addEmergency(const EmergencyMessage &message)
{
    addNode(message.node);
    m_emergencies.append(message);
}

void SimulatedNodes::start(qint64 nowUs)
{
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
        m_send(CanFrameCodec::bootUp(it.key()));
    for (const EmergencyMessage &emergency : std::as_const(m_emergencies))
        m_send(CanFrameCodec::emergency(emergency));
    // The first PDOs follow one period after the start; without PDOs no due time is set here.
    if (!m_pdos.isEmpty())
        m_pdoDue = nowUs + PdoPeriodUs;
}

void SimulatedNodes::poll(qint64 nowUs)
{
    if (!m_pdoDue || nowUs < *m_pdoDue)
        return;
    sendPdos();
    // Periods missed by a late call are dropped, not sent in a burst.
    *m_pdoDue += PdoPeriodUs;
    // A call late by less than a period keeps the old rhythm; one late by a period or more starts
    // a new rhythm from nowUs.
    if (*m_pdoDue <= nowUs)
        m_pdoDue = nowUs + PdoPeriodUs;
}

std::optional<qint64> SimulatedNodes::nextDue() const
{
    return m_pdoDue;
}

void SimulatedNodes::handleFrame(const QCanBusFrame &frame)
{
    if (const std::optional<SdoMessage> sdo = CanFrameCodec::readSdo(frame); sdo && !sdo->fromServer) {
        answerSdo(*sdo);
    } else if (const std::optional<quint8> guarded = CanFrameCodec::readGuardRequest(frame)) {
        const auto node = m_nodes.find(*guarded);
        if (node == m_nodes.end())
            return;
        // The toggle is flipped after sending, so the first answer following a reset carries it
        // clear and successive answers alternate.
        m_send(CanFrameCodec::guardAnswer(*guarded, node->state, node->toggle));
        node->toggle = !node->toggle;
    } else if (const std::optional<NmtMessage> nmt = CanFrameCodec::readNmt(frame)) {
        applyNmt(*nmt);
    }
}

QByteArray SimulatedNodes::object(quint8 node, quint16 index, quint8 subindex) const
{
    // An unknown node or object gives an empty array, and the lookup adds nothing to the map.
    return m_nodes.value(node).objects.value(objectKey(index, subindex));
}

void SimulatedNodes::answerSdo(const SdoMessage &request)
{
    const auto node = m_nodes.find(request.node);
    // An abort ends a transfer and gets no reply; a request to a node not simulated stays silent,
    // which the client sees as a time-out.
    if (node == m_nodes.end() || request.kind == SdoMessage::Kind::Abort)
        return;
    // Starts out as an abort from the server; the branches below either supply its code or turn it
    // into a response.
    SdoMessage answer {SdoMessage::Kind::Abort, request.node, request.index, request.subindex, {}, 0, true};
    const auto object = node->objects.find(objectKey(request.index, request.subindex));
    if (object == node->objects.end()) {
        answer.abortCode = CanFrameCodec::AbortObjectMissing;
    } else if (request.kind == SdoMessage::Kind::UploadRequest) {
        answer.kind = SdoMessage::Kind::UploadResponse;
        answer.data = *object;
    } else if (request.kind == SdoMessage::Kind::DownloadRequest) {
        *object = request.data;
        // The object now has the length just written, and later uploads return that many bytes.
        answer.kind = SdoMessage::Kind::DownloadResponse;
    } else {
        answer.abortCode = CanFrameCodec::AbortUnknownCommand;
    }
    m_send(CanFrameCodec::sdo(answer));
}

void SimulatedNodes::applyNmt(const NmtMessage &message)
{
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
        if (message.node != 0 && message.node != it.key())
            continue;
        switch (message.command) {
        case NmtCommand::StartRemoteNode:
            it->state = NodeState::Operational;
            break;
        case NmtCommand::StopRemoteNode:
            it->state = NodeState::Stopped;
            break;
        case NmtCommand::EnterPreOperational:
            it->state = NodeState::PreOperational;
            break;
        case NmtCommand::ResetNode:
        case NmtCommand::ResetCommunication:
            // A reset passes straight through boot-up to pre-operational and announces it with a
            // boot-up message. Object values survive it.
            it->state = NodeState::PreOperational;
            it->toggle = false;
            m_send(CanFrameCodec::bootUp(it.key()));
            break;
        }
    }
}

void SimulatedNodes::sendPdos()
{
    for (const Pdo &pdo : std::as_const(m_pdos)) {
        QByteArray payload(pdo.size, '\0');
        // Makes the content change visibly each period: with the count at 7, a 3-byte PDO carries
        // 07 08 09, then 08 09 0A. The cast keeps the low byte, so values wrap after FF.
        for (int k = 0; k < pdo.size; ++k)
            payload[k] = char(m_pdoCount + k);
        QCanBusFrame frame(pdo.cobId, payload);
        m_send(frame);
    }
    // Counted once per round, so the PDOs of one round all begin with the same byte.
    ++m_pdoCount;
}

} // namespace CanOpen
