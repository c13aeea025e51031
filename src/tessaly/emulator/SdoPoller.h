#pragma once

#include "canopen/SdoClient.h"
#include "tessaly/emulator/GatewayCounters.h"
#include "tessaly/emulator/GatewayImage.h"

#include <QHash>
#include <QList>

#include <vector>

namespace Tessaly {

class ModbusRegisters;

// The gateway's client SDO rows: read round robin by expedited upload, one
// request outstanding at a time, and written when a master writes a ReadWrite
// row's register. A row's object is NByte bytes: an upload answer shorter than
// that is a failed read (the register keeps its value), a longer one (a node
// that does not indicate the size sends 4) is cut to NByte, and a download is
// always NByte long. After a read each half of the register takes its selected
// byte, or 0 where it selects none.
//
// Writes go by object, not by row: what one master request writes into the rows
// of one object is one download, and a download carries the bytes the master
// wrote before into the bytes the write does not touch (two function 6 writes
// of the two words of a 32-bit object leave both on the node), or the last value
// read when the master wrote nothing since. A read answered while a write of its
// object waits does not overwrite what the master wrote.
class SdoPoller final
{
public:
    SdoPoller(const QList<GatewayImage::SdoRow> &rows, qint64 timeoutUs, ModbusRegisters &registers,
              GatewayCounters &counters, CanOpen::SdoClient::Send send);

    // Starts the round robin.
    void start(qint64 nowUs);
    // The master wrote the registers; downloads go once the client is free.
    void written(int first, int count, qint64 nowUs);
    // True when the frame was the answer to the request in progress.
    bool handleFrame(const QCanBusFrame &frame, qint64 nowUs);
    void poll(qint64 nowUs);
    std::optional<qint64> nextDue() const { return m_client.deadline(); }

private:
    struct Object
    {
        QByteArray value; // NByte bytes: the last read, with what the master wrote since
        int row = 0; // the first row of the object, whose node, index and subindex a download takes
        bool downloadQueued = false;
    };

    void next(qint64 nowUs);
    void finished(const CanOpen::SdoClient::Result &result, qint64 nowUs);
    bool writePending(int object) const;

    const QList<GatewayImage::SdoRow> &m_rows;
    ModbusRegisters &m_registers;
    GatewayCounters &m_counters;
    CanOpen::SdoClient m_client;
    bool m_running = false;

    std::vector<int> m_objectOfRow;
    std::vector<Object> m_objects;
    QHash<int, QList<int>> m_writableRowsByRegister;
    QList<int> m_downloads; // objects, in the order the master wrote them
    int m_nextRow = 0;
};

} // namespace Tessaly
