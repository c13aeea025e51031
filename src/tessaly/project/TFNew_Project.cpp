#include "tessaly/project/TFNew_Project.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ConfigurationFolders.h"
#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/common/DialogFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Tessaly::Ui {

TFNew_Project::TFNew_Project(const StringTable &strings, Prompter &prompter, const Workspace &workspace,
                             QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_workspace(workspace)
    , m_title(new TitlePanel(this))
    , m_label(new QLabel(this))
    , m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FNew_Project"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_name->setObjectName(QStringLiteral("E_New_Proj"));

    auto *buttons = new DialogButtonPanel(this);
    m_ok = buttons->ok();
    m_cancel = buttons->cancel();

    auto *bodyPanel = new QWidget(this);
    auto *body = new QVBoxLayout(bodyPanel);
    body->setContentsMargins(16, 8, 16, 8);
    body->setSpacing(4);
    body->addWidget(m_label);
    body->addWidget(m_name);
    body->addStretch();

    stackDialog(this, m_title, bodyPanel, buttons);

    // Enter in the name field confirms; the buttons themselves never take Enter, so
    // OK cannot run twice for one key press.
    connect(m_name, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    connect(m_ok, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(331, 162);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(m_strings.text(100));
    m_title->setDescription(m_strings.text(101));
    m_label->setText(m_strings.text(102));
    m_name->setToolTip(m_strings.text(108));
    m_ok->setText(m_strings.text(103));
    m_ok->setToolTip(m_strings.text(109));
    m_cancel->setText(m_strings.text(104));
    m_cancel->setToolTip(m_strings.text(110));
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_name->clear();
    m_name->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = m_name->text();
    switch (createConfigurationFolder(m_workspace.projectsFolder(), name)) {
    case NewConfigurationResult::EmptyName:
        m_prompter.error(m_strings.text(107));
        return;
    case NewConfigurationResult::AlreadyExists:
        m_prompter.error(m_strings.text(106));
        return;
    case NewConfigurationResult::NotValid:
        m_prompter.error(m_strings.text(105));
        return;
    case NewConfigurationResult::Created:
        m_projectName = name;
        accept();
        return;
    }
}

} // namespace Tessaly::Ui
