#include "tessaly/update/TFBoot.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/common/IpAddressEdit.h"
#include "tessaly/common/NamedWidget.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/SplitIpAddress.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/update/DeviceDifferencesDialog.h"
#include "tessaly/update/ProgramLookup.h"
#include "tessaly/update/QuillupArguments.h"
#include "tessaly/update/UpdateFiles.h"
#include "tessaly/update/UpdateVerdict.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

// The width is fixed for every mode; the height is worked out by layOutForMode.
constexpr int ClientWidth = 449;
constexpr int AddressPanelHeight = 64;
constexpr int OptionsPanelHeight = 84;
constexpr int IpByteWidth = 40;

// The values of Form_Type that have a panel of their own; with any other value the address and
// options panels are hidden.
constexpr quint32 SerialMode = 0;
constexpr quint32 EthernetMode = 1;

// The status line while an updater runs, with the program's name in its place.
constexpr int UpdateRunningEntry = 1622;

enum CompareText {
    CompareEntry = 2007,
    CompareHintEntry = 2008,
    DeviceAgreesEntry = 2009,
    ReadingDeviceEntry = 2013,
    NotReadEntry = 2014,
    NotComparedEntry = 2015,
};

// The fixed height is a precondition of layOutForMode, which adds up the panels' heights. The
// parent owns the panel.
QWidget *makePanel(QWidget *parent, const QString &name, int height)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    return panel;
}

