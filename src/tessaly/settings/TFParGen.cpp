/*
 * Shows the communication settings in a dialog of foldable sections and writes them to ParGen.xml
 * on confirmation. exec reads the file and fills the controls before the window appears; confirm
 * collects them again through settings(), checks them and saves. m_filled keeps the settings as
 * they were loaded, so that a stored index that no list item matches survives until the user picks
 * another item. m_isChange decides whether cancelling asks first. The helpers that create the
 * controls also note their string table numbers, from which Set_Lang writes the texts.
 */
#include "tessaly/settings/TFParGen.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/common/DialogFrame.h"
#include "tessaly/common/IpAddressEdit.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/common/WindowPlacement.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/settings/CollapsibleSection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace Tessaly::Ui {

namespace {

constexpr int ClientWidth = 460;
constexpr int ClientHeight = 700;
constexpr int ValueEditWidth = 100;
constexpr int IpEditWidth = 40;

} // namespace

TFParGen::TFParGen(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
                   QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_configuration(configuration)
    , m_title(new TitlePanel(this))
    , m_sectionsArea(new QScrollArea(this))
{
    auto *sections = new QWidget(m_sectionsArea);
    auto *sectionsLayout = new QVBoxLayout(sections);
    sectionsLayout->setContentsMargins(4, 4, 4, 4);
    // The headers are composed once, from the language the window was built in.
    const auto addSection = [&](const char *number, int entry) {
        auto *section = new CollapsibleSection(QLatin1String(number) + m_strings.text(entry), sections);
        sectionsLayout->addWidget(section);
        return section;
    };

    CollapsibleSection *device = addSection("1. ", 406);
    device->setObjectName(QStringLiteral("CP_Select_Device"));
    addLabel(device, 0, QStringLiteral("L_Select_Device_Device"), 407);
    m_deviceType = addChoice(device, 0, QStringLiteral("CB_Select_Device_Device"),
                             CommunicationSettings::deviceTypeItems(), 408);

    CollapsibleSection *canOpen = addSection("2. ", 409);
    canOpen->setObjectName(QStringLiteral("CP_CANopen"));
    addLabel(canOpen, 0, QStringLiteral("L_CANopen_IDDevice"), 410);
    m_canOpenNodeId = addEdit(canOpen, 0, QStringLiteral("E_CANopen_IDDevice"), 411);
    addLabel(canOpen, 1, QStringLiteral("L_CANopen_Baudrate"), 412);
    m_canOpenBaud
        = addChoice(canOpen, 1, QStringLiteral("CB_CANopen_Baudrate"), CommunicationSettings::canOpenBaudItems(), 413);
    m_operationalAtStart = addCheckBox(canOpen, 2, QStringLiteral("CB_CANopen_SetOpe"), 414, 415);
    m_networkStart = addCheckBox(canOpen, 3, QStringLiteral("CB_CANopen_NetOpe"), 416, 417);
    m_networkStartDelay = addEdit(canOpen, 3, QStringLiteral("E_CANopen_NetOpe_Delay"), 418);
    m_startOnModbus = addCheckBox(canOpen, 4, QStringLiteral("CB_CANopen_Start_On_Modbus"), 419, 420);
    m_startOnModbusRegister = addEdit(canOpen, 4, QStringLiteral("E_CANopen_Start_On_Modbus"), 421);
    addLabel(canOpen, 5, QStringLiteral("L_CANopen_SDO_Timeout"), 422);
    m_sdoTimeout = addEdit(canOpen, 5, QStringLiteral("E_CANopen_SDO_Timeout"), 423);
    m_syncProducer = addCheckBox(canOpen, 6, QStringLiteral("CB_CANopen_Enable_SYNC"), 424, 425);
    m_syncTime = addEdit(canOpen, 6, QStringLiteral("E_CANopen_Enable_SYNC_Time"), 426);
    m_nodeGuarding = addCheckBox(canOpen, 7, QStringLiteral("CB_CANopen_Enable_Nodeguard"), 427, 428);
    addLabel(canOpen, 8, QStringLiteral("L_CANopen_Nodeguard_Mod_Add_1"), 429);
    m_nodeGuardRegister1 = addEdit(canOpen, 8, QStringLiteral("E_CANopen_Nodeguard_Mod_Add_1"), 430);
    addLabel(canOpen, 9, QStringLiteral("L_CANopen_Nodeguard_Mod_Add_2"), 431);
    m_nodeGuardRegister2 = addEdit(canOpen, 9, QStringLiteral("E_CANopen_Nodeguard_Mod_Add_2"), 432);

    // One row per setting; the rows that do not apply to the device type are hidden.
    CollapsibleSection *modbus = addSection("3. ", 433);
    modbus->setObjectName(QStringLiteral("CP_ModbusSlave"));
    addLabel(modbus, 0, QStringLiteral("L_ModbusSlave_Serial"), 434);
    m_modbusSerial = addChoice(modbus, 0, QStringLiteral("CB_ModbusSlave_Serial"),
                               CommunicationSettings::modbusSerialItems(), 435);
    addLabel(modbus, 1, QStringLiteral("L_ModbusSlave_Baudrate"), 436);
    m_modbusBaud = addChoice(modbus, 1, QStringLiteral("CB_ModbusSlave_Baudrate"),
                             CommunicationSettings::modbusBaudItems(), 437);
    addLabel(modbus, 2, QStringLiteral("L_ModbusSlave_Parity"), 438);
    m_modbusParity = addChoice(modbus, 2, QStringLiteral("CB_ModbusSlave_Parity"),
                               CommunicationSettings::modbusParityItems(), 439);
    // This label and the one of the protocol are kept as members because applyDeviceLayout hides
    // them together with their lists; the other labels stay visible with their section.
    m_modbusStopBitsLabel = addLabel(modbus, 3, QStringLiteral("L_ModbusSlave_StopBits"), 440);
    m_modbusStopBits = addChoice(modbus, 3, QStringLiteral("CB_ModbusSlave_StopBits"),
                                 CommunicationSettings::modbusStopBitsItems(), 441);
    addLabel(modbus, 4, QStringLiteral("L_ModbusSlave_IDDevice"), 442);
    m_modbusSlaveId = addEdit(modbus, 4, QStringLiteral("E_ModbusSlave_IDDevice"), 443);
    m_modbusProtocolLabel = addLabel(modbus, 5, QStringLiteral("L_ModbusSlave_Protocol"), 444);
    m_modbusProtocol = addChoice(modbus, 5, QStringLiteral("CB_ModbusSlave_Protocol"),
                                 CommunicationSettings::modbusProtocolItems(), 445);
    m_inactivityTimeoutEnabled
        = addCheckBox(modbus, 6, QStringLiteral("CB_ModbusSlave_Modbus_Inactivity_TimeOut"), 490, 491);
    m_inactivityTimeout = addEdit(modbus, 6, QStringLiteral("E_ModbusSlave_Modbus_Inactivity_TimeOut"), 492);

    // Being the last section, it can be hidden for a device without Ethernet port without leaving
    // a gap in the numbering.
    m_ethernetSection = addSection("4. ", 446);
    m_ethernetSection->setObjectName(QStringLiteral("CP_Ethernet"));
    addLabel(m_ethernetSection, 0, QStringLiteral("L_Ethernet_IP"), 447);
    m_ipAddress = addIpEdits(m_ethernetSection, 0, QStringLiteral("E_Ethernet_IP"), 448);
    addLabel(m_ethernetSection, 1, QStringLiteral("L_Ethernet_SM"), 452);
    m_subnetMask = addIpEdits(m_ethernetSection, 1, QStringLiteral("E_Ethernet_SM"), 453);
    m_gatewayEnabled = addCheckBox(m_ethernetSection, 2, QStringLiteral("CB_Ethernet_En_GAT"), 457, 458);
    m_gateway = addIpEdits(m_ethernetSection, 2, QStringLiteral("E_Ethernet_GAT"), 459);
    // The stretch takes up the spare height, so that folded sections stay together at the top
    // instead of spreading out.
    sectionsLayout->addStretch(1);

    // The links can be made only after all three addresses exist; the gateway, as the last, gets
    // no successor.
    m_ipAddress->setNextAddress(m_subnetMask);
    m_subnetMask->setNextAddress(m_gateway);

    m_sectionsArea->setObjectName(QStringLiteral("CPG_Sections"));
    m_sectionsArea->setWidgetResizable(true);
    m_sectionsArea->setFrameShape(QFrame::NoFrame);
    m_sectionsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sectionsArea->setWidget(sections);
    // The wheel scrolls the sections wherever the pointer is over them, also over a
    // list or an edit, so that a turn never changes a setting by accident.
    m_sectionsArea->viewport()->installEventFilter(this);
    // A filter sees only the events of the object it is installed on, so each control needs it;
    // one added after this loop would take the wheel for itself. Widgets in a window of their own,
    // such as the pop-up list of a combo box, are passed over and keep their own scrolling.
    for (QWidget *widget : sections->findChildren<QWidget *>()) {
        if (widget->window() == this)
            widget->installEventFilter(this);
    }
    // findChildren returns the descendants only, so the container, which is hit between the
    // controls, needs its own call.
    sections->installEventFilter(this);

    // Neither button takes Enter: Enter in an edit must not save behind the user's back.
    auto *buttons = new DialogButtonPanel(this);
    m_buttonTexts.append({buttons->ok(), 402});
    m_buttonTexts.append({buttons->cancel(), 403});
    m_hints.append({buttons->ok(), 404});
    m_hints.append({buttons->cancel(), 405});
    connect(buttons->ok(), &QPushButton::clicked, this, &TFParGen::confirm);
    connect(buttons->cancel(), &QPushButton::clicked, this, &TFParGen::cancel);

    stackDialog(this, m_title, m_sectionsArea, buttons);

    // Adding the items has already moved each list from no item to its first. The slot is
    // connected only now, when every row that it shows or hides exists.
    connect(m_deviceType, &QComboBox::currentIndexChanged, this, &TFParGen::applyDeviceLayout);
    watchForChanges();

    // With the minimum equal to the maximum the width is fixed at 460 and only the height can be
    // changed by the user.
    setMinimumWidth(ClientWidth);
    setMaximumWidth(ClientWidth);
    resize(ClientWidth, ClientHeight);

    // Has to follow the creation of all controls: it goes through the lists they were entered in,
    // and a control entered later would stay blank until the next call.
    Set_Lang();
    // Until its first showing the window holds the settings of a new configuration.
    fill(CommunicationSettings::defaults());
}

// The label is created without text; Set_Lang fills it in from the noted entry. In each section
// column 0 takes labels and check boxes, column 1 the controls for the value, and the section's
// grid gives the spare width to column 2.
QLabel *TFParGen::addLabel(CollapsibleSection *section, int row, const QString &name, int entry)
{
    auto *label = new QLabel(section);
    label->setObjectName(name);
    section->grid()->addWidget(label, row, 0);
    m_labelTexts.append({label, entry});
    return label;
}

QCheckBox *TFParGen::addCheckBox(CollapsibleSection *section, int row, const QString &name, int entry, int hintEntry)
{
    auto *box = new QCheckBox(section);
    box->setObjectName(name);
    // The box takes the place of the label, so that the value it switches can stand beside it in
    // the same row, as the start delay does in row 3 of the CANopen section.
    section->grid()->addWidget(box, row, 0);
    m_buttonTexts.append({box, entry});
    m_hints.append({box, hintEntry});
    return box;
}

// The items must come in the order of the stored indexes, as the position in the box is what gets
// saved. Only the hint is noted for Set_Lang; the items stay the same in every language.
QComboBox *TFParGen::addChoice(CollapsibleSection *section, int row, const QString &name, const QStringList &items,
                               int hintEntry)
{
    auto *box = new QComboBox(section);
    box->setObjectName(name);
    box->addItems(items);
    section->grid()->addWidget(box, row, 1);
    m_hints.append({box, hintEntry});
    return box;
}

// No validator is set, so the edit accepts text that is no number or is out of range; it is judged
// only when the user confirms.
QLineEdit *TFParGen::addEdit(CollapsibleSection *section, int row, const QString &name, int hintEntry)
{
    auto *edit = new QLineEdit(section);
    edit->setObjectName(name);
    edit->setFixedWidth(ValueEditWidth);
    section->grid()->addWidget(edit, row, 1);
    m_hints.append({edit, hintEntry});
    return edit;
}

IpAddressEdit *TFParGen::addIpEdits(CollapsibleSection *section, int row, const QString &prefix, int firstHintEntry)
{
    auto *address = new IpAddressEdit(prefix, IpEditWidth, section);
    // Each byte has a hint of its own under consecutive numbers: starting at 448, the four bytes
    // of the IP address use 448 to 451, and the next label follows with 452.
    for (int i = 0; i < IpAddressEdit::ByteCount; ++i)
        m_hints.append({address->byte(i), firstHintEntry + i});
    section->grid()->addWidget(address, row, 1);
    return address;
}

void TFParGen::watchForChanges()
{
    // Only these controls count as a change worth a question on Cancel.
    const auto changed = [this] { m_isChange = true; };
    for (QComboBox *box :
         {m_deviceType, m_modbusSerial, m_modbusBaud, m_modbusParity, m_modbusStopBits, m_modbusProtocol})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox *box : {m_operationalAtStart, m_networkStart, m_startOnModbus, m_syncProducer, m_nodeGuarding,
                           m_inactivityTimeoutEnabled, m_gatewayEnabled})
        connect(box, &QCheckBox::toggled, this, changed);
    // Of the single edits only the slave number is watched. Typing in one of the others, such as
    // the SDO time-out, does not by itself bring up the question.
    connect(m_modbusSlaveId, &QLineEdit::textChanged, this, changed);
    for (const IpAddressEdit *address : {m_ipAddress, m_subnetMask, m_gateway}) {
        for (int i = 0; i < IpAddressEdit::ByteCount; ++i)
            connect(address->byte(i), &QLineEdit::textChanged, this, changed);
    }
}

