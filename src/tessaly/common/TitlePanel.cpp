/*
 * Stacks two bold grey labels: a code fixed at construction and a description that stays empty
 * until setDescription() is called. The texts are kept in the labels alone, so the getters read
 * them back from there.
 */
#include "tessaly/common/TitlePanel.h"

#include "tessaly/common/ProductIdentity.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Tessaly::Ui {

TitlePanel::TitlePanel(QWidget *parent)
    : QWidget(parent)
    , m_code(new QLabel(ProductIdentity::SoftwareCode.toString(), this))
    , m_description(new QLabel(this))
{
    setObjectName(QStringLiteral("P_Title"));
    m_code->setObjectName(QStringLiteral("L_SW_Code"));
    m_description->setObjectName(QStringLiteral("L_SW_Desc"));

    // Starting from the label's own font keeps its family; only size and weight change.
    QFont codeFont = m_code->font();
    codeFont.setPointSize(20);
    codeFont.setBold(true);
    m_code->setFont(codeFont);
    QFont descriptionFont = m_description->font();
    descriptionFont.setBold(true);
    m_description->setFont(descriptionFont);
    const QString grey = QStringLiteral("color: rgb(128, 128, 128);");
    m_code->setStyleSheet(grey);
    m_description->setStyleSheet(grey);

    // Given the panel as parent, the layout is installed on it and deleted with it, as the labels
    // are.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(2);
    layout->addWidget(m_code);
    layout->addWidget(m_description);
}

void TitlePanel::setDescription(const QString &text)
{
    m_description->setText(text);
}

QString TitlePanel::description() const
{
    return m_description->text();
}

QString TitlePanel::code() const
{
    return m_code->text();
}

} // namespace Tessaly::Ui
