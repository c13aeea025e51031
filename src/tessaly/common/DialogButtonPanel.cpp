#include "tessaly/common/DialogButtonPanel.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Tessaly::Ui {

DialogButtonPanel::DialogButtonPanel(QWidget *parent)
    : QWidget(parent)
    , m_ok(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("P_Button"));
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    for (QPushButton *button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addStretch();
    layout->addWidget(m_ok);
    layout->addWidget(m_cancel);
}

} // namespace Tessaly::Ui