// Can be called again after the table has loaded another language. It writes texts and hints only,
// so the values in the controls and m_isChange stay as they are.
void TFParGen::Set_Lang()
{
    setWindowTitle(m_strings.text(400));
    m_title->setDescription(m_strings.text(401));
    for (const auto &[label, entry] : std::as_const(m_labelTexts))
        label->setText(m_strings.text(entry));
    for (const auto &[button, entry] : std::as_const(m_buttonTexts))
        button->setText(m_strings.text(entry));
    for (const auto &[widget, entry] : std::as_const(m_hints))
        widget->setToolTip(m_strings.text(entry));
}

int TFParGen::exec()
{
    if (!fillFromFile()) {
        // The window is not opened when the file cannot be read. The result is set as well, so
        // that result() agrees with the returned value and does not report an earlier showing.
        setResult(Rejected);
        return Rejected;
    }
    // Every showing starts at the top, with "Select Device" in view and the keyboard
    // on its list, wherever the previous showing was left.
    m_sectionsArea->verticalScrollBar()->setValue(0);
    m_deviceType->setFocus();
    centreOnScreen(this);
    return QDialog::exec();
}

bool TFParGen::fillFromFile()
{
    const ProjectXmlDocument document = ProjectXmlDocument::load(m_configuration.parGenFile());
    // Stopping here protects the file: with the defaults filled in instead, a confirmation would
    // write them over contents that merely could not be read. A missing file is no error and does
    // lead to the defaults.
    if (document.isUnreadable()) {
        m_prompter.error(document.error());
        return false;
    }
    fill(CommunicationSettings::fromDocument(document));
    return true;
}

