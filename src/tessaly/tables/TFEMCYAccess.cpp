/*
 * Opens the common table dialog on emergencyTable(); what sets this dialog apart here is that
 * description alone.
 */
#include "tessaly/tables/TFEMCYAccess.h"

#include "tessaly/tables/EmergencyTable.h"

namespace Tessaly::Ui {

TFEMCYAccess::TFEMCYAccess(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                           QWidget *parent)
    : AccessTableDialog(emergencyTable(), strings, prompter, configuration, parent)
{
}

} // namespace Tessaly::Ui
