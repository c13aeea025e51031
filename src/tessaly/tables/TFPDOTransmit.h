/*
 * Declares the dialog for transmitted PDO frames; beyond the constructor it relies wholly on the
 * table dialog it inherits.
 */
#pragma once

#include "tessaly/tables/AccessTableDialog.h"

namespace Tessaly::Ui {

// The transmit PDO table, Transmit_Pdo.xml.
class TFPDOTransmit final : public AccessTableDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFPDOTransmit)

public:
    TFPDOTransmit(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                  QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