void TFParGen::fill(const CommunicationSettings &settings)
{
    // Recorded before any control is set, because choosing the device type can already run
    // applyDeviceLayout, which compares the box with this copy.
    m_filled = settings;
    const auto choose = [this](QComboBox *box, int stored) { box->setCurrentIndex(shownItem(box, stored)); };
    choose(m_deviceType, settings.deviceType);

    m_canOpenNodeId->setText(settings.canOpenNodeId);
    choose(m_canOpenBaud, settings.canOpenBaud);
    m_operationalAtStart->setChecked(settings.operationalAtStart);
    m_networkStart->setChecked(settings.networkStart);
    m_networkStartDelay->setText(settings.networkStartDelay);
    m_startOnModbus->setChecked(settings.startOnModbus);
    m_startOnModbusRegister->setText(settings.startOnModbusRegister);
    m_sdoTimeout->setText(settings.sdoTimeout);
    m_syncProducer->setChecked(settings.syncProducer);
    m_syncTime->setText(settings.syncTime);
    m_nodeGuarding->setChecked(settings.nodeGuarding);
    m_nodeGuardRegister1->setText(settings.nodeGuardRegister1);
    m_nodeGuardRegister2->setText(settings.nodeGuardRegister2);

    choose(m_modbusSerial, settings.modbusSerial);
    choose(m_modbusBaud, settings.modbusBaud);
    choose(m_modbusParity, settings.modbusParity);
    choose(m_modbusStopBits, settings.modbusStopBits);
    m_modbusSlaveId->setText(settings.modbusSlaveId);
    choose(m_modbusProtocol, settings.modbusProtocol);
    m_inactivityTimeoutEnabled->setChecked(settings.inactivityTimeoutEnabled);
    m_inactivityTimeout->setText(settings.inactivityTimeout);

    for (std::size_t i = 0; i < 4; ++i) {
        m_ipAddress->byte(int(i))->setText(settings.ipAddress[i]);
        m_subnetMask->byte(int(i))->setText(settings.subnetMask[i]);
        m_gateway->byte(int(i))->setText(settings.gateway[i]);
    }
    m_gatewayEnabled->setChecked(settings.gatewayEnabled);

    // The box sends no signal when the new type shows the same item as before, so the layout is
    // brought in line here in either case.
    applyDeviceLayout();
    // Must stay the last step: setting the controls above raises the flag through the same signals
    // as the user's input, and Cancel would then ask about a window nobody has touched.
    m_isChange = false;
}

