/*
 * Declares the dialog for the client SDO table; the inherited table dialog does the work behind
 * this one constructor.
 */
#pragma once

#include "tessaly/tables/AccessTableDialog.h"

namespace Tessaly::Ui {

// The client SDO table, sdo.xml.
class TFSDOClient final : public AccessTableDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFSDOClient)

public:
    TFSDOClient(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