QLabel *makeLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TFBoot::TFBoot(const StringTable &strings, Prompter &prompter, const Workspace &workspace,
               const ActiveConfiguration &configuration, QString &lastIpAddress, Services services, QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_workspace(workspace)
    , m_configuration(configuration)
    , m_lastIpAddress(lastIpAddress)
    , m_services(std::move(services))
    , m_programRun(m_services.programStarter, m_services.waitLimit)
    , m_ethernetUpdate(strings, prompter, m_services.echoClient, m_programRun)
    , m_comparison(m_services.sequenceTimings, m_services.makeTransport)
{
    setObjectName(QStringLiteral("FBoot"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_title = new TitlePanel(this);
    m_title->setFixedHeight(m_title->sizeHint().height());

    // Created in their stacking order, which is also the tab order.
    m_serialPanel = makePanel(this, QStringLiteral("P_Serial"), AddressPanelHeight);
    m_comPortLabel = makeLabel(m_serialPanel, QStringLiteral("L_COM_Port"));
    m_comPort = new QComboBox(m_serialPanel);
    m_comPort->setObjectName(QStringLiteral("CB_COM_Port"));
    m_comPort->setMinimumWidth(200);
    // A port the system does not list, such as a pseudo-terminal, is typed in.
    m_comPort->setEditable(true);
    m_comPort->setInsertPolicy(QComboBox::NoInsert);
    m_comList = namedButton(QStringLiteral("Btn_COM_List"), m_serialPanel);
    m_comList->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(m_comList, &QPushButton::clicked, this, &TFBoot::update_ComPort);
    auto *serialLayout = new QGridLayout(m_serialPanel);
    serialLayout->addWidget(m_comPortLabel, 0, 0, 1, 3);
    serialLayout->addWidget(m_comPort, 1, 0);
    serialLayout->addWidget(m_comList, 1, 1);
    serialLayout->setColumnStretch(2, 1);

    m_ipPanel = makePanel(this, QStringLiteral("P_IP_Address"), AddressPanelHeight);
    m_ipLabel = makeLabel(m_ipPanel, QStringLiteral("L_IP_Address"));
    m_ipAddress = new IpAddressEdit(QStringLiteral("E_IP"), IpByteWidth, m_ipPanel);
    for (int i = 0; i < IpAddressEdit::ByteCount; ++i)
        m_ipAddress->byte(i)->setText(QStringLiteral("0"));
    auto *ipLayout = new QVBoxLayout(m_ipPanel);
    ipLayout->addWidget(m_ipLabel);
    ipLayout->addWidget(m_ipAddress);

    m_optionsPanel = makePanel(this, QStringLiteral("P_Options"), OptionsPanelHeight);
    m_optionLabel = makeLabel(m_optionsPanel, QStringLiteral("L_Update_Option"));
    m_updateOptions = new QComboBox(m_optionsPanel);
    m_updateOptions->setObjectName(QStringLiteral("CB_Update_Options"));
    m_updateOptions->addItems({QString(), QString(), QString()});
    m_updateOptions->setMinimumWidth(200);
    m_readBack = new QCheckBox(m_optionsPanel);
    m_readBack->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    auto *optionsLayout = new QGridLayout(m_optionsPanel);
    optionsLayout->addWidget(m_optionLabel, 0, 0, 1, 2);
    optionsLayout->addWidget(m_updateOptions, 1, 0);
    optionsLayout->addWidget(m_readBack, 2, 0);
    optionsLayout->setColumnStretch(1, 1);

    // The line that tells an update is running has a band of its own above the
    // buttons, two lines high, so that its whole text shows in every language.
    m_statusPanel = new QWidget(this);
    m_statusPanel->setObjectName(QStringLiteral("P_Update_Running"));
    m_status = makeLabel(m_statusPanel, QStringLiteral("L_Update_Running"));
    m_status->setWordWrap(true);
    auto *statusLayout = new QVBoxLayout(m_statusPanel);
    statusLayout->addWidget(m_status);
    const QMargins statusMargins = statusLayout->contentsMargins();
    m_statusPanel->setFixedHeight(2 * m_status->fontMetrics().lineSpacing() + statusMargins.top()
                                  + statusMargins.bottom());

    m_buttons = new DialogButtonPanel(this);
    m_buttons->ok()->setObjectName(QStringLiteral("Btn_Update"));
    m_buttons->setFixedHeight(m_buttons->sizeHint().height());
    connect(m_buttons->ok(), &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
    connect(m_buttons->cancel(), &QPushButton::clicked, this, &TFBoot::reject);
    m_compare = m_buttons->addLeftButton(QStringLiteral("Btn_Compare"));
    connect(m_compare, &QPushButton::clicked, this, &TFBoot::Btn_CompareClick);
    connect(&m_comparison, &DeviceComparison::finished, this, &TFBoot::comparisonFinished);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *panel : {static_cast<QWidget *>(m_title), m_serialPanel, m_ipPanel, m_optionsPanel, m_statusPanel,
                           static_cast<QWidget *>(m_buttons)})
        layout->addWidget(panel);

    connect(&m_ethernetUpdate, &EthernetUpdate::deviceAnswered, this, [this] {
        m_lastIpAddress = m_checkedAddress;
        m_choice = chosen();
    });
    connect(&m_ethernetUpdate, &EthernetUpdate::programStarted, this, [this] { showRunning(UpdateVerdict::Netloft); });
    connect(&m_ethernetUpdate, &EthernetUpdate::finished, this, &TFBoot::ethernetUpdateFinished);
    connect(&m_programRun, &ProgramRun::ended, this, &TFBoot::programEnded);

    Set_Lang();
    layOutForMode();
}

void TFBoot::Set_Lang()
{
    if (Form_Type == SerialMode) {
        setWindowTitle(m_strings.text(1500));
        m_title->setDescription(m_strings.text(1501));
    } else if (Form_Type == EthernetMode) {
        // Entry 1502 holds this caption's text, so that it follows the language too.
        setWindowTitle(m_strings.text(1502));
        m_title->setDescription(m_strings.text(1503));
    }
    m_comPortLabel->setText(m_strings.text(1507));
    m_comPort->setToolTip(m_strings.text(1525));
    m_comList->setToolTip(m_strings.text(1527));
    m_ipLabel->setText(m_strings.text(1506));
    for (int i = 0; i < IpAddressEdit::ByteCount; ++i)
        m_ipAddress->byte(i)->setToolTip(m_strings.text(1521 + i));
    m_optionLabel->setText(m_strings.text(1514));
    for (int i = 0; i < m_updateOptions->count(); ++i)
        m_updateOptions->setItemText(i, m_strings.text(1515 + i));
    m_updateOptions->setToolTip(m_strings.text(1532));
    m_readBack->setText(m_strings.text(1518));
    m_readBack->setToolTip(m_strings.text(1533));
    m_buttons->cancel()->setText(m_strings.text(1519));
    m_buttons->cancel()->setToolTip(m_strings.text(1534));
    m_buttons->ok()->setText(m_strings.text(1520));
    m_buttons->ok()->setToolTip(m_strings.text(1535));
    m_compare->setText(m_strings.text(CompareEntry));
    m_compare->setToolTip(m_strings.text(CompareHintEntry));
}

void TFBoot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. They must not reset what the user has entered.
    if (!event->spontaneous())
        FormShow();
}

void TFBoot::FormShow()
{
    Set_Lang();
    layOutForMode();
    // The option is itself the list index; None (-1) leaves the list without a selection.
    m_updateOptions->setCurrentIndex(m_choice.option);
    m_readBack->setChecked(m_choice.readBack);
    if (Form_Type == SerialMode) {
        update_ComPort();
        m_comPort->setFocus();
    } else if (Form_Type == EthernetMode) {
        QString parts[IpAddressEdit::ByteCount];
        // When the stored address cannot be split, the fields keep their contents, which are the
        // zeros from the constructor at the first showing.
        if (Split_IP_Address(m_lastIpAddress, parts[0], parts[1], parts[2], parts[3])) {
            for (int i = 0; i < IpAddressEdit::ByteCount; ++i)
                m_ipAddress->byte(i)->setText(parts[i]);
        }
        m_ipAddress->byte(0)->setFocus();
    }
}

void TFBoot::layOutForMode()
{
    m_serialPanel->setVisible(Form_Type == SerialMode);
    m_ipPanel->setVisible(Form_Type == EthernetMode);
    // Only the device without Ethernet port is read back over its serial port.
    m_compare->setVisible(Form_Type == SerialMode);
    m_optionsPanel->setVisible(Form_Type == SerialMode || Form_Type == EthernetMode);
    int height = 0;
    for (const QWidget *panel : {static_cast<QWidget *>(m_title), m_serialPanel, m_ipPanel, m_optionsPanel,
                                 m_statusPanel, static_cast<QWidget *>(m_buttons)}) {
        // Every panel has a fixed height.
        if (!panel->isHidden())
            height += panel->maximumHeight();
    }
    setFixedSize(ClientWidth, height);
}

// Each item shows the port's name and carries its device as item data, which chosenPort reads
// back. An empty lister is checked for because calling an empty std::function throws.
void TFBoot::update_ComPort()
{
    m_comPort->clear();
    const QList<SerialPortEntry> ports = m_services.listPorts ? m_services.listPorts() : QList<SerialPortEntry>();
    for (const SerialPortEntry &port : ports)
        m_comPort->addItem(port.name, port.systemLocation);
    m_comPort->setCurrentIndex(ports.isEmpty() ? -1 : 0);
}

UpdateChoice TFBoot::chosen() const
{
    return {m_updateOptions->currentIndex(), m_readBack->isChecked()};
}

// The current index may still point to the item picked last after the text has been edited, so it
// counts only while its text matches. If COM3 was picked and COM7 typed, COM7 is looked up in the
// list: when found, its device is returned, otherwise the text itself with *typed true. An empty
// field gives an empty port, also with *typed true.
QString TFBoot::chosenPort(bool *typed) const
{
    const QString text = m_comPort->currentText();
    int listed = m_comPort->currentIndex();
    if (listed < 0 || m_comPort->itemText(listed) != text)
        listed = m_comPort->findText(text, Qt::MatchExactly);
    *typed = listed < 0;
    return listed >= 0 ? m_comPort->itemData(listed).toString() : text;
}

void TFBoot::Btn_UpdateClick()
{
    if (m_busy)
        return;
    if (Form_Type == SerialMode) {
        const UpdateChoice choice = chosen();
        const UpdateFiles files(m_workspace, m_configuration);
        const QStringList firmware
            = choice.writesFirmware() ? QStringList {files.masterFile(UpdateFiles::SerialFirmware)} : QStringList();
        if (const std::optional<QString> missing = UpdateFiles::firstMissing(firmware)) {
            refuse(m_strings.text(1840).arg(*missing));
            return;
        }
        const std::optional<QString> port = portToOpen();
        if (!port)
            return;
        m_choice = choice;
        const QString program = ProgramLookup(m_workspace.programFolder(), QCoreApplication::applicationDirPath())
                                    .find(ProgramLookup::Quillup);
        if (!m_programRun.Start_Program(program, quillupArguments(*port, m_choice, files),
                                        m_workspace.programFolder())) {
            m_prompter.error(m_programRun.error().toString(m_strings));
            Q_EMIT verdict(UpdateVerdict::notStarted(m_strings, UpdateVerdict::Quillup, m_programRun));
            return;
        }
        showRunning(UpdateVerdict::Quillup);
    } else if (Form_Type == EthernetMode) {
        m_checkedAddress = m_ipAddress->address();
        setBusy(true);
        m_ethernetUpdate.start(m_checkedAddress, chosen(), UpdateFiles(m_workspace, m_configuration));
    }
}

std::optional<QString> TFBoot::portToOpen()
{
    bool typed = false;
    const QString port = chosenPort(&typed);
    // A typed port is tried before anything starts, so that a wrong name is told
    // here with the system's reason. An empty list still starts the updater, with
    // an empty port, which then reports that it found no device.
    if (typed && !port.isEmpty()) {
        const QString reason = probeSerialPort(port);
        if (!reason.isEmpty()) {
            refuse(m_strings.text(1707).arg(port, reason));
            return std::nullopt;
        }
    }
    return port;
}

void TFBoot::refuse(const QString &message)
{
    m_prompter.error(message);
    // The status line tells of this attempt, not of an earlier one.
    Q_EMIT verdict(message);
}

void TFBoot::Btn_CompareClick()
{
    if (m_busy || Form_Type != SerialMode)
        return;
    const std::optional<QString> port = portToOpen();
    if (!port)
        return;
    setBusy(true, m_strings.text(ReadingDeviceEntry));
    m_comparison.start(*port, m_configuration);
}

void TFBoot::comparisonFinished()
{
    setBusy(false);
    switch (m_comparison.outcome()) {
    case DeviceComparison::Outcome::Agree:
        m_prompter.information(m_strings.text(DeviceAgreesEntry));
        return;
    case DeviceComparison::Outcome::Differ: {
        DeviceDifferencesDialog list(m_strings, m_comparison.differences(), this);
        list.exec();
        return;
    }
    case DeviceComparison::Outcome::NotRead:
        m_prompter.error(fillPlaces(m_strings.text(NotReadEntry), {m_comparison.reason()}));
        return;
    case DeviceComparison::Outcome::NotCompared:
        m_prompter.error(fillPlaces(m_strings.text(NotComparedEntry), {m_comparison.reason()}));
        return;
    }
}

void TFBoot::ethernetUpdateFinished(EthernetUpdate::Outcome outcome)
{
    if (outcome == EthernetUpdate::Outcome::NotStarted)
        Q_EMIT verdict(UpdateVerdict::notStarted(m_strings, UpdateVerdict::Netloft, m_programRun));
    else if (outcome != EthernetUpdate::Outcome::Ran)
        Q_EMIT verdict(m_ethernetUpdate.failure());
    // A run that ended has its verdict from the program run's end.
    if (outcome != EthernetUpdate::Outcome::Ran)
        setBusy(false);
}

// m_runningProgram is only a view, so callers must pass text that outlives the run, as the
// UpdateVerdict constants do. On the Ethernet path the dialog is already busy, so
// busyChanged(true) goes out a second time, now with a status text.
void TFBoot::showRunning(QStringView program)
{
    m_runningProgram = program;
    setBusy(true, fillPlaces(m_strings.text(UpdateRunningEntry), {program.toString()}));
}

void TFBoot::programEnded()
{
    // The verdict is taken from m_programRun before the dialog is released, since a following
    // start would use the same object. Receivers still see isBusy() as true.
    Q_EMIT verdict(UpdateVerdict::ofRun(m_strings, m_runningProgram, m_programRun));
    setBusy(false);
}

void TFBoot::setBusy(bool busy, const QString &status)
{
    m_busy = busy;
    m_status->setText(status);
    m_buttons->ok()->setEnabled(!busy);
    m_buttons->cancel()->setEnabled(!busy);
    m_compare->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    Q_EMIT busyChanged(busy);
}

// Qt also sends Escape and the window's close button through here, so disabling Cancel alone would
// not keep the dialog open.
void TFBoot::reject()
{
    // The dialog stays while an update runs, so that no second one can start.
    if (m_busy)
        return;
    QDialog::reject();
}

} // namespace Tessaly::Ui
