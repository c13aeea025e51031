/*
 * Runs the dialog that asks for a new configuration's name and creates its folder. Enter and the
 * OK button lead to the same handler, which leaves all checking to createConfigurationFolder and
 * turns its result into a message or into acceptance. The dialog can be shown repeatedly, and each
 * new showing starts with an empty field.
 */
#include "tessaly/project/TFNew_Project.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ConfigurationFolders.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace Tessaly::Ui {

namespace {

constexpr ConfigurationDialog::Texts NewProjectTexts {100, 101, 102, 108, 103, 109, 104, 110};

} // namespace

// The string table and the prompter are kept by reference and must outlive the dialog; the
// workspace is copied.
TFNew_Project::TFNew_Project(const StringTable &strings, Prompter &prompter, const Workspace &workspace,
                             QWidget *parent)
    : ConfigurationDialog(strings, NewProjectTexts, parent)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_workspace(workspace)
    , m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FNew_Project"));
    m_name->setObjectName(QStringLiteral("E_New_Proj"));
    setField(m_name, FieldGrowth::Fixed);

    // Enter in the name field confirms; the buttons themselves never take Enter, so
    // OK cannot run twice for one key press.
    connect(m_name, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    connect(okButton(), &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);

    setFixedSize(331, 162);
    Set_Lang();
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    ConfigurationDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and must not wipe a half-typed name.
    if (event->spontaneous())
        return;
    m_name->clear();
    m_name->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = m_name->text();
    // Each failure returns without closing the dialog, so the typed name stays in the field to be
    // corrected.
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
        // Stored before accept(), so that whoever reacts to the acceptance already reads the new
        // name.
        m_projectName = name;
        accept();
        return;
    }
}

} // namespace Tessaly::Ui
