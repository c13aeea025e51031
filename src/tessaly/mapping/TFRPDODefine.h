/*
 * Declares the dialog for receive PDOs, which adds just a constructor to the editing it inherits
 * from MappingDialog.
 */
#pragma once

#include "tessaly/mapping/MappingDialog.h"

namespace Tessaly::Ui {

// The receive PDO mapping, sdopdo.xml.
class TFRPDODefine final : public MappingDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFRPDODefine)

public:
    TFRPDODefine(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                 QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