int TFParGen::shownItem(const QComboBox *box, int stored) const
{
    // Every device type but 0 is laid out, checked and treated by the main window as
    // a device with Ethernet port, so that is the item it shows.
    if (box == m_deviceType)
        return stored == DeviceWithoutEthernet ? DeviceWithoutEthernet : DeviceWithEthernet;
    // An index outside the list is moved to the nearest item for display: with the eight Modbus
    // rates a stored 12 shows item 7 and a stored -3 shows item 0. The stored number itself
    // remains in m_filled.
    return qBound(0, stored, box->count() - 1);
}

// A box that still shows what shownItem made of the stored value counts as unchanged and gives the
// stored value back. A rate index of 12, shown as item 7, returns 12; picking item 3 returns 3,
// and going back to item 7 returns 12 again.
int TFParGen::chosenItem(const QComboBox *box, int stored) const
{
    return box->currentIndex() == shownItem(box, stored) ? stored : box->currentIndex();
}

// Reads the hidden controls too, so that values for the other device type are not lost on saving.
// Each member is assigned here; one added to the class needs a line here and in fill, or
// confirming would replace its value in the file by the default.
CommunicationSettings TFParGen::settings() const
{
    CommunicationSettings settings;
    settings.deviceType = currentDeviceType();

    settings.canOpenNodeId = m_canOpenNodeId->text();
    settings.canOpenBaud = chosenItem(m_canOpenBaud, m_filled.canOpenBaud);
    settings.operationalAtStart = m_operationalAtStart->isChecked();
    settings.networkStart = m_networkStart->isChecked();
    settings.networkStartDelay = m_networkStartDelay->text();
    settings.startOnModbus = m_startOnModbus->isChecked();
    settings.startOnModbusRegister = m_startOnModbusRegister->text();
    settings.sdoTimeout = m_sdoTimeout->text();
    settings.syncProducer = m_syncProducer->isChecked();
    settings.syncTime = m_syncTime->text();
    settings.nodeGuarding = m_nodeGuarding->isChecked();
    settings.nodeGuardRegister1 = m_nodeGuardRegister1->text();
    settings.nodeGuardRegister2 = m_nodeGuardRegister2->text();

    settings.modbusSerial = chosenItem(m_modbusSerial, m_filled.modbusSerial);
    settings.modbusBaud = chosenItem(m_modbusBaud, m_filled.modbusBaud);
    settings.modbusParity = chosenItem(m_modbusParity, m_filled.modbusParity);
    settings.modbusStopBits = chosenItem(m_modbusStopBits, m_filled.modbusStopBits);
    settings.modbusSlaveId = m_modbusSlaveId->text();
    settings.modbusProtocol = chosenItem(m_modbusProtocol, m_filled.modbusProtocol);
    settings.inactivityTimeoutEnabled = m_inactivityTimeoutEnabled->isChecked();
    settings.inactivityTimeout = m_inactivityTimeout->text();

    for (std::size_t i = 0; i < 4; ++i) {
        settings.ipAddress[i] = m_ipAddress->byte(int(i))->text();
        settings.subnetMask[i] = m_subnetMask->byte(int(i))->text();
        settings.gateway[i] = m_gateway->byte(int(i))->text();
    }
    settings.gatewayEnabled = m_gatewayEnabled->isChecked();
    return settings;
}

