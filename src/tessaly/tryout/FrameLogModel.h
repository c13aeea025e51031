#pragma once

#include <QAbstractTableModel>
#include <QCanBusFrame>
#include <QList>
#include <QTime>

#include <deque>

namespace Tessaly {

class StringTable;

namespace Ui {

// The last frames on the gateway's bus, newest last, at most Capacity of them: the
// time, the COB-ID with an arrow for the way it went (→ sent by the gateway, ← heard),
// what the frame is and its bytes. Frames are only collected as they come and shown
// by flush(), which a timer calls, so a burst costs one insertion. While paused,
// frames are not collected: the lines stay still to be read.
class FrameLogModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameLogModel)

public:
    static constexpr int Capacity = 1000;
    enum Column { TimeColumn, CobIdColumn, MeaningColumn, DataColumn, ColumnCount };

    struct Entry
    {
        QTime time;
        QCanBusFrame frame;
        bool sent = false;
        QString meaning;
    };

    explicit FrameLogModel(const StringTable &strings, QObject *parent = nullptr);

    void append(Entry entry);
    void flush();
    void clear();
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const StringTable &m_strings;
    std::deque<Entry> m_entries;
    std::deque<Entry> m_pending;
    bool m_paused = false;
};

} // namespace Ui
} // namespace Tessaly
