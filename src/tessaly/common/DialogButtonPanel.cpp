#include "tessaly/common/DialogButtonPanel.h"

#include "tessaly/common/NamedWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Tessaly::Ui {

DialogButtonPanel::DialogButtonPanel(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_ok(namedButton(QStringLiteral("Btn_OK"), this))
    , m_cancel(namedButton(QStringLiteral("Btn_Cancel"), this))
{
    setObjectName(QStringLiteral("P_Button"));

    m_layout->setContentsMargins(8, 6, 8, 6);
    m_layout->addStretch();
    m_layout->addWidget(m_ok);
    m_layout->addWidget(m_cancel);
}

QPushButton *DialogButtonPanel::addLeftButton(const QString &name)
{
    QPushButton *button = namedButton(name, this);
    m_layout->insertWidget(0, button);
    return button;
}

} // namespace Tessaly::Ui
