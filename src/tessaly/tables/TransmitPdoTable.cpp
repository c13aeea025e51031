/*
 * Builds the description that makes the generic table dialog a transmit PDO table. Its row check
 * also claims the Modbus registers each frame occupies, so the rows of one check must share the
 * same UsedRegisters for overlaps to be found. transmitPdoTable() hands out one shared instance.
 */
#include "tessaly/tables/TransmitPdoTable.h"

#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"
#include "tessaly/tables/AccessRow.h"
#include "tessaly/tables/AccessTableDescription.h"
#include "tessaly/tables/CellColours.h"
#include "tessaly/tables/UsedRegisters.h"

namespace Tessaly {

namespace {

// Numbered from 1 in the order of table.columns; checkRow() and the attributes address cells by
// these numbers.
enum Column { CobId = 1, Dimension, AddressStart, OnChange, OnTimer, Timer, Mnemonic };

// Stops at the first cell that fails. The dimension has to pass before the address is looked at,
// because the number of registers is computed from it.
RowCheck checkRow(const AccessRow &row, UsedRegisters &used)
{
    if (!inRange(row.number(CobId), 0x181, 0x57F))
        return {1115, CobId};
    const int dimension = row.number(Dimension);
    if (!inRange(dimension, 1, 8))
        return {1116, Dimension};
    // Only the device without Ethernet port maps frames onto registers.
    if (row.isShown(AddressStart)) {
        const int start = row.number(AddressStart);
        if (!inRange(start, 0, 65535))
            return {1117, AddressStart};
        // Two data bytes per register.
        const int registers = (dimension + 1) / 2;
        // The whole block has to fit, not just its start: 5 bytes take 3 registers, so a start of
        // 65534 would end at 65536 and is refused.
        if (start + registers - 1 > 65535)
            return {1118, AddressStart};
        // With start 100 and 8 bytes the row claims 100 to 103; a later row starting at 103 is
        // then refused with entry 1119.
        for (int reg = start; reg < start + registers; ++reg) {
            if (used.Check_Already_Used(reg))
                return {1119, AddressStart};
            used.claim(reg);
        }
    }
    // The period matters only when sending on a timer is ticked; otherwise whatever the Timer cell
    // holds is accepted.
    if (row.isShown(OnTimer) && row.cell(OnTimer).toUpper() == u"Y" && !inRange(row.number(Timer), 0, 100000000))
        return {1120, Timer};
    return {};
}

AccessTableDescription describe()
{
    using namespace CellColours;

    AccessTableDescription table;
    table.file = &ActiveConfiguration::transmitPdoFile;
    // The root's spelling is the one every reader of the file expects.
    table.rootName = TransmitPdoFile::Root.toString();
    table.rowLimit = 32;
    table.firstEntry = 1100;
    table.errorRowEntry = 1114;
    table.deleteQuestionEntry = 1121;
    table.columns = {
        AccessColumn::text(80, Blue),
        AccessColumn::text(80, Blue),
        AccessColumn::text(90, Pink).shownFor(ColumnShown::WithoutEthernet),
        AccessColumn::checkBox(75, Green).shownFor(ColumnShown::WithEthernet),
        AccessColumn::checkBox(70, Green).shownFor(ColumnShown::WithEthernet),
        AccessColumn::text(80, Green).shownFor(ColumnShown::WithEthernet),
        AccessColumn::text(250, White).widthWithoutEthernetPort(385),
    };
    table.attributes = {
        AccessAttribute::cell(TransmitPdoFile::CobId.toString(), CobId),
        AccessAttribute::cell(TransmitPdoFile::Dimension.toString(), Dimension),
        AccessAttribute::cell(TransmitPdoFile::AddressStart.toString(), AddressStart),
        AccessAttribute::cell(TransmitPdoFile::OnChange.toString(), OnChange),
        AccessAttribute::cell(TransmitPdoFile::OnTimer.toString(), OnTimer),
        AccessAttribute::cell(TransmitPdoFile::Timer.toString(), Timer),
        AccessAttribute::cell(TransmitPdoFile::Mnemonic.toString(), Mnemonic),
    };
    table.readRows = [](const QDomElement &root, NodeReading nodes) -> AccessFileRows {
        return TableRows::transmitPdo(root, nodes);
    };
    table.checkRow = checkRow;
    table.mapping = &transmitPdoMapping;
    return table;
}

} // namespace

const AccessTableDescription &transmitPdoTable()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const AccessTableDescription table = describe();
    return table;
}

} // namespace Tessaly
