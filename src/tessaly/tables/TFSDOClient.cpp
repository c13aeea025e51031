/*
 * Opens the common table dialog on clientSdoTable(), which is the only thing chosen here for
 * client SDOs.
 */
#include "tessaly/tables/TFSDOClient.h"

#include "tessaly/tables/ClientSdoTable.h"

namespace Tessaly::Ui {

TFSDOClient::TFSDOClient(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                         QWidget *parent)
    : AccessTableDialog(clientSdoTable(), strings, prompter, configuration, parent)
{
}

} // namespace Tessaly::Ui