// A stored type of 3 shows as item 1 but is still returned as 3, so it is written back unless the
// user picks the device without Ethernet port.
int TFParGen::currentDeviceType() const
{
    return chosenItem(m_deviceType, m_filled.deviceType);
}

// Stop bits and protocol exclude each other: type 0 shows the protocol, any other type shows the
// stop bits, the inactivity time-out and the Ethernet section. The rows are only hidden, so their
// values return when the type is switched back.
void TFParGen::applyDeviceLayout()
{
    const bool ethernet = currentDeviceType() != DeviceWithoutEthernet;
    m_modbusStopBitsLabel->setVisible(ethernet);
    m_modbusStopBits->setVisible(ethernet);
    m_modbusProtocolLabel->setVisible(!ethernet);
    m_modbusProtocol->setVisible(!ethernet);
    m_inactivityTimeoutEnabled->setVisible(ethernet);
    m_inactivityTimeout->setVisible(ethernet);
    m_ethernetSection->setVisible(ethernet);
}

bool TFParGen::Controllo_Dati()
{
    // Checks what the controls hold now, not m_filled. An empty message means that every check
    // passed; otherwise the user sees the first failure only.
    const QString message = settings().validate(m_strings);
    if (message.isEmpty())
        return true;
    m_prompter.error(message);
    return false;
}

