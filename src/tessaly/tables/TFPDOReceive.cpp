/*
 * Opens the common table dialog on receivePdoTable(), whose columns and row check make it the
 * receive PDO editor.
 */
#include "tessaly/tables/TFPDOReceive.h"

#include "tessaly/tables/ReceivePdoTable.h"

namespace Tessaly::Ui {

TFPDOReceive::TFPDOReceive(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                           QWidget *parent)
    : AccessTableDialog(receivePdoTable(), strings, prompter, configuration, parent)
{
}

} // namespace Tessaly::Ui
