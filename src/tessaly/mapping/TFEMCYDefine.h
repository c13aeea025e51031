/*
 * Declares the dialog for emergency frames, which adds just a constructor to the editing it
 * inherits from MappingDialog.
 */
#pragma once

#include "tessaly/mapping/MappingDialog.h"

namespace Tessaly::Ui {

// The emergency mapping, emcyword.xml.
class TFEMCYDefine final : public MappingDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFEMCYDefine)

public:
    TFEMCYDefine(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                 QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
