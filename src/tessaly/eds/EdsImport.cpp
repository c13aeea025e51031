#include "tessaly/eds/EdsImport.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/TextGrid.h"
#include "tessaly/eds/EdsDataType.h"
#include "tessaly/eds/EdsFile.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFile.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/registers/RegisterAllocator.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QSet>
#include <QXmlStreamWriter>

namespace Tessaly {

namespace {

// The texts of the import, by their entries in the string table.
enum Entry {
    RegistersExhaustedEntry = 1766,
    RowsBeyondLimitEntry = 1778,
    PdoInTableEntry = 1779,
    DataTypeEntry = 1780,
    AccessTypeEntry = 1781,
    ObjectInTableEntry = 1900,
    RunExhaustedEntry = 1901,
    RowBeyondLimitEntry = 1902,
};

// Dummy entries (indices 1 to 7) only fill bits of a PDO.
constexpr int LastDummyIndex = 7;
// The device with Ethernet port sends transmit PDOs from their mapping; the other
// one from the registers from Address Start.
constexpr int EthernetDeviceType = 1;

// Pads with zeros to the given number of digits but never cuts: 5 with four digits gives "0x0005".
QString hexText(int value, int digits)
{
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

// A new row, as the attributes of its file row.
using RowValues = QList<std::pair<QStringView, QString>>;

// Writes the values into the cells behind their attributes: a cell attribute into its
// column, a packed one into the columns it unpacks to. The cells take them as typed
// text, so no control character of a device's names reaches a file.
void setRow(AccessTable &table, int row, const RowValues &values)
{
    for (const auto &[name, value] : values) {
        for (const AccessAttribute &attribute : table.description().attributes) {
            if (attribute.name != name)
                continue;
            if (attribute.unpack) {
                // A scratch grid with the table's columns, so the packed value can be taken apart
                // in row 1 without touching the real table.
                TextGrid unpacked(table.columnCount(), 2);
                attribute.unpack(value, unpacked, 1);
                // Only filled cells are carried over; copying empty ones would clear columns that
                // other attributes of the same row have set.
                for (int column = 1; column < table.columnCount(); ++column) {
                    if (!unpacked.cell(column, 1).isEmpty())
                        table.setCellInput(column, row, unpacked.cell(column, 1));
                }
            } else if (attribute.column > 0) {
                table.setCellInput(attribute.column, row, value);
            }
        }
    }
}

// The column of a cell attribute.
int columnOf(const AccessTable &table, QStringView name)
{
    for (const AccessAttribute &attribute : table.description().attributes) {
        if (attribute.name == name)
            return attribute.column;
    }
    return 0;
}

// Fails the import when the rows do not fit below the table's limit.
bool fits(const AccessTable &table, int rowCount, EdsImportResult &result)
{
    // With a limit of 100 rows, 98 filled and 5 to add, 3 are beyond: the result records 3 and the
    // import fails. Exactly 0 still fits.
    const int beyond = table.filledRowCount() + rowCount - table.rowLimit();
    if (beyond > 0)
        result.rowsBeyondLimit = beyond;
    return beyond <= 0;
}

// The caller must have checked fits first. The first row is fixed before the loop, because writing
// rows changes which ones are filled.
void appendRows(AccessTable &table, const QList<RowValues> &rows, EdsImportResult &result)
{
    result.firstRow = table.filledRowCount() + 1;
    result.rowCount = int(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        setRow(table, result.firstRow + i, rows.at(i));
}

// The halves of an object of size bytes, in register order: (Hi, Lo) byte choices
// and the mnemonic's suffix. Byte 1 is the object's lowest byte, as CANopen sends it.
struct Half
{
    // Byte numbers counted from 1; 0 as the high byte means the register's upper half carries
    // nothing.
    int high;
    int low;
    const char16_t *suffix;
};

// Sizes 1 and 2 need one register, 4 needs two, whose order follows wordOrder. firstByte shifts
// the choices for an object further inside a PDO: size 4 from byte 5 gives (8, 7) for the high
// word and (6, 5) for the low word. Any size but 1 and 2 is treated as 4, so callers pass only 1,
// 2 or 4.
QList<Half> halves(int size, EdsWordOrder wordOrder, int firstByte = 1)
{
    const int b = firstByte - 1;
    if (size == 1)
        return {{0, b + 1, u""}};
    if (size == 2)
        return {{b + 2, b + 1, u""}};
    const Half high {b + 4, b + 3, u" (high word)"};
    const Half low {b + 2, b + 1, u" (low word)"};
    return wordOrder == EdsWordOrder::HighFirst ? QList<Half> {high, low} : QList<Half> {low, high};
}

} // namespace

TableText EdsImportResult::refusal(const AccessTable &table) const
{
    const TableText limit = TableText::number(table.rowLimit());
    const TableText filled = TableText::number(table.filledRowCount());
    if (rowsBeyondLimit == 1)
        return TableText(RowBeyondLimitEntry, {limit, filled});
    if (rowsBeyondLimit > 1)
        return TableText(RowsBeyondLimitEntry, {TableText::number(rowsBeyondLimit), limit, filled});
    if (!registersExhaustedFrom)
        return {};
    const TableText from = TableText::number(*registersExhaustedFrom);
    if (registersWanted > 1)
        return TableText(RunExhaustedEntry, {TableText::number(registersWanted), from, TableText(withoutRegisters)});
    return TableText(RegistersExhaustedEntry, {from, TableText(withoutRegisters)});
}

TableText EdsImport::objectRefusal(const EdsEntry &entry)
{
    if (EdsDataType::registerSize(entry.dataType) == 0) {
        const QString type = entry.dataType < 0 ? QStringLiteral("(none)") : EdsDataType::name(entry.dataType);
        return TableText(DataTypeEntry, {TableText(type)});
    }
    if (edsAccess(entry.accessType) == EdsAccess::Unknown)
        return TableText(AccessTypeEntry, {TableText(entry.accessType)});
    return {};
}

QList<const EdsEntry *> EdsImport::wholeObject(const EdsObject &object)
{
    if (object.isVar())
        return {&object.entry};
    QList<const EdsEntry *> entries;
    for (const EdsEntry &sub : object.subs()) {
        if (sub.subIndex >= 1)
            entries.append(&sub);
    }
    return entries;
}

EdsImportResult EdsImport::addObjects(AccessTable &table, const QList<const EdsEntry *> &entries, int nodeId,
                                      EdsWordOrder wordOrder, RegisterAllocator &registers)
{
    EdsImportResult result;
    // The objects the table reads from the node already, by index and sub-index.
    QSet<std::pair<int, int>> inTable;
    const int nodeColumn = columnOf(table, ClientSdoFile::DeviceId);
    const int indexColumn = columnOf(table, ClientSdoFile::Index);
    const int subIndexColumn = columnOf(table, ClientSdoFile::SubIndex);
    for (int row = 1; row <= table.filledRowCount(); ++row) {
        if (ParseIntegerText(table.cell(nodeColumn, row), -1) == nodeId)
            inTable.insert({ParseIntegerText(table.cell(indexColumn, row), -1),
                            ParseIntegerText(table.cell(subIndexColumn, row), -1)});
    }
    QList<const EdsEntry *> chosen;
    int rowCount = 0;
    for (const EdsEntry *entry : entries) {
        if (!canBeChosen(*entry))
            continue;
        if (inTable.contains({entry->index, entry->subIndex})) {
            result.notes.append(
                TableText(ObjectInTableEntry, {TableText(entryName(*entry)), TableText::number(nodeId)}));
            continue;
        }
        inTable.insert({entry->index, entry->subIndex});
        chosen.append(entry);
        rowCount += int(halves(EdsDataType::registerSize(entry->dataType), wordOrder).size());
    }
    // The rows are counted before any register is taken: too many rows is the reason
    // then, not the registers they would run out of.
    if (!fits(table, rowCount, result))
        return result;

    QList<RowValues> rows;
    for (const EdsEntry *entry : chosen) {
        const int size = EdsDataType::registerSize(entry->dataType);
        const bool readWrite = edsAccess(entry->accessType) == EdsAccess::ReadWrite;
        const QList<Half> parts = halves(size, wordOrder);
        const std::optional<int> first = registers.take(int(parts.size()));
        if (!first) {
            result.registersExhaustedFrom = registers.next();
            result.registersWanted = int(parts.size());
            result.withoutRegisters = entryName(*entry);
            return result;
        }
        for (int i = 0; i < parts.size(); ++i) {
            const Half &part = parts.at(i);
            rows.append({
                {ClientSdoFile::Access, QString::number(part.high * 32 + (readWrite ? 16 : 0) + part.low)},
                {ClientSdoFile::Address, QString::number(*first + i)},
                {ClientSdoFile::DeviceId, QString::number(nodeId)},
                {ClientSdoFile::Index, hexText(entry->index, 4)},
                {ClientSdoFile::SubIndex, QString::number(entry->subIndex)},
                {ClientSdoFile::ByteCount, QString::number(size)},
                {ClientSdoFile::Mnemonic, entry->name + QString::fromUtf16(part.suffix)},
            });
        }
    }
    appendRows(table, rows, result);
    return result;
}

EdsImportResult EdsImport::addPdos(AccessTable &table, const QList<EdsPdo> &pdos, EdsWordOrder wordOrder,
                                   RegisterAllocator &registers, bool mapRegisters)
{
    const bool receive = &table.description() == &receivePdoTable();
    const QStringView cobIdName = receive ? ReceivePdoFile::CobId : TransmitPdoFile::CobId;
    const bool addressStart = !receive && table.deviceType() != EthernetDeviceType;
    // The transmit mapping serves only the device with Ethernet port.
    const bool mapping = mapRegisters && (receive || table.deviceType() == EthernetDeviceType);

    EdsImportResult result;
    QList<int> cobIds;
    const int cobIdColumn = columnOf(table, cobIdName);
    for (int row = 1; row <= table.filledRowCount(); ++row)
        cobIds.append(ParseIntegerText(table.cell(cobIdColumn, row), -1));

    QList<RowValues> rows;
    const auto exhausted = [&result, &registers](int wanted, const QString &what) {
        result.registersExhaustedFrom = registers.next();
        result.registersWanted = wanted;
        result.withoutRegisters = what;
        result.mappedRegisters.clear();
        return result;
    };
    for (const EdsPdo &pdo : pdos) {
        if (!pdo.canBeChosen)
            continue;
        const QString cobId = hexText(pdo.cobId, 3);
        if (cobIds.contains(pdo.cobId)) {
            result.notes.append(TableText(PdoInTableEntry, {TableText(cobId)}));
            continue;
        }
        cobIds.append(pdo.cobId);
        const QString dimension = QString::number(pdo.dimension());
        const QString &mnemonic = pdo.mnemonic;
        const int pdoNumber = table.filledRowCount() + int(rows.size()) + 1;
        if (receive) {
            rows.append({{ReceivePdoFile::CobId, cobId},
                         {ReceivePdoFile::Dimension, dimension},
                         {ReceivePdoFile::TimeOut, QStringLiteral("0")},
                         {ReceivePdoFile::Mnemonic, mnemonic}});
        } else {
            QString start;
            if (addressStart) {
                const int wanted = (pdo.dimension() + 1) / 2;
                const std::optional<int> first = registers.take(wanted);
                if (!first)
                    return exhausted(wanted, u"PDO " + cobId);
                start = QString::number(*first);
            }
            rows.append({{TransmitPdoFile::CobId, cobId},
                         {TransmitPdoFile::Dimension, dimension},
                         {TransmitPdoFile::AddressStart, start},
                         {TransmitPdoFile::OnChange, QStringLiteral("Y")},
                         {TransmitPdoFile::OnTimer, QStringLiteral("N")},
                         {TransmitPdoFile::Mnemonic, mnemonic}});
        }
        if (!mapping)
            continue;
        int bit = 0;
        const qsizetype firstMapped = result.mappedRegisters.size();
        for (const EdsPdo::MappedObject &object : pdo.mapped) {
            const int size = object.bits / 8;
            const bool whole = bit % 8 == 0 && object.bits % 8 == 0 && (size == 1 || size == 2 || size == 4);
            const int firstByte = bit / 8 + 1;
            bit += object.bits;
            if (!whole || object.index <= LastDummyIndex)
                continue;
            const QList<Half> parts = halves(size, wordOrder, firstByte);
            const std::optional<int> reg = registers.take(int(parts.size()));
            if (!reg) {
                EdsEntry mappedEntry;
                mappedEntry.index = object.index;
                mappedEntry.subIndex = object.subIndex;
                return exhausted(int(parts.size()), u"PDO " + cobId + u": " + entryName(mappedEntry));
            }
            for (int i = 0; i < parts.size(); ++i) {
                result.mappedRegisters.append(
                    {pdoNumber, TMod_Reg {QString::number(*reg + i), parts.at(i).high, parts.at(i).low, 0}});
            }
        }
        // A Modbus write of the PDO's last register sends it, once its data is complete.
        if (!receive && result.mappedRegisters.size() > firstMapped)
            result.mappedRegisters.last().reg.Write = 1;
    }
    if (fits(table, int(rows.size()), result))
        appendRows(table, rows, result);
    else
        result.mappedRegisters.clear();
    return result;
}

// PDO numbers count from 1 and frames from 0. Missing frames are filled in with empty ones, so
// with 2 frames and PDO 5, three are added and the register goes to the last.
void EdsImport::addToMapping(QList<MappingFrame> &frames, const QList<EdsMappedRegister> &registers)
{
    for (const EdsMappedRegister &mapped : registers) {
        while (frames.size() < mapped.pdoNumber)
            frames.append(MappingFile::pdoFrame(QString(), QString(), QString()));
        frames[mapped.pdoNumber - 1].Lista_Mod_Reg.append(mapped.reg);
    }
}

QString EdsImport::fileLine(const AccessTable &table, int row)
{
    QString line;
    QXmlStreamWriter writer(&line);
    writer.writeEmptyElement(QStringLiteral("row"));
    writer.writeAttributes(table.rowXml(row));
    // Closes the element; the writer ends the document with a line break.
    writer.writeEndDocument();
    return line.trimmed();
}

QString EdsImport::entryName(const EdsEntry &entry)
{
    QString name = hexText(entry.index, 4);
    if (entry.subIndex > 0)
        name += u"sub" + QString::number(entry.subIndex, 16).toUpper();
    return entry.name.isEmpty() ? name : name + u" (" + entry.name + u')';
}

// Builds the row from names given by the mapping's description, since formats differ: the
// sub-index and send-on-write attributes are written only where the format has them.
QString EdsImport::mappingLine(const MappingDescription &mapping, const EdsMappedRegister &mapped)
{
    QString line;
    QXmlStreamWriter writer(&line);
    writer.writeEmptyElement(mapping.rowElement);
    writer.writeAttribute(mapping.indexAttribute, mapped.reg.Ind_Mod);
    if (!mapping.subindexAttribute.isEmpty())
        writer.writeAttribute(mapping.subindexAttribute, QStringLiteral("0"));
    writer.writeAttribute(mapping.frameAttribute, QString::number(mapped.pdoNumber));
    // Both byte choices go into one number.
    writer.writeAttribute(mapping.bytesAttribute, QString::number(packBytes(mapped.reg)));
    if (mapping.hasSendOnWrite())
        writer.writeAttribute(mapping.sendOnWriteAttribute, QString::number(mapped.reg.Write));
    // Closes the element; the writer ends the document with a line break.
    writer.writeEndDocument();
    return line.trimmed();
}

} // namespace Tessaly
