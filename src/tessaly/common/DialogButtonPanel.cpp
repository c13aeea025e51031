/*
 * Builds a row whose leading stretch pushes OK and Cancel right; no captions are set here.
 */
#include "tessaly/common/DialogButtonPanel.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Tessaly::Ui {

DialogButtonPanel::DialogButtonPanel(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_ok(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("P_Button"));
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Inside a dialog a QPushButton is auto-default unless told otherwise, so Enter could press
    // one.
    for (QPushButton *button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    m_layout->setContentsMargins(8, 6, 8, 6);
    m_layout->addStretch();
    m_layout->addWidget(m_ok);
    m_layout->addWidget(m_cancel);
}

QPushButton *DialogButtonPanel::addLeftButton(const QString &name)
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // Index 0 lies before the stretch, so each later button lands left of the earlier ones.
    m_layout->insertWidget(0, button);
    return button;
}

} // namespace Tessaly::Ui
