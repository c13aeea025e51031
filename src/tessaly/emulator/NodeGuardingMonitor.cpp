/*
 * Sends guarding requests at fixed periods and keeps an alive flag per guarded row, with the time
 * passed in by the caller. start() sets the first due times, poll() sends what is due and marks
 * silent nodes lost, handleState() marks answering ones alive, and nextDue() tells when poll() is
 * needed next. m_rows runs parallel to the image's guards, so one index names the same row in
 * both; the image is held by reference and must outlive this object.
 */
#include "tessaly/emulator/NodeGuardingMonitor.h"

#include "tessaly/emulator/ModbusRegisters.h"

#include <algorithm>

namespace Tessaly {

namespace {

constexpr int RowsPerRegister = 16;
constexpr qint64 UsPerMs = 1000;

} // namespace

NodeGuardingMonitor::NodeGuardingMonitor(const GatewayImage &image, ModbusRegisters &registers, Send send)
    : m_image(image)
    , m_registers(registers)
    , m_send(std::move(send))
{
    for (const GatewayImage::Guard &guard : image.guards) {
        const qint64 period = qint64(guard.guardTimeMs) * UsPerMs;
        // A guard time of 100 ms with factor 3 gives a period of 100000 us and a life of 300000
        // us; a factor of 0 counts as 1.
        m_rows.push_back({period, period * std::max<int>(guard.lifeTimeFactor, 1), 0, 0, false});
    }
}

void NodeGuardingMonitor::start(qint64 nowUs)
{
    m_running = m_image.nodeGuarding;
    for (Row &row : m_rows)
        row.due = nowUs + row.periodUs;
}

void NodeGuardingMonitor::handleState(const CanOpen::NodeStateMessage &state, qint64 nowUs)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // A boot-up message does not count as an answer. The loop goes on after a match, as
        // several rows may name one node.
        if (m_image.guards.at(qsizetype(i)).node == state.node && state.state != CanOpen::NodeState::BootUp) {
            m_rows[i].answeredAt = nowUs;
            m_rows[i].alive = true;
        }
    }
    updateRegisters();
}

void NodeGuardingMonitor::poll(qint64 nowUs)
{
    if (!m_running)
        return;
    bool lost = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (row.periodUs <= 0 || nowUs < row.due)
            continue;
        // Checked only when a request is due, and only for a live row, so a node that never
        // answered is not reported lost.
        if (row.alive && nowUs - row.answeredAt > row.lifeUs) {
            row.alive = false;
            lost = true;
        }
        m_send(CanOpen::CanFrameCodec::guardRequest(m_image.guards.at(qsizetype(i)).node));
        // Periods missed by a late call are dropped, not sent in a burst.
        row.due += row.periodUs;
        // With a period of 100, a row due at 100 and polled at 350 would be due at 200, already
        // past, so it moves to 450.
        if (row.due <= nowUs)
            row.due = nowUs + row.periodUs;
    }
    if (lost)
        updateRegisters();
}

std::optional<qint64> NodeGuardingMonitor::nextDue() const
{
    std::optional<qint64> due;
    if (!m_running)
        return due;
    for (const Row &row : m_rows) {
        if (row.periodUs > 0 && (!due || row.due < *due))
            due = row.due;
    }
    return due;
}

QList<NodeGuardingMonitor::GuardedNode> NodeGuardingMonitor::nodes() const
{
    QList<GuardedNode> nodes;
    nodes.reserve(qsizetype(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        nodes.append({m_image.guards.at(qsizetype(i)).node, m_rows[i].alive});
    return nodes;
}

int NodeGuardingMonitor::alive() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.alive; }));
}

void NodeGuardingMonitor::updateRegisters()
{
    if (!m_image.nodeGuarding)
        return;
    quint32 bits = 0;
    // Row 0 is bit 0 of the first register and row 16 bit 0 of the second; rows past the 32nd are
    // guarded but have no bit.
    for (std::size_t row = 0; row < m_rows.size() && row < 2 * RowsPerRegister; ++row) {
        if (m_rows[row].alive)
            bits |= 1u << row;
    }
    m_registers.setValue(m_image.guardRegister1, quint16(bits & 0xFFFF));
    m_registers.setValue(m_image.guardRegister2, quint16(bits >> RowsPerRegister));
}

} // namespace Tessaly
