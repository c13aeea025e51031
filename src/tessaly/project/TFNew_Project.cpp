#include "tessaly/project/TFNew_Project.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/project/ConfigurationFolders.h"

#include <QDir>
#include <QFileDialog>

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace Tessaly::Ui {

namespace {

constexpr ConfigurationDialog::Texts NewProjectTexts {100, 101, 102, 108, 103, 109, 104, 110};

enum RecoveryText {
    FromImageEntry = 2000,
    FromImageHintEntry = 2001,
    ChooseImageEntry = 2002,
    ImageFilterEntry = 2003,
    NotRecoveredEntry = 2004,
    NotCreatedEntry = 2005,
    RecoveredEntry = 2006,
};

QStringList chooseImageFiles(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

} // namespace

TFNew_Project::TFNew_Project(const StringTable &strings, Prompter &prompter, const Workspace &workspace,
                             QWidget *parent, ImageChooser chooseImages, FolderRecovery recover)
    : ConfigurationDialog(strings, NewProjectTexts, parent)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_workspace(workspace)
    , m_chooseImages(chooseImages ? std::move(chooseImages) : ImageChooser(chooseImageFiles))
    , m_recover(std::move(recover))
    , m_name(new QLineEdit(this))
    , m_fromImage(addLeftButton(QStringLiteral("Btn_From_Image")))
{
    setObjectName(QStringLiteral("FNew_Project"));
    m_name->setObjectName(QStringLiteral("E_New_Proj"));
    setField(m_name, FieldGrowth::Fixed);

    // Enter in the name field confirms; the buttons themselves never take Enter, so
    // OK cannot run twice for one key press.
    connect(m_name, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    connect(okButton(), &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(m_fromImage, &QPushButton::clicked, this, &TFNew_Project::fromDeviceImage);
    m_fromImage->setVisible(bool(m_recover));

    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    ConfigurationDialog::Set_Lang();
    m_fromImage->setText(m_strings.text(FromImageEntry));
    m_fromImage->setToolTip(m_strings.text(FromImageHintEntry));
    // Wider than its usual 331 pixels only where a language's button texts need it.
    setFixedSize(std::max(331, minimumSizeHint().width()), 162);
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

bool TFNew_Project::acceptsName(const QString &name)
{
    switch (checkNewConfigurationName(m_workspace.projectsFolder(), name)) {
    case NewConfigurationResult::EmptyName:
        m_prompter.error(m_strings.text(107));
        return false;
    case NewConfigurationResult::AlreadyExists:
        m_prompter.error(m_strings.text(106));
        return false;
    case NewConfigurationResult::NotValid:
        m_prompter.error(m_strings.text(105));
        return false;
    case NewConfigurationResult::Created:
        return true;
    }
    return false;
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = m_name->text();
    if (!acceptsName(name))
        return;
    // The file system can still refuse the name, or another program take it meanwhile.
    if (createConfigurationFolder(m_workspace.projectsFolder(), name) != NewConfigurationResult::Created) {
        m_prompter.error(m_strings.text(105));
        return;
    }
    m_projectName = name;
    m_recovered = false;
    accept();
}

void TFNew_Project::fromDeviceImage()
{
    // The name is checked first, so that nothing is read for a name that cannot be used.
    const QString name = m_name->text();
    if (!acceptsName(name))
        return;
    const QStringList images = m_chooseImages(this, m_strings.text(ChooseImageEntry), m_strings.text(ImageFilterEntry));
    if (images.isEmpty())
        return;
    const FolderRecoveryResult result = m_recover(images, QDir(m_workspace.projectsFolder()).filePath(name));
    switch (result.status) {
    case FolderRecoveryResult::Status::Refused:
        m_prompter.error(fillPlaces(m_strings.text(NotRecoveredEntry), {result.text}));
        return;
    case FolderRecoveryResult::Status::NotCreated:
        m_prompter.error(fillPlaces(m_strings.text(NotCreatedEntry), {result.text}));
        return;
    case FolderRecoveryResult::Status::Recovered:
        break;
    }
    // The notes are the recovery's own English lines, as the compile's messages are.
    m_prompter.information(m_strings.text(RecoveredEntry) + u'\n' + result.text);
    m_projectName = name;
    m_recovered = true;
    accept();
}

} // namespace Tessaly::Ui
