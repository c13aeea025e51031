/*
 * Opens the common table dialog on nodeGuardTable(), which is the only thing chosen here for node
 * guarding.
 */
#include "tessaly/tables/TFNodeGuard.h"

#include "tessaly/tables/NodeGuardTable.h"

namespace Tessaly::Ui {

TFNodeGuard::TFNodeGuard(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                         QWidget *parent)
    : AccessTableDialog(nodeGuardTable(), strings, prompter, configuration, parent)
{
}

} // namespace Tessaly::Ui