// The file is written only after the checks pass. A failed check and a failed save both leave the
// window open with the input intact, so that the user can correct it or try again.
void TFParGen::confirm()
{
    if (!Controllo_Dati())
        return;
    QString error;
    if (!settings().save(m_configuration.parGenFile(), &error)) {
        m_prompter.error(error);
        return;
    }
    // Reached only after the file has been written, so an accepted result tells the caller that
    // ParGen.xml holds the new settings.
    accept();
}

void TFParGen::cancel()
{
    // The question appears only when a watched control has changed, and declining it returns to
    // the window. Nothing has to be undone on leaving: the file is untouched, and the next exec
    // fills the controls from it again.
    if (m_isChange && !m_prompter.confirm(m_strings.text(489)))
        return;
    reject();
}

void TFParGen::keyPressEvent(QKeyEvent *event)
{
    // Escape is the Cancel button, question included; only the close box leaves
    // without asking.
    if (event->matches(QKeySequence::Cancel)) {
        // The base class would answer Escape by rejecting at once, which would skip the question.
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true from here ends the event, so neither the control under the pointer nor its
    // parents see it. A combo box would otherwise step to its next item.
    if (event->type() == QEvent::Wheel)
        return scrollSections(static_cast<QWheelEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

bool TFParGen::scrollSections(const QWheelEvent *wheel)
{
    // Begin and end markers of touchpad gestures carry no turn, and a sideways tilt
    // is no turn of the wheel: neither scrolls, and neither reaches the controls.
    const QPoint delta = wheel->angleDelta();
    if (wheel->phase() == Qt::ScrollBegin || wheel->phase() == Qt::ScrollEnd || (delta.y() == 0 && delta.x() != 0))
        return true;
    // Only the direction of the turn counts, not its size: an angle of 120 and one of 240 move the
    // same distance. A positive angle moves the view towards the top, hence the subtracting step.
    const auto step = delta.y() > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    QScrollBar *bar = m_sectionsArea->verticalScrollBar();
    // One event moves as many single steps as the desktop sets for a wheel turn, for example
    // three. The bar keeps itself within its range, so no check is needed at either end.
    for (int line = 0; line < QApplication::wheelScrollLines(); ++line)
        bar->triggerAction(step);
    // Also reported as handled when the bar is already at its end, so that further turning does
    // not spill over into the control under the pointer.
    return true;
}

} // namespace Tessaly::Ui
