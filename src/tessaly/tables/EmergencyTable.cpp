/*
 * Describes the table of emergency messages: four columns, each stored in an attribute of its own,
 * with a range check for the three numeric ones. emergencyTable builds the description on first
 * use and then returns the same object. Besides the reader and the row check it carries a mapping.
 */
#include "tessaly/tables/EmergencyTable.h"

#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/project/TableRows.h"
#include "tessaly/tables/AccessRow.h"
#include "tessaly/tables/AccessTableDescription.h"
#include "tessaly/tables/CellColours.h"

namespace Tessaly {

namespace {

// Numbers both the columns and the cells named by the attributes, so a new column has to go into
// this list and the column list at the same place.
enum Column { DeviceId = 1, ErrorCode, ErrorRegister, Mnemonic };

// The register set is ignored and rows are not compared, so two rows with the same device and
// error code both pass.
RowCheck checkRow(const AccessRow &row, UsedRegisters &)
{
    if (!inRange(row.number(DeviceId), 1, 127))
        return {712, DeviceId};
    // CANopen sends the error code as 16 bits and the error register as 8, hence the two upper
    // limits. Zero is accepted in both.
    if (!inRange(row.number(ErrorCode), 0, 0xFFFF))
        return {713, ErrorCode};
    if (!inRange(row.number(ErrorRegister), 0, 0xFF))
        return {714, ErrorRegister};
    return {};
}

AccessTableDescription describe()
{
    using namespace CellColours;

    AccessTableDescription table;
    table.file = &ActiveConfiguration::emcyDefFile;
    table.rootName = EmergencyFile::Root.toString();
    table.rowLimit = 100;
    table.firstEntry = 700;
    table.errorRowEntry = 711;
    table.deleteQuestionEntry = 715;
    table.columns = {
        AccessColumn::text(110, Blue),
        AccessColumn::text(110, Yellow),
        AccessColumn::text(110, Yellow),
        AccessColumn::text(300, White),
    };
    table.attributes = {
        AccessAttribute::cell(EmergencyFile::DeviceId.toString(), DeviceId),
        AccessAttribute::cell(EmergencyFile::ErrorCode.toString(), ErrorCode),
        AccessAttribute::cell(EmergencyFile::ErrorRegister.toString(), ErrorRegister),
        AccessAttribute::cell(EmergencyFile::Mnemonic.toString(), Mnemonic),
    };
    table.readRows = [](const QDomElement &root, NodeReading nodes) -> AccessFileRows {
        return TableRows::emergency(root, nodes);
    };
    table.checkRow = checkRow;
    // Only the address is taken here; building the description does not use the mapping.
    table.mapping = &emergencyMapping;
    return table;
}

} // namespace

const AccessTableDescription &emergencyTable()
{
    static const AccessTableDescription table = describe();
    return table;
}

} // namespace Tessaly
