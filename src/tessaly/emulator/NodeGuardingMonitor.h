#pragma once

#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/GatewayImage.h"

#include <functional>
#include <optional>
#include <vector>

namespace Tessaly {

class ModbusRegisters;

// Node guarding of every row of the table: a guarding request every guard time,
// and the node counted lost when no answer came for guard time x life time
// factor. The two node-state registers carry one bit per row (rows 1-16,
// 17-32), set while the node answers. Time comes with each call (microseconds).
class NodeGuardingMonitor final
{
public:
    using Send = std::function<void(const QCanBusFrame &)>;

    struct GuardedNode
    {
        quint8 node = 0;
        bool alive = false;
    };

    NodeGuardingMonitor(const GatewayImage &image, ModbusRegisters &registers, Send send);

    void start(qint64 nowUs);
    void handleState(const CanOpen::NodeStateMessage &state, qint64 nowUs);
    // Sends the requests that are due and counts the nodes lost.
    void poll(qint64 nowUs);
    std::optional<qint64> nextDue() const;

    QList<GuardedNode> nodes() const;
    int alive() const;

private:
    struct Row
    {
        qint64 periodUs = 0;
        qint64 lifeUs = 0;
        qint64 due = 0;
        qint64 answeredAt = 0;
        bool alive = false;
    };

    void updateRegisters();

    const GatewayImage &m_image;
    ModbusRegisters &m_registers;
    Send m_send;
    std::vector<Row> m_rows;
    bool m_running = false;
};

} // namespace Tessaly
