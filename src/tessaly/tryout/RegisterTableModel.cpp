/*
 * Shows register claims with their live values. The constructor indexes the rows by register;
 * noteChanged() then collects changed addresses, and flush() reads their current values, stamps
 * the rows, and repaints those rows together with the ones whose highlight has ended. Edits do not
 * touch the rows directly: they go to the writer, and the result comes back as a noted change. The
 * model does not own the registers it watches, so watch(nullptr) must come before they are
 * destroyed.
 */
#include "tessaly/tryout/RegisterTableModel.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/emulator/ModbusRegisters.h"
#include "tessaly/i18n/StringTable.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace Tessaly::Ui {

namespace {

// The column headers, in the order of the columns.
constexpr int FirstHeaderEntry = 1723;
const QColor HighlightColour(255, 226, 140);

QString hex4(int value)
{
    // Only the digits are upper-cased, not the "x": 31 becomes "0x001F".
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

QString hex2(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

} // namespace

RegisterTableModel::RegisterTableModel(const QList<RegisterClaim> &claims, const StringTable &strings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_claims(claims)
    , m_strings(strings)
    , m_lines(claims.size())
    , m_noted(65536, false)
{
    // Change times are milliseconds on this clock, so adjusting the system time does not disturb
    // the highlights.
    m_clock.start();
    // The claims come in register order, so the lines of a register are neighbours.
    for (int row = 0; row < int(m_claims.size()); ++row) {
        // A new hash entry starts as (0, 0), so a count of 0 marks the first row of a register.
        // Claims on 10, 10 and 12 give 10 the pair (0, 2) and 12 the pair (2, 1).
        auto &[first, count] = m_rowsByRegister[m_claims.at(row).registerNumber];
        if (count == 0)
            first = row;
        ++count;
    }
}

void RegisterTableModel::watch(const ModbusRegisters *registers)
{
    m_registers = registers;
    // Changes noted for the previous registers are discarded. A flag left set would make
    // noteChanged() ignore that address from then on.
    for (int address : std::as_const(m_pending))
        m_noted[std::size_t(address)] = false;
    m_pending.clear();
    if (!registers || m_lines.empty())
        return;
    // The first reading is not a change: the time stamps stay as they are and nothing is
    // highlighted.
    for (std::size_t row = 0; row < m_lines.size(); ++row)
        m_lines[row].value = registers->value(m_claims.at(qsizetype(row)).registerNumber);
    Q_EMIT dataChanged(index(0, 0), index(int(m_lines.size()) - 1, ColumnCount - 1));
}

void RegisterTableModel::noteChanged(int address)
{
    // An address already noted is skipped, so m_pending holds it once however often it changes
    // between flushes.
    if (address < 0 || address >= int(m_noted.size()) || m_noted[std::size_t(address)])
        return;
    m_noted[std::size_t(address)] = true;
    m_pending.append(address);
}

void RegisterTableModel::flush()
{
    const qint64 now = m_clock.elapsed();
    QList<int> rows;
    // Highlights that have run their second; a line changed since keeps its own.
    while (!m_highlights.empty() && now - m_highlights.front().first >= HighlightMs) {
        // A row changed at 200 and again at 900 has two entries. At 1200 the first is taken off,
        // but changedAt is 900, so the highlight stays until 1900.
        const auto [at, row] = m_highlights.front();
        m_highlights.pop_front();
        if (m_lines[std::size_t(row)].changedAt == at)
            rows.append(row);
    }
    const QTime time = QTime::currentTime();
    for (int address : std::as_const(m_pending)) {
        // Cleared before the row is looked up, so that an address without a claim can be noted
        // again as well.
        m_noted[std::size_t(address)] = false;
        const auto found = m_rowsByRegister.constFind(address);
        if (!m_registers || found == m_rowsByRegister.cend())
            continue;
        // The value is read now, not when the change was noted; of several changes between two
        // flushes only the last is seen.
        const quint16 value = m_registers->value(address);
        for (int row = found->first; row < found->first + found->second; ++row) {
            Line &line = m_lines[std::size_t(row)];
            line.value = value;
            line.changedAt = now;
            line.changedTime = time;
            // Appended with a time that never decreases, which keeps the queue sorted so that the
            // loop above may stop at the first entry not yet due.
            m_highlights.emplace_back(now, row);
            rows.append(row);
        }
    }
    m_pending.clear();
    repaintRows(std::move(rows));
}

// One dataChanged per run of neighbouring lines.
void RegisterTableModel::repaintRows(QList<int> rows)
{
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    // A row whose highlight ended and which changed again in the same flush is listed twice.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int first = rows.first();
    // Runs one step past the end to close the last run: rows 3, 4, 5 and 9 give the ranges 3 to 5
    // and 9 to 9.
    for (qsizetype i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() && rows.at(i) == rows.at(i - 1) + 1)
            continue;
        Q_EMIT dataChanged(index(first, 0), index(rows.at(i - 1), ColumnCount - 1));
        if (i < rows.size())
            first = rows.at(i);
    }
}

QList<int> RegisterTableModel::rowsOf(int address) const
{
    QList<int> rows;
    if (const auto found = m_rowsByRegister.constFind(address); found != m_rowsByRegister.cend()) {
        for (int row = found->first; row < found->first + found->second; ++row)
            rows.append(row);
    }
    return rows;
}

bool RegisterTableModel::isHighlighted(int row) const
{
    const qint64 changedAt = m_lines[std::size_t(row)].changedAt;
    // Measured when the view asks, so a highlight leaves the screen only when flush() has the row
    // repainted.
    return changedAt >= 0 && m_clock.elapsed() - changedAt < HighlightMs;
}

std::optional<quint16> RegisterTableModel::parseValue(const QString &typed)
{
    // Read as every number the configurator takes: decimal, or hexadecimal after "0x".
    const int value = ParseIntegerText(typed.trimmed(), -1);
    // The -1 passed above lies outside the range, so this one test also refuses it.
    if (value < 0 || value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

int RegisterTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int RegisterTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RegisterTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_lines.size()))
        return {};
    const RegisterClaim &claim = m_claims.at(index.row());
    const Line &line = m_lines[std::size_t(index.row())];
    if (role == Qt::BackgroundRole)
        return isHighlighted(index.row()) ? QVariant(QBrush(HighlightColour)) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        // Only the decimal columns are aligned to the right.
        const bool number = index.column() == RegisterColumn || index.column() == ValueColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (Column(index.column())) {
    case RegisterColumn:
        return claim.registerNumber;
    case HexColumn:
        return hex4(claim.registerNumber);
    case DirectionColumn:
        return RegisterClaim::directionText(claim.direction).toString(m_strings);
    case SourceColumn:
        return RegisterClaim::sourceText(claim.source).toString(m_strings);
    case MnemonicColumn:
        return claim.mnemonic;
    case ValueColumn:
        // The editor gets text because Qt's default delegate would open a spin box for an integer,
        // and hexadecimal input could not be typed there.
        return role == Qt::EditRole ? QString::number(line.value) : QVariant(int(line.value));
    case ValueHexColumn:
        return hex4(line.value);
    case BytesColumn:
        // High byte first: 0x1234 reads "12 34".
        return QString(hex2(line.value >> 8) + u' ' + hex2(line.value & 0xFF));
    case ChangedColumn:
        return line.changedAt < 0 ? QString() : line.changedTime.toString(QStringLiteral("HH:mm:ss.zzz"));
    case ColumnCount:
        break;
    }
    return {};
}

QVariant RegisterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_strings.text(FirstHeaderEntry + section);
}

Qt::ItemFlags RegisterTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const bool valueColumn = index.column() == ValueColumn || index.column() == ValueHexColumn;
    // Editing needs watched registers and a writer, so it ends with watch(nullptr). The index is
    // tested first because the claim lookup needs a valid row.
    if (index.isValid() && valueColumn && m_registers && m_writer
        && m_claims.at(index.row()).direction != RegisterClaim::Direction::ReadOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RegisterTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // No dataChanged here: the new value appears through noteChanged() and flush(), and a refused
    // write leaves the row as it was.
    return m_writer(m_claims.at(index.row()).registerNumber, value.toString());
}

} // namespace Tessaly::Ui
