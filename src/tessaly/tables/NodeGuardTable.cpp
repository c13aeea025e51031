/*
 * Describes the node guarding table: a device, its guard time and its life time factor, plus a
 * free text column. Each column has its own attribute, and nodeGuardTable returns one description
 * built on first use.
 */
#include "tessaly/tables/NodeGuardTable.h"

#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"
#include "tessaly/tables/AccessRow.h"
#include "tessaly/tables/AccessTableDescription.h"
#include "tessaly/tables/CellColours.h"

namespace Tessaly {

namespace {

enum Column { DeviceId = 1, GuardTime, LifeTimeFactor, Mnemonic };

// Rows are checked one by one without the register set, so a device listed twice is not noticed
// here. The mnemonic is not checked at all.
RowCheck checkRow(const AccessRow &row, UsedRegisters &)
{
    if (!inRange(row.number(DeviceId), 1, 127))
        return {1312, DeviceId};
    // Zero is refused here and for the factor below. CANopen multiplies the two into the node life
    // time, 100 ms times 3 being 300 ms, and a zero in either turns life guarding off.
    if (!inRange(row.number(GuardTime), 1, 65535))
        return {1313, GuardTime};
    if (!inRange(row.number(LifeTimeFactor), 1, 255))
        return {1314, LifeTimeFactor};
    return {};
}

AccessTableDescription describe()
{
    using namespace CellColours;

    AccessTableDescription table;
    table.file = &ActiveConfiguration::nodeGuardFile;
    table.rootName = NodeGuardFile::Root.toString();
    table.rowLimit = 32;
    table.firstEntry = 1300;
    table.errorRowEntry = 1311;
    table.deleteQuestionEntry = 1315;
    // Four entries for columns 1 to 4, in the order of the enum.
    table.columns = {
        AccessColumn::text(120, Blue),
        AccessColumn::text(120, Yellow),
        AccessColumn::text(120, Yellow),
        AccessColumn::text(275, White),
    };
    table.attributes = {
        AccessAttribute::cell(NodeGuardFile::DeviceId.toString(), DeviceId),
        AccessAttribute::cell(NodeGuardFile::GuardTime.toString(), GuardTime),
        AccessAttribute::cell(NodeGuardFile::LifeTimeFactor.toString(), LifeTimeFactor),
        AccessAttribute::cell(NodeGuardFile::Mnemonic.toString(), Mnemonic),
    };
    table.readRows = [](const QDomElement &root, NodeReading nodes) -> AccessFileRows {
        return TableRows::nodeGuard(root, nodes);
    };
    table.checkRow = checkRow;
    return table;
}

} // namespace

const AccessTableDescription &nodeGuardTable()
{
    static const AccessTableDescription table = describe();
    return table;
}

} // namespace Tessaly
