/*
 * Builds the description that makes the generic table dialog a receive PDO table: columns, XML
 * attributes, message entries, row reader, row check and register mapping. receivePdoTable() hands
 * out one shared instance.
 */
#include "tessaly/tables/ReceivePdoTable.h"

#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"
#include "tessaly/tables/AccessRow.h"
#include "tessaly/tables/AccessTableDescription.h"
#include "tessaly/tables/CellColours.h"

namespace Tessaly {

namespace {

// Numbered from 1 in the order of table.columns, so a column moved there has to move here too.
enum Column { CobId = 1, Dimension, TimeOut, Mnemonic };

// Stops at the first cell that fails and returns its message entry and column; an empty result
// passes the row. The register set stays unnamed because these rows claim no registers.
RowCheck checkRow(const AccessRow &row, UsedRegisters &)
{
    if (!inRange(row.number(CobId), 0x181, 0x57F))
        return {912, CobId};
    if (!inRange(row.number(Dimension), 1, 8))
        return {913, Dimension};
    // The column is shown only with Ethernet; a hidden cell is not checked, so a value left in it
    // cannot refuse the row.
    if (row.isShown(TimeOut) && !inRange(row.number(TimeOut), 0, 100000000))
        return {914, TimeOut};
    return {};
}

AccessTableDescription describe()
{
    using namespace CellColours;

    AccessTableDescription table;
    table.file = &ActiveConfiguration::rpdoDefFile;
    table.rootName = ReceivePdoFile::Root.toString();
    table.rowLimit = 64;
    table.firstEntry = 900;
    table.errorRowEntry = 911;
    table.deleteQuestionEntry = 915;
    table.columns = {
        AccessColumn::text(100, Blue),
        AccessColumn::text(100, Blue),
        AccessColumn::text(100, Green).shownFor(ColumnShown::WithEthernet),
        AccessColumn::text(330, White).widthWithoutEthernetPort(430),
    };
    // id_dev_orig, posind and n_tpdo are written for every row and read by nothing.
    table.attributes = {
        AccessAttribute::cell(ReceivePdoFile::CobId.toString(), CobId),
        AccessAttribute::constant(ReceivePdoFile::SourceDevice.toString(), QStringLiteral("1")),
        AccessAttribute::cell(ReceivePdoFile::Dimension.toString(), Dimension),
        AccessAttribute::constant(ReceivePdoFile::IndexPosition.toString(), QStringLiteral("0")),
        AccessAttribute::constant(ReceivePdoFile::TransmitPdoNumber.toString(), QStringLiteral("0")),
        AccessAttribute::cell(ReceivePdoFile::TimeOut.toString(), TimeOut),
        AccessAttribute::cell(ReceivePdoFile::Mnemonic.toString(), Mnemonic),
    };
    table.readRows = [](const QDomElement &root, NodeReading nodes) -> AccessFileRows {
        return TableRows::receivePdo(root, nodes);
    };
    table.checkRow = checkRow;
    table.mapping = &receivePdoMapping;
    return table;
}

} // namespace

const AccessTableDescription &receivePdoTable()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const AccessTableDescription table = describe();
    return table;
}

} // namespace Tessaly
