/*
 * Runs the wizard window, whose buttons either open an attached dialog or start a job on the open
 * configuration. Constant tables describe the labels and buttons and drive both their creation and
 * their translation, so table order and enumeration order must agree. A click goes through
 * Btn_Click, which lets a few buttons through at once and the others only while a configuration is
 * open. Jobs load the project files, show the findings and leave their result on the status line.
 * m_state is shared by all of this, and whatever may change its device type must be followed by
 * HardwareChange, which fits the window to it.
 */
#include "tessaly/app/TFTessaloFirmWare.h"

#include "tessaly/common/ErrorNotingPrompter.h"
#include "tessaly/common/FileDialogColumns.h"
#include "tessaly/common/MakerSite.h"
#include "tessaly/common/ProductIdentity.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/UrlOpener.h"
#include "tessaly/common/WindowPlacement.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/project/TFNew_Project.h"
#include "tessaly/project/TFOpenConf.h"
#include "tessaly/report/FindingsDialog.h"
#include "tessaly/report/JobFindings.h"
#include "tessaly/report/RegisterMapFile.h"
#include "tessaly/update/TFBoot.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

namespace Tessaly::Ui {

namespace {

// The other widths are tuned to this one: the status line runs from 16 to 678 and leaves 16 pixels
// on the right, the dividing line from 10 to 684 and leaves 10. Change them together.
constexpr int ClientWidth = 694;
// The window ends this far below the top of the last step's button.
constexpr int HeightBelowLastButton = 152;
// Counted from the button's top, so a button 36 high leaves 15 pixels above the line.
constexpr int LineBelowLastButton = 51;
constexpr int StepButtonWidth = 170;
constexpr int StepButtonHeight = 36;
constexpr int ToolButtonSize = 50;
constexpr int StepLabelLeft = 16;
constexpr int NorvaneLeft = 565;
// Step rows are 44 pixels apart, and these two tops are neighbouring rows. The upper one is also
// the row of Btn_EDS_File, which is hidden without Ethernet and so leaves its place to
// Btn_CreateBin.
constexpr int ButtonTopWithEthernet = 464;
constexpr int ButtonTopWithoutEthernet = 420;
// An index into StepLabels, not a string table entry; the text of this label is entry 21.
constexpr int LastStepLabel = 9; // L_Step_9
constexpr int StepLabel8 = 8;
// The name of the open configuration stays inside its box, this far from both sides.
constexpr int NameBoxMargin = 7;
// The status line fills the band under the dividing line.
constexpr int StatusLeft = 16;
constexpr int StatusBelowLine = 8;
constexpr int StatusWidth = 662;
// Must fit under the line: 51 + 8 + 84 = 143 of the 152 pixels below the button's top, which
// leaves 9 at the bottom edge.
constexpr int StatusHeight = 84;
// The status line's sentences, each with one place for a path or a reason.
constexpr int RegisterMapWrittenEntry = 1616;
constexpr int RegisterMapNotWrittenEntry = 1617;
constexpr int EdsWrittenEntry = 1618;
constexpr int EdsNotWrittenEntry = 1619;
constexpr int ImagesWrittenEntry = 1620;
constexpr int ImagesNotWrittenEntry = 1621;
// The two file types of the save dialog of "EDS File".
constexpr int EdsFileFilterEntry = 1673;
constexpr int RegisterMapFilterEntry = 1674;
// A build without Qt Serial Bus (the Windows build) has no emulator to try on.
constexpr int NoEmulatorEntry = 1675;

// One label of the left column: its object name, its string table entry and its top edge.
struct StepLabel
{
    const char16_t *name;
    int entry;
    int top;
};

// Entries 9 and 10 are the texts of the name box when nothing is open, so the last step uses 21.
// From L_Step_1 on, each top lies 16 pixels below its button row, as 128 does for the row at 112.
constexpr StepLabel StepLabels[] = {
    {u"L_Begin", 0, 84},   {u"L_Step_1", 1, 128}, {u"L_Step_2", 2, 172}, {u"L_Step_3", 3, 216}, {u"L_Step_4", 4, 260},
    {u"L_Step_5", 5, 304}, {u"L_Step_6", 6, 348}, {u"L_Step_7", 7, 392}, {u"L_Step_8", 8, 436}, {u"L_Step_9", 21, 480},
};

// The kind decides size, icon and where the translated text goes. Tool buttons must stay together
// in the enumeration, beginning with Close, because their icons are found by the distance from it.
enum class ButtonKind { Step, Tool };

// Step buttons take their caption from the entry, tool buttons their hint.
struct ButtonPlace
{
    const char16_t *name;
    ButtonKind kind;
    int entry;
    int left;
    int top;
};

// In the order of the Button enumeration. Btn_CreateBin's top follows the device type.
constexpr ButtonPlace ButtonPlaces[] = {
    {u"Btn_New", ButtonKind::Step, 15, 80, 112},       {u"Btn_Open", ButtonKind::Step, 16, 258, 112},
    {u"Btn_Close", ButtonKind::Tool, 14, 632, 8},      {u"Btn_Info", ButtonKind::Tool, 12, 516, 8},
    {u"Btn_Opz", ButtonKind::Tool, 13, 574, 8},        {u"Btn_Try", ButtonKind::Tool, 1710, 458, 8},
    {u"Btn_Prm_Gen", ButtonKind::Step, 20, 80, 156},   {u"Btn_SDO_Client", ButtonKind::Step, 22, 80, 200},
    {u"Btn_EMCY_Rec", ButtonKind::Step, 24, 80, 244},  {u"Btn_EMCY_Def", ButtonKind::Step, 25, 258, 244},
    {u"Btn_PDO_Rec", ButtonKind::Step, 26, 80, 288},   {u"Btn_PDO_Rec_Def", ButtonKind::Step, 27, 258, 288},
    {u"Btn_PDO_Tra", ButtonKind::Step, 28, 80, 332},   {u"Btn_PDO_Tra_Def", ButtonKind::Step, 29, 258, 332},
    {u"Btn_NodeGuard", ButtonKind::Step, 30, 80, 376}, {u"Btn_EDS_File", ButtonKind::Step, 31, 80, 420},
    {u"Btn_CreateBin", ButtonKind::Step, 17, 80, 420},
};

// Change_Language reaches the other windows in this order.
constexpr TFTessaloFirmWare::Form LanguageOrder[] = {
    TFTessaloFirmWare::Form::NewProject,  TFTessaloFirmWare::Form::OpenConf,    TFTessaloFirmWare::Form::Boot,
    TFTessaloFirmWare::Form::SoftOptions, TFTessaloFirmWare::Form::ParGen,      TFTessaloFirmWare::Form::SDOClient,
    TFTessaloFirmWare::Form::EMCYAccess,  TFTessaloFirmWare::Form::EMCYDefine,  TFTessaloFirmWare::Form::PDOReceive,
    TFTessaloFirmWare::Form::RPDODefine,  TFTessaloFirmWare::Form::PDOTransmit, TFTessaloFirmWare::Form::TPDODefine,
    TFTessaloFirmWare::Form::NodeGuard,
};

const QString Grey = QStringLiteral("color: rgb(128, 128, 128);");

// The parent owns the label. It gets no size here; setLabelText gives it one with its text.
QLabel *makeLabel(QWidget *parent, const QString &name, int left, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->move(left, top);
    return label;
}

// No layout manages these labels, so without adjustSize a longer text would be cut off at the old
// size.
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

// Leaves the window ready to show but without its dialogs, which are attached afterwards. Until
// then showForm reports Rejected for their buttons.
TFTessaloFirmWare::TFTessaloFirmWare(const Workspace &workspace, Prompter &prompter, UrlOpener &urlOpener,
                                     VersionCheck &versionCheck, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_state(workspace)
    , m_prompter(prompter)
    , m_urlOpener(urlOpener)
    , m_versionCheck(versionCheck)
    , m_timerUpdate(versionCheck)
{
    // The widgets come first, because the calls further down write into them.
    layOut();
    // Has to precede everything that reads the string table or the settings.
    m_state.startUp();
    m_qtTranslation.apply(m_state.strings());
    // Connected before the timer is enabled, so that no result of a check is missed.
    connect(&m_timerUpdate, &VersionTimer::checked, this, &TFTessaloFirmWare::showVersionLink);
    m_timerUpdate.setEnabled(m_state.settings().versionCheckEnabled());

    setWindowTitle(ProductIdentity::MainCaption.toString());
    setLabelText(m_swCode, ProductIdentity::SoftwareCode.toString());
    setLabelText(m_swDesc, ProductIdentity::SoftwareDescription.toString());
    showConfigurationBox();
    Set_Lang();
    // Comes last: it gives the dividing line and the status line their first geometry and fixes
    // the window's size.
    HardwareChange();
}

// Creates every child widget once, at fixed coordinates. Most texts are left to Set_Lang and
// showConfigurationBox, and the parts that move with the device type to HardwareChange.
void TFTessaloFirmWare::layOut()
{
    // Compares only the number of rows. Two swapped rows would still compile, and a button would
    // then carry the caption of one step and run another.
    static_assert(std::size(ButtonPlaces) == ButtonCount && std::size(StepLabels) == StepLabelCount);
    setObjectName(QStringLiteral("FTessaloFirmWare"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(248, 247, 237));
    setPalette(background);
    setAutoFillBackground(true);

    m_swCode = makeLabel(this, QStringLiteral("L_SW_Code"), 16, 8);
    // Copied after setFont above, so the derived fonts keep the window's Verdana and change only
    // size or weight.
    QFont codeFont = font();
    codeFont.setPointSize(20);
    codeFont.setBold(true);
    m_swCode->setFont(codeFont);
    m_swCode->setStyleSheet(Grey);

    m_swDesc = makeLabel(this, QStringLiteral("L_SW_Desc"), 16, 42);
    QFont boldFont = font();
    boldFont.setBold(true);
    m_swDesc->setFont(boldFont);
    m_swDesc->setStyleSheet(Grey);

    // Filled and shown by the version check.
    m_update = makeLabel(this, QStringLiteral("LL_Update"), 208, 19);
    // The text is a link in markup. QLabel reports a click on it through linkActivated, and the
    // window's opener handles the address.
    m_update->setTextFormat(Qt::RichText);
    m_update->hide();
    connect(m_update, &QLabel::linkActivated, this, [this](const QString &link) { m_urlOpener.open(QUrl(link)); });

    m_nameBox = new QFrame(this);
    m_nameBox->setObjectName(QStringLiteral("Shape2"));
    m_nameBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Spans both button columns: 80 + 348 = 428, the right edge of the second column at 258 + 170.
    m_nameBox->setGeometry(80, 70, 348, 36);
    m_nameConf = makeLabel(this, QStringLiteral("L_Name_Conf"), 87, 75);
    m_nameConfL2 = makeLabel(this, QStringLiteral("L_Name_Conf_L2"), 87, 88);

    for (std::size_t i = 0; i < m_stepLabels.size(); ++i) {
        const StepLabel &step = StepLabels[i];
        m_stepLabels[i] = makeLabel(this, QString::fromUtf16(step.name), StepLabelLeft, step.top);
    }

    // In the order of the tool buttons: Close, Info, Opz, Try.
    const QIcon toolIcons[]
        = {style()->standardIcon(QStyle::SP_DialogCloseButton), style()->standardIcon(QStyle::SP_MessageBoxInformation),
           style()->standardIcon(QStyle::SP_FileDialogDetailedView), style()->standardIcon(QStyle::SP_MediaPlay)};
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonPlace &place = ButtonPlaces[i];
        auto *pushButton = new QPushButton(this);
        pushButton->setObjectName(QString::fromUtf16(place.name));
        if (place.kind == ButtonKind::Tool) {
            pushButton->setGeometry(place.left, place.top, ToolButtonSize, ToolButtonSize);
            // Close has index 2, so Try with index 5 takes icon 3, the last one. A further tool
            // button needs its own icon here, or this reads past the array.
            pushButton->setIcon(toolIcons[i - std::size_t(Button::Close)]);
            pushButton->setIconSize(QSize(32, 32));
        } else {
            pushButton->setGeometry(place.left, place.top, StepButtonWidth, StepButtonHeight);
        }
        // Captured by value, so each button keeps its own identity after the loop has moved on.
        const auto which = Button(i);
        connect(pushButton, &QPushButton::clicked, this, [this, which] { Btn_Click(which); });
        m_buttons[i] = pushButton;
    }

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("Shape1"));
    m_line->setFrameStyle(QFrame::HLine | QFrame::Plain);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("L_Status"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lets the user copy a path or an error text out of the status line.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_norvane = makeLabel(this, QStringLiteral("L_Norvane"), NorvaneLeft, StepLabels[LastStepLabel].top);
    m_norvane->setFont(boldFont);
    m_norvane->setStyleSheet(Grey);
    m_norvane->setCursor(Qt::PointingHandCursor);
    setLabelText(m_norvane, MakerSite::DisplayedAddress);
    // A QLabel has no clicked signal, so eventFilter watches this one for mouse releases.
    m_norvane->installEventFilter(this);
}

// May be called repeatedly, since it only overwrites texts. Tool buttons show nothing but an icon,
// so their text becomes the tooltip.
void TFTessaloFirmWare::Set_Lang()
{
    const StringTable &strings = m_state.strings();
    for (std::size_t i = 0; i < m_stepLabels.size(); ++i)
        setLabelText(m_stepLabels[i], strings.text(StepLabels[i].entry));
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonPlace &place = ButtonPlaces[i];
        if (place.kind == ButtonKind::Tool)
            m_buttons[i]->setToolTip(strings.text(place.entry));
        else
            m_buttons[i]->setText(strings.text(place.entry));
    }
}

// Call it only once the string table holds the new language, as all texts are read from there
// again.
void TFTessaloFirmWare::Change_Language()
{
    m_qtTranslation.apply(m_state.strings());
    Set_Lang();
    for (const Form form : LanguageOrder) {
        const AttachedForm &attached = m_forms[std::size_t(form)];
        // Both tests are needed. setLang holds a raw pointer to the dialog, while the QPointer
        // turns null when the dialog is destroyed; and setLang is empty for a dialog without
        // Set_Lang, where calling it would throw.
        if (attached.dialog && attached.setLang)
            attached.setLang();
    }
}

// Attaching to a slot a second time replaces the entry but does not delete the earlier dialog.
void TFTessaloFirmWare::attachDialog(Form form, QDialog *dialog, std::function<void()> setLang)
{
    m_forms[std::size_t(form)] = {dialog, std::move(setLang)};
}

// A button whose dialog has not been attached yet shows nothing and reports Rejected.
int TFTessaloFirmWare::showForm(Form form)
{
    QDialog *dialog = m_forms[std::size_t(form)].dialog;
    // exec blocks until the dialog closes, so callers can act on its result and on changed state
    // straight away.
    return dialog ? dialog->exec() : QDialog::Rejected;
}

// Btn_Click: one handler for all sixteen buttons. Each button has one line here;
// wiring a dialog in means attaching it (attachForm), not changing this dispatch.
void TFTessaloFirmWare::Btn_Click(Button which)
{
    // These buttons work without an open configuration. Each case returns, so only the others
    // reach the check below.
    switch (which) {
    case Button::New:
        Create_New_Project();
        return;
    case Button::Open:
        Open_Project();
        return;
    case Button::Close:
        close();
        return;
    case Button::Info:
        showForm(Form::About);
        return;
    case Button::Opz:
        // Cancelled options are neither saved nor applied to the timer.
        if (showForm(Form::SoftOptions) == QDialog::Accepted) {
            Save_Setting();
            m_timerUpdate.setEnabled(m_state.settings().versionCheckEnabled());
        }
        return;
    default:
        break;
    }

    // The one check for all the step dialogs and jobs below, which can therefore rely on an open
    // configuration. Try is also disabled by showConfigurationBox while none is open.
    if (!m_state.configuration().isOpen()) {
        m_prompter.error(m_state.strings().text(18));
        return;
    }

    switch (which) {
    case Button::Prm_Gen:
        showForm(Form::ParGen);
        // The device type may have changed, whether or not the dialog was confirmed.
        CheckHardwareVersion();
        HardwareChange();
        return;
    case Button::SDO_Client:
        showForm(Form::SDOClient);
        return;
    case Button::EMCY_Rec:
        showForm(Form::EMCYAccess);
        return;
    case Button::EMCY_Def:
        showForm(Form::EMCYDefine);
        return;
    case Button::PDO_Rec:
        showForm(Form::PDOReceive);
        return;
    case Button::PDO_Rec_Def:
        showForm(Form::RPDODefine);
        return;
    case Button::PDO_Tra:
        showForm(Form::PDOTransmit);
        return;
    case Button::PDO_Tra_Def:
        showForm(Form::TPDODefine);
        return;
    case Button::NodeGuard:
        showForm(Form::NodeGuard);
        return;
    case Button::EDS_File:
        Build_EDS_File();
        return;
    case Button::CreateBin:
        Update_Device();
        return;
    case Button::Try:
        Try_Configuration();
        return;
    default:
        return;
    }
}

void TFTessaloFirmWare::Open_Project()
{
    // The cast gives null for an empty slot as well as for a dialog of another type, and the
    // button then does nothing.
    auto *dialog = qobject_cast<TFOpenConf *>(m_forms[std::size_t(Form::OpenConf)].dialog.data());
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return;
    // The order matters: the name box and the device type are both read from the newly opened
    // configuration, and HardwareChange then uses that device type.
    m_state.openProject(dialog->Name_Conf());
    showConfigurationBox();
    CheckHardwareVersion();
    HardwareChange();
}

void TFTessaloFirmWare::Create_New_Project()
{
    auto *dialog = qobject_cast<TFNew_Project *>(m_forms[std::size_t(Form::NewProject)].dialog.data());
    if (!dialog || dialog->exec() != QDialog::Accepted)
        return;
    // The dialog object outlives exec, so its answers can still be read here and further down.
    m_state.openProject(dialog->projectName());
    showConfigurationBox();
    // A new configuration has no communication settings yet; a recovered one has
    // those of its device.
    if (dialog->isRecovered())
        m_state.checkHardwareVersion();
    else
        m_state.setDeviceType(0);
    HardwareChange();
}

void TFTessaloFirmWare::CheckHardwareVersion()
{
    m_state.checkHardwareVersion();
}

// Fits the window to the device type; any value but 0 counts as Ethernet. All positions come from
// constants and not from the previous state, so repeated calls do no harm. With type 0,
// Btn_CreateBin moves to 420 and the line to 471; otherwise they are at 464 and 515.
void TFTessaloFirmWare::HardwareChange()
{
    const bool ethernet = m_state.deviceType() != 0;
    for (QPushButton *stepButton : m_buttons)
        stepButton->show();
    button(Button::PDO_Tra_Def)->setVisible(ethernet);
    button(Button::EDS_File)->setVisible(ethernet);
    m_stepLabels[LastStepLabel]->setVisible(ethernet);

    QPushButton *createBin = button(Button::CreateBin);
    createBin->move(createBin->x(), ethernet ? ButtonTopWithEthernet : ButtonTopWithoutEthernet);
    // Keeps the link level with the last visible step label, at 480 with Ethernet and 436 without.
    m_norvane->move(NorvaneLeft, m_stepLabels[ethernet ? LastStepLabel : StepLabel8]->y());
    m_line->setGeometry(10, createBin->y() + LineBelowLastButton, 674, 1);
    m_status->setGeometry(StatusLeft, m_line->y() + StatusBelowLine, StatusWidth, StatusHeight);
    // The height follows the last button: 464 + 152 = 616 with Ethernet, 420 + 152 = 572 without.
    setFixedSize(ClientWidth, createBin->y() + HeightBelowLastButton);
}

// Stopping at the findings or in the save dialog ends the job without a message and leaves the
// status line as it was.
void TFTessaloFirmWare::Build_EDS_File()
{
    const JobFindings findings = JobFindings::gather(ProjectFileSet::loadAll(configuration()), m_state.strings());
    if (!FindingsDialog::confirmBeforeJob(this, findings.findings(), m_state.strings()))
        return;
    QFileDialog saveEds(this);
    saveEds.setObjectName(QStringLiteral("SaveEDS"));
    saveEds.setAcceptMode(QFileDialog::AcceptSave);
    // The second file type writes the Modbus register map instead of the EDS file.
    // The file types, in the language in use, each with its pattern in brackets.
    const QString edsFilter = m_state.strings().text(EdsFileFilterEntry);
    const QString mapFilter = m_state.strings().text(RegisterMapFilterEntry);
    saveEds.setNameFilters({edsFilter, mapFilter});
    saveEds.setDefaultSuffix(OutputBuilder::EdsDefaultSuffix.toString());
    // A name typed without an extension gets the default suffix, which therefore has to follow the
    // chosen file type. The lambda refers to locals of this function, which is enough because the
    // dialog is used only here.
    connect(&saveEds, &QFileDialog::filterSelected, &saveEds, [&saveEds, &mapFilter](const QString &filter) {
        saveEds.setDefaultSuffix(filter == mapFilter ? RegisterMapFile::DefaultSuffix.toString()
                                                     : OutputBuilder::EdsDefaultSuffix.toString());
    });
    saveEds.setDirectory(configuration().projectFolder());
    // An existing file of the chosen name is replaced without a question.
    saveEds.setOption(QFileDialog::DontConfirmOverwrite);
    fitFileDialogColumns(saveEds);
    if (saveEds.exec() != QDialog::Accepted || saveEds.selectedFiles().isEmpty())
        return;
    // The test above has made sure that the list is not empty.
    const QString path = saveEds.selectedFiles().constFirst();
    // Stands in for the window's prompter during the job, so that the reason for a failure can be
    // repeated on the status line.
    ErrorNotingPrompter prompter(m_prompter);
    const QString shownPath = QDir::toNativeSeparators(path);
    // The file type is recognised by its translated text, so this must be the same string that was
    // given to setNameFilters.
    if (saveEds.selectedNameFilter() == mapFilter) {
        if (RegisterMapFile::write(configuration(), path, prompter))
            showJobStatus(RegisterMapWrittenEntry, shownPath);
        else
            showJobStatus(RegisterMapNotWrittenEntry, prompter.lastError());
    } else if (OutputBuilder(prompter).Write_EDS_File(configuration(), path)) {
        showJobStatus(EdsWrittenEntry, shownPath);
    } else {
        showJobStatus(EdsNotWrittenEntry, prompter.lastError());
    }
}

// Loads the files once and hands that same set on, so the job works on exactly what the findings
// were drawn from.
std::optional<ProjectFileSet> TFTessaloFirmWare::filesAfterFindings()
{
    ProjectFileSet files = ProjectFileSet::loadAll(configuration());
    if (!FindingsDialog::confirmBeforeJob(this, JobFindings::gather(files, m_state.strings()).findingsBeforeCompile(),
                                          m_state.strings()))
        return std::nullopt;
    return files;
}

// Compiles first and opens the update dialog only if that succeeded. Without a form type the
// reason goes to the status line and the dialog stays closed.
void TFTessaloFirmWare::Update_Device()
{
    const std::optional<ProjectFileSet> files = filesAfterFindings();
    if (!files)
        return;
    ErrorNotingPrompter prompter(m_prompter);
    const std::optional<int> formType
        = OutputBuilder(prompter).compileDeviceImages(configuration(), *files, CompileDiagnostics::MissingFiles::Skip);
    if (formType) {
        showJobStatus(ImagesWrittenEntry, QDir::toNativeSeparators(configuration().binFolder()));
    } else {
        showJobStatus(ImagesNotWrittenEntry, prompter.lastError());
        return;
    }
    // Prepared before the dialog is shown, so it knows the form type and its verdict is received
    // while it runs. The dialog is reused for each update; the unique connection keeps repeated
    // updates from connecting the same pair again.
    if (auto *boot = qobject_cast<TFBoot *>(m_forms[std::size_t(Form::Boot)].dialog.data())) {
        boot->setFormType(quint32(*formType));
        // How the updater ended stays on the status line after the dialog closes.
        connect(boot, &TFBoot::verdict, m_status, &QLabel::setText, Qt::UniqueConnection);
    }
    showForm(Form::Boot);
}

// An empty function is allowed: Try_Configuration then tells the user that there is no emulator.
void TFTessaloFirmWare::setTryConfiguration(TryConfiguration tryConfiguration)
{
    m_tryConfiguration = std::move(tryConfiguration);
    HardwareChange();
}

void TFTessaloFirmWare::Try_Configuration()
{
    // Tested before anything is loaded, so the user does not go through the findings for nothing.
    if (!m_tryConfiguration) {
        m_prompter.information(m_state.strings().text(NoEmulatorEntry));
        return;
    }
    // The files live only until the call returns. A try window that stays open needs its own copy.
    if (const std::optional<ProjectFileSet> files = filesAfterFindings())
        m_tryConfiguration(*files);
}

// A failure is reported but not returned, so callers carry on; a closing window still closes.
void TFTessaloFirmWare::Save_Setting()
{
    QString error;
    if (!m_state.saveSettings(&error))
        m_prompter.error(error);
}

// Call it after each change of the open configuration. Besides the two lines of the box it sets
// the state of the Try button and empties the status line, so a job has to write its result after
// this call.
void TFTessaloFirmWare::showConfigurationBox()
{
    const StringTable &strings = m_state.strings();
    const ActiveConfiguration &configuration = m_state.configuration();
    // Empty while nothing is open, which also removes the old tooltip below.
    const QString name = configuration.isOpen() ? configuration.projectName() : QString();
    if (configuration.isOpen()) {
        // A long name is shortened in the middle to stay inside the box; the box's
        // tooltip shows it whole.
        const int room = m_nameBox->width() - 2 * NameBoxMargin;
        setLabelText(m_nameConf, strings.text(11));
        // The room is 348 - 2 * 7 = 334 pixels, measured with the font of the label that shows the
        // name.
        setLabelText(m_nameConfL2, m_nameConfL2->fontMetrics().elidedText(name, Qt::ElideMiddle, room));
    } else {
        setLabelText(m_nameConf, strings.text(9));
        setLabelText(m_nameConfL2, strings.text(10));
    }
    button(Button::Try)->setEnabled(configuration.isOpen());
    // The labels lie over the box, so they carry its tooltip too.
    for (QWidget *part : std::initializer_list<QWidget *> {m_nameBox, m_nameConf, m_nameConfL2})
        part->setToolTip(name);
    // What the last job said was about the configuration open before.
    m_status->clear();
}

// The sentence is looked up when the job ends, so it appears in the language then in use.
void TFTessaloFirmWare::showJobStatus(int entry, const QString &argument)
{
    m_status->setText(fillPlaces(m_state.strings().text(entry), {argument}));
}

// What Timer_UpdateTimer shows: the link to the download page, or nothing.
void TFTessaloFirmWare::showVersionLink(bool newer)
{
    // The text is set before the label is shown, and the label is resized because no layout does
    // it.
    if (newer) {
        m_update->setText(MakerSite::downloadLink(m_state.strings().text(19)));
        m_update->adjustSize();
    }
    m_update->setVisible(newer);
}

void TFTessaloFirmWare::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Nothing in the program has changed then.
    if (event->spontaneous())
        return;
    // Reads the device type again on each show by the program, and the layout follows it.
    CheckHardwareVersion();
    HardwareChange();
    // Centred on the first show only, so a later one leaves the window where the user put it. This
    // comes after HardwareChange, which sets the final size.
    if (!m_shownOnce) {
        m_shownOnce = true;
        centreOnScreen(this);
    }
}

void TFTessaloFirmWare::closeEvent(QCloseEvent *event)
{
    // The wizard's own windows (a try window) close with it, before the settings
    // keep what they leave behind.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Plain child widgets such as the buttons are direct children too; isWindow leaves them
        // out, and isVisible skips dialogs that are not open.
        if (child->isWindow() && child->isVisible())
            child->close();
    }
    // Saved on every close, whichever way it was asked for. The event is accepted even if saving
    // fails, so an unwritable settings file cannot keep the program open.
    Save_Setting();
    event->accept();
}

bool TFTessaloFirmWare::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, because only a mouse event may be read as
    // QMouseEvent.
    if (watched == m_norvane && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_urlOpener.open(MakerSite::homePage());
        // Marks the release as handled, so the label does not process it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Tessaly::Ui
