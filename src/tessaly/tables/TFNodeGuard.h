/*
 * Declares the dialog for the node guarding table; the inherited table dialog does the work behind
 * this one constructor.
 */
#pragma once

#include "tessaly/tables/AccessTableDialog.h"

namespace Tessaly::Ui {

// The node guarding table, NodeGuard.xml.
class TFNodeGuard final : public AccessTableDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFNodeGuard)

public:
    TFNodeGuard(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
