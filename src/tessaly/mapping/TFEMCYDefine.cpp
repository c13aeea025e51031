/*
 * Opens the shared mapping dialog on the emergency mapping and gives its frame list an object name
 * of its own.
 */
#include "tessaly/mapping/TFEMCYDefine.h"

#include "tessaly/mapping/EmergencyMapping.h"

#include <QListWidget>

namespace Tessaly::Ui {

TFEMCYDefine::TFEMCYDefine(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                           QWidget *parent)
    : MappingDialog(emergencyMapping(), strings, prompter, configuration, parent)
{
    frameList()->setObjectName(QStringLiteral("LB_EMCY_Frames"));
}

} // namespace Tessaly::Ui
