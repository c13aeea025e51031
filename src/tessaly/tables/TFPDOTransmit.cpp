/*
 * Opens the common table dialog on transmitPdoTable(), whose columns and row check make it the
 * transmit PDO editor.
 */
#include "tessaly/tables/TFPDOTransmit.h"

#include "tessaly/tables/TransmitPdoTable.h"

namespace Tessaly::Ui {

TFPDOTransmit::TFPDOTransmit(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                             QWidget *parent)
    : AccessTableDialog(transmitPdoTable(), strings, prompter, configuration, parent)
{
}

} // namespace Tessaly::Ui
