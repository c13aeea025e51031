/*
 * Opens the shared mapping dialog on the receive PDO description, which decides the files and
 * texts it works with.
 */
#include "tessaly/mapping/TFRPDODefine.h"

#include "tessaly/mapping/ReceivePdoMapping.h"

namespace Tessaly::Ui {

TFRPDODefine::TFRPDODefine(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                           QWidget *parent)
    : MappingDialog(receivePdoMapping(), strings, prompter, configuration, parent)
{
}

} // namespace Tessaly::Ui
