/*
 * Carries values between Modbus registers and the objects of CANopen nodes, one SDO transfer at a
 * time. next() starts a transfer when the client is free, a queued download before the next row's
 * upload; handleFrame() or poll() brings the result to finished(), which counts it, stores what
 * was read and calls next() again. written() merges a master's registers into the object's bytes
 * and queues the object. Rows are held by reference and used by index, so the list must outlive
 * the poller unchanged.
 */
#include "tessaly/emulator/SdoPoller.h"

#include "tessaly/emulator/ModbusRegisters.h"

#include <algorithm>

namespace Tessaly {

namespace {

// A transfer's tag: a row for an upload, an object for a download.
constexpr int DownloadTag = 1 << 20;

// A size of 0 counts as 1 and one of 8 as 4, the most an expedited transfer carries.
int objectSize(const GatewayImage::SdoRow &row)
{
    return std::clamp<int>(row.size, 1, 4);
}

// Bytes are numbered from 1; 0 or a number past the end gives 0.
quint8 selectedByte(const QByteArray &bytes, int number)
{
    return number >= 1 && number <= bytes.size() ? quint8(bytes.at(number - 1)) : 0;
}

} // namespace

SdoPoller::SdoPoller(const QList<GatewayImage::SdoRow> &rows, qint64 timeoutUs, ModbusRegisters &registers,
                     GatewayCounters &counters, CanOpen::SdoClient::Send send)
    : m_rows(rows)
    , m_registers(registers)
    , m_counters(counters)
    , m_client(std::move(send), timeoutUs)
{
    // Rows of one object and size share its value.
    QHash<quint64, int> objects;
    for (int i = 0; i < int(rows.size()); ++i) {
        const GatewayImage::SdoRow &row = rows.at(i);
        // Node 5, index 0x6000, subindex 1 and size 2 give 0x560000102. The size is part of the
        // key, so rows that differ only in size get separate objects.
        const quint64 key = quint64(row.node) << 32 | quint64(row.index) << 16 | quint64(row.subindex) << 8
            | quint64(objectSize(row));
        auto found = objects.constFind(key);
        if (found == objects.cend()) {
            found = objects.insert(key, int(m_objects.size()));
            // The first row to name an object stands for it in downloads. Its bytes are 0 until
            // something is read or written.
            m_objects.push_back({QByteArray(objectSize(row), '\0'), i, false});
        }
        m_objectOfRow.push_back(*found);
        if (row.readWrite)
            m_writableRowsByRegister[row.registerNumber].append(i);
    }
}

void SdoPoller::start(qint64 nowUs)
{
    m_running = true;
    next(nowUs);
}

void SdoPoller::written(int first, int count, qint64 nowUs)
{
    for (int address = first; address < first + count; ++address) {
        const auto rows = m_writableRowsByRegister.constFind(address);
        if (rows == m_writableRowsByRegister.cend())
            continue;
        // Read back from the registers, so the master's values must be stored there before
        // written() is called.
        const quint16 value = m_registers.value(address);
        for (int row : *rows) {
            const GatewayImage::SdoRow &sdo = m_rows.at(row);
            const int object = m_objectOfRow[std::size_t(row)];
            QByteArray &bytes = m_objects[std::size_t(object)].value;
            // With highByte 2 and lowByte 1, a value of 0x1234 makes the first two bytes 34 12;
            // the other bytes keep what they held.
            if (sdo.highByte >= 1 && sdo.highByte <= bytes.size())
                bytes[sdo.highByte - 1] = char(value >> 8);
            if (sdo.lowByte >= 1 && sdo.lowByte <= bytes.size())
                bytes[sdo.lowByte - 1] = char(value & 0xFF);
            // An object stands in the queue at most once; further writes before its download
            // starts join that download.
            if (!m_objects[std::size_t(object)].downloadQueued) {
                m_objects[std::size_t(object)].downloadQueued = true;
                m_downloads.append(object);
            }
        }
    }
    next(nowUs);
}

bool SdoPoller::handleFrame(const QCanBusFrame &frame, qint64 nowUs)
{
    const std::optional<CanOpen::SdoClient::Result> result = m_client.handleFrame(frame);
    if (!result)
        return false;
    finished(*result, nowUs);
    return true;
}

void SdoPoller::poll(qint64 nowUs)
{
    if (const std::optional<CanOpen::SdoClient::Result> result = m_client.poll(nowUs))
        finished(*result, nowUs);
}

void SdoPoller::next(qint64 nowUs)
{
    // The test for no rows also keeps the modulo below from dividing by 0.
    if (!m_running || m_client.busy() || m_rows.isEmpty())
        return;
    CanOpen::SdoClient::Transfer transfer;
    const GatewayImage::SdoRow *sdo = nullptr;
    if (!m_downloads.isEmpty()) {
        const int object = m_downloads.takeFirst();
        Object &entry = m_objects[std::size_t(object)];
        // Cleared as the download starts, so a write that comes while it is under way queues
        // another one.
        entry.downloadQueued = false;
        sdo = &m_rows.at(entry.row);
        transfer.upload = false;
        transfer.data = entry.value;
        transfer.tag = DownloadTag | object;
    } else {
        transfer.tag = m_nextRow;
        sdo = &m_rows.at(m_nextRow);
        m_nextRow = (m_nextRow + 1) % int(m_rows.size());
    }
    transfer.node = sdo->node;
    transfer.index = sdo->index;
    transfer.subindex = sdo->subindex;
    m_client.start(transfer, nowUs);
}

bool SdoPoller::writePending(int object) const
{
    return m_objects[std::size_t(object)].downloadQueued;
}

void SdoPoller::finished(const CanOpen::SdoClient::Result &result, qint64 nowUs)
{
    if (!result.transfer.upload) {
        ++(result.ok ? m_counters.sdoWritten : m_counters.sdoFailed);
    } else {
        const int row = result.transfer.tag;
        const GatewayImage::SdoRow &sdo = m_rows.at(row);
        const int object = m_objectOfRow[std::size_t(row)];
        const int size = objectSize(sdo);
        // The size test also keeps first(size) within the answer.
        if (!result.ok || result.data.size() < size) {
            ++m_counters.sdoFailed;
        } else {
            ++m_counters.sdoRead;
            const QByteArray bytes = result.data.first(size);
            // A write may have come while this upload was under way. The read still counts, but
            // its older bytes are dropped, and the object's next upload brings the register up to
            // date.
            if (!writePending(object)) {
                m_objects[std::size_t(object)].value = bytes;
                m_registers.setValue(
                    sdo.registerNumber,
                    quint16(selectedByte(bytes, sdo.highByte) << 8 | selectedByte(bytes, sdo.lowByte)));
            }
        }
    }
    // Goes on after a failure too, so a node that does not answer costs one time-out per transfer
    // and does not stop the round.
    next(nowUs);
}

} // namespace Tessaly
