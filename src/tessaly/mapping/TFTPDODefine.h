#pragma once

#include "tessaly/mapping/MappingDialog.h"

namespace Tessaly::Ui {

// The transmit PDO mapping, Transmit_PDO_Define.xml, with the send-on-write choice.
class TFTPDODefine final : public MappingDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFTPDODefine)

public:
    TFTPDODefine(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                 QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
