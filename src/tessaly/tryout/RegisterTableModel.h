#pragma once

#include "tessaly/registers/RegisterClaim.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QTime>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace Tessaly {

class ModbusRegisters;
class StringTable;

namespace Ui {

// The register map of a running configuration, one line per claim as the map
// lists them, with each register's live value and the time of its last change.
// Changes are only noted as they come (noteChanged, many per frame) and shown by
// flush(), which a timer calls: the view repaints the changed lines alone, once
// per flush however often they changed. A line changed in the last second is
// highlighted. The value of a line the master may write can be edited; the
// writer writes it as a master would.
class RegisterTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegisterTableModel)

public:
    enum Column {
        RegisterColumn,
        HexColumn,
        DirectionColumn,
        SourceColumn,
        MnemonicColumn,
        ValueColumn,
        ValueHexColumn,
        BytesColumn,
        ChangedColumn,
        ColumnCount
    };
    static constexpr int HighlightMs = 1000;

    // Writes a value the user typed into a register; false when it was not written.
    using Writer = std::function<bool(int address, const QString &typed)>;

    RegisterTableModel(const QList<RegisterClaim> &claims, const StringTable &strings, QObject *parent = nullptr);

    // The registers whose values the lines show from now on, all of them read at
    // once; nullptr keeps the values shown and ends editing.
    void watch(const ModbusRegisters *registers);
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    void noteChanged(int address);
    // Shows the changes noted since the last call and ends the highlights that are due.
    void flush();

    // The lines of a register, for the window's tests and the benchmark.
    QList<int> rowsOf(int address) const;
    bool isHighlighted(int row) const;

    // A typed register value, 0 to 65535: decimal, or hexadecimal after "0x".
    static std::optional<quint16> parseValue(const QString &typed);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    struct Line
    {
        quint16 value = 0;
        qint64 changedAt = -1; // ms on m_clock, -1 before the first change
        QTime changedTime;
    };

    void repaintRows(QList<int> rows);

    QList<RegisterClaim> m_claims;
    const StringTable &m_strings;
    std::vector<Line> m_lines;
    QHash<int, std::pair<int, int>> m_rowsByRegister; // first line and count
    const ModbusRegisters *m_registers = nullptr;
    Writer m_writer;
    QElapsedTimer m_clock;
    std::vector<bool> m_noted; // by address
    QList<int> m_pending;
    std::deque<std::pair<qint64, int>> m_highlights; // change time and line, oldest first
};

} // namespace Ui
} // namespace Tessaly
