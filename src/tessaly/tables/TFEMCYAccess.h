/*
 * Declares the dialog for the emergency table; it adds only a constructor, and the base class
 * supplies the behaviour.
 */
#pragma once

#include "tessaly/tables/AccessTableDialog.h"

namespace Tessaly::Ui {

// The emergency table, emcydef.xml.
class TFEMCYAccess final : public AccessTableDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFEMCYAccess)

public:
    TFEMCYAccess(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                 QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
