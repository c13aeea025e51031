/*
 * Holds a bounded log of CAN frames for a table view. append() only queues frames; flush() moves
 * the queue into the visible rows, dropping the oldest when room runs out, and is the only place
 * where rows are added.
 */
#include "tessaly/tryout/FrameLogModel.h"

#include "tessaly/i18n/StringTable.h"

namespace Tessaly::Ui {

namespace {

// The column headers, in the order of the columns.
constexpr int FirstHeaderEntry = 1735;

QString frameData(const QCanBusFrame &frame)
{
    // A remote request carries no data, so a letter stands in for the bytes.
    if (frame.frameType() == QCanBusFrame::RemoteRequestFrame)
        return QStringLiteral("R");
    return QString::fromLatin1(frame.payload().toHex(' ').toUpper());
}

} // namespace

FrameLogModel::FrameLogModel(const StringTable &strings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_strings(strings)
{
}

void FrameLogModel::append(Entry entry)
{
    // Frames already queued when the pause begins still appear at the next flush.
    if (m_paused)
        return;
    m_pending.push_back(std::move(entry));
    // More than Capacity could never be shown, so the queue stays bounded even if flush() is late.
    if (m_pending.size() > std::size_t(Capacity))
        m_pending.pop_front();
}

void FrameLogModel::flush()
{
    if (m_pending.empty())
        return;
    const int incoming = int(m_pending.size());
    // With 990 rows and 30 incoming, 20 are dropped; a negative result means there is room left.
    const int dropped = std::min(int(m_entries.size()), int(m_entries.size()) + incoming - Capacity);
    if (dropped > 0) {
        // The removal is announced and finished before the insertion, so the row numbers computed
        // next are already the shifted ones.
        beginRemoveRows(QModelIndex(), 0, dropped - 1);
        m_entries.erase(m_entries.begin(), m_entries.begin() + dropped);
        endRemoveRows();
    }
    const int first = int(m_entries.size());
    beginInsertRows(QModelIndex(), first, first + incoming - 1);
    std::move(m_pending.begin(), m_pending.end(), std::back_inserter(m_entries));
    m_pending.clear();
    endInsertRows();
}

void FrameLogModel::clear()
{
    // The queue goes too, or old frames would reappear at the next flush.
    m_pending.clear();
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int FrameLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int FrameLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FrameLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()) || role != Qt::DisplayRole)
        return {};
    const Entry &entry = m_entries[std::size_t(index.row())];
    switch (Column(index.column())) {
    case TimeColumn:
        return entry.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    case CobIdColumn: {
        const QString way = entry.sent ? QStringLiteral("\u2192 ") : QStringLiteral("\u2190 ");
        // Padded to three digits, so 0x81 reads "081"; longer identifiers are not cut.
        return QString(way + QString::number(entry.frame.frameId(), 16).toUpper().rightJustified(3, u'0'));
    }
    case MeaningColumn:
        return entry.meaning;
    case DataColumn:
        return frameData(entry.frame);
    case ColumnCount:
        break;
    }
    return {};
}

QVariant FrameLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_strings.text(FirstHeaderEntry + section);
}

} // namespace Tessaly::Ui
