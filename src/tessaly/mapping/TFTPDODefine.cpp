/*
 * Opens the shared mapping dialog on the transmit PDO description and leaves all other behaviour
 * to the base class.
 */
#include "tessaly/mapping/TFTPDODefine.h"

#include "tessaly/mapping/TransmitPdoMapping.h"

namespace Tessaly::Ui {

TFTPDODefine::TFTPDODefine(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                           QWidget *parent)
    : MappingDialog(transmitPdoMapping(), strings, prompter, configuration, parent)
{
}

} // namespace Tessaly::Ui
