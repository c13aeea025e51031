/*
 * Declares the dialog for received PDO frames; beyond the constructor it relies wholly on the
 * table dialog it inherits.
 */
#pragma once

#include "tessaly/tables/AccessTableDialog.h"

namespace Tessaly::Ui {

// The receive PDO table, rpdodef.xml.
class TFPDOReceive final : public AccessTableDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFPDOReceive)

public:
    TFPDOReceive(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                 QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
