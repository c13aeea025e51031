/*
 * Describes the SDO table as data: its columns, the file attributes they are stored in, its
 * message entries and the check of a row. describe builds this once and clientSdoTable hands out
 * the same object each time. Three columns share one attribute, so packAccessByte and
 * unpackAccessByte must stay exact opposites for values that checkRow accepts.
 */
#include "tessaly/tables/ClientSdoTable.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/TextGrid.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"
#include "tessaly/tables/AccessRow.h"
#include "tessaly/tables/AccessTableDescription.h"
#include "tessaly/tables/CellColours.h"
#include "tessaly/tables/UsedRegisters.h"

namespace Tessaly {

namespace {

// Grid columns, counted from 1 because column 0 holds the row numbers. The order must match the
// column list in describe.
enum Column { Address = 1, HiByte, LoByte, ReadWrite, DeviceId, Index, SubIndex, NByte, Mnemonic };

// packAccessByte compares with its own upper case spelling of the second text, so the two have to
// change together.
const QString ReadOnlyText = QStringLiteral("ReadOnly");
const QString ReadWriteText = QStringLiteral("ReadWrite");

// conf packs Hi Byte (bits 7..5), R/W (bit 4) and Lo Byte (bits 3..0) into one byte.
QString packAccessByte(const TextGrid &grid, int row)
{
    const auto hi = quint32(ParseIntegerText(grid.cell(HiByte, row), 0));
    const auto lo = quint32(ParseIntegerText(grid.cell(LoByte, row), 0));
    const quint32 rw = grid.cell(ReadWrite, row).toUpper() == u"READWRITE" ? 1 : 0;
    // Hi Byte 4, ReadWrite and Lo Byte 2 give 128 + 16 + 2 = 146. The limits in checkRow keep the
    // sum at 148 or less, so no field runs into the next.
    return QString::number((hi * 32 + rw * 16 + lo) % 256);
}

// The grid shows Lo Byte from bits 2..0 only: bit 3 is never set by a value that
// passed the checks. The device reads all four bits.
void unpackAccessByte(const QString &value, TextGrid &grid, int row)
{
    const ClientSdoAccess access = ClientSdoAccess::unpack(value);
    grid.setCell(HiByte, row, QString::number(access.highByte));
    grid.setCell(LoByte, row, QString::number(access.lowByte & 7));
    grid.setCell(ReadWrite, row, access.readWrite ? ReadWriteText : ReadOnlyText);
}

// Stops at the first cell that fails and returns its message entry and column; an empty result
// means the row passed.
RowCheck checkRow(const AccessRow &row, UsedRegisters &used)
{
    const int address = row.number(Address);
    if (!inRange(address, 0, 65535))
        return {517, Address};
    // The address is claimed before the row's other cells are checked.
    if (used.Check_Already_Used(address))
        return {518, Address};
    // The claim stays in the caller's set, so a later row checked against that set with the same
    // address gets 518.
    used.claim(address);
    if (!inRange(row.number(HiByte), 0, 4))
        return {519, HiByte};
    if (!inRange(row.number(LoByte), 0, 4))
        return {520, LoByte};
    // A blank must be refused here, since packAccessByte would store it as read only.
    if (row.isBlank(ReadWrite))
        return {521, ReadWrite};
    if (!inRange(row.number(DeviceId), 1, 127))
        return {522, DeviceId};
    // In CANopen, indexes below 0x1000 are for data type definitions.
    if (!inRange(row.number(Index), 0x1000, 0xFFFF))
        return {523, Index};
    if (!inRange(row.number(SubIndex), 0, 255))
        return {524, SubIndex};
    const int size = row.number(NByte);
    // A size of 3 lies between the limits but is refused, so a plain range check would not do.
    if (size != 1 && size != 2 && size != 4)
        return {525, NByte};
    return {};
}

AccessTableDescription describe()
{
    using namespace CellColours;

    AccessTableDescription table;
    // A pointer to the member, so the file name is looked up in whichever configuration is used
    // later.
    table.file = &ActiveConfiguration::sdoFile;
    table.rootName = ClientSdoFile::Root.toString();
    table.rowLimit = 1500;
    table.firstEntry = 500;
    table.errorRowEntry = 516;
    table.deleteQuestionEntry = 526;
    table.clientWidth = 800;
    table.columns = {
        AccessColumn::text(70, Yellow), AccessColumn::text(70, Yellow),
        AccessColumn::text(70, Yellow), AccessColumn::pickList(95, Green, {ReadOnlyText, ReadWriteText}),
        AccessColumn::text(70, Blue),   AccessColumn::text(70, Blue),
        AccessColumn::text(70, Blue),   AccessColumn::text(70, Blue),
        AccessColumn::text(148, White),
    };
    // Attributes are tied to columns by number, so their order here may differ from the grid's.
    table.attributes = {
        AccessAttribute::packed(ClientSdoFile::Access.toString(), packAccessByte, unpackAccessByte),
        AccessAttribute::cell(ClientSdoFile::Address.toString(), Address),
        // Written for every row and read by nothing.
        AccessAttribute::constant(ClientSdoFile::AddressSubindex.toString(), QStringLiteral("0")),
        AccessAttribute::cell(ClientSdoFile::DeviceId.toString(), DeviceId),
        AccessAttribute::cell(ClientSdoFile::Index.toString(), Index),
        AccessAttribute::cell(ClientSdoFile::SubIndex.toString(), SubIndex),
        AccessAttribute::cell(ClientSdoFile::ByteCount.toString(), NByte),
        AccessAttribute::cell(ClientSdoFile::Mnemonic.toString(), Mnemonic),
    };
    table.readRows = [](const QDomElement &root, NodeReading nodes) -> AccessFileRows {
        return TableRows::clientSdo(root, nodes);
    };
    table.checkRow = checkRow;
    return table;
}

} // namespace

const AccessTableDescription &clientSdoTable()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const AccessTableDescription table = describe();
    return table;
}

} // namespace Tessaly
