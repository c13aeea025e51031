/*
 * Edits the Modbus registers mapped onto the bytes of CAN frames, for whichever mapping file the
 * description names. Choosing a frame refills the register list and the byte choices, and choosing
 * a register copies it into the edit fields. The buttons send the selection and the fields through
 * m_history, which changes m_model and can undo it; the lists are then filled again from the
 * model. exec loads the files before showing anything, and only OK writes the mapping file.
 * m_refilling keeps the lists' own signals from being taken for the user's clicks while they are
 * refilled.
 */
#include "tessaly/mapping/MappingDialog.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/common/DialogFrame.h"
#include "tessaly/common/FindBar.h"
#include "tessaly/common/NamedWidget.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/TextSearch.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/common/UndoKeys.h"
#include "tessaly/i18n/DiscardQuestion.h"
#include "tessaly/i18n/FindBarStrings.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/mapping/TabStopDelegate.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

constexpr int ClientWidth = 629;
constexpr int ClientHeight = 496;
constexpr int VisibleByteEntries = 9;
const QString LightCyan = QStringLiteral("background-color: rgb(224, 255, 255);");
const QString LightGreen = QStringLiteral("background-color: rgb(192, 255, 192);");
// "This frame has %1 bytes; ... reset to "None": %2", with the choices that did not fit.
constexpr int PasteResetEntry = 1632;
// Each names one choice that did not fit; Paste_Mod_Reg joins them into the %2 of PasteResetEntry.
constexpr int HighPartResetEntry = 1633;
constexpr int LowPartResetEntry = 1634;

QComboBox *makeChoiceList(const QString &name, QWidget *parent)
{
    auto *list = namedWidget<QComboBox>(name, parent);
    list->setEditable(false);
    list->setMaxVisibleItems(VisibleByteEntries);
    list->setStyleSheet(LightGreen);
    return list;
}

// Selects the entry of a stored choice, or entry 0 when the list does not offer it.
void selectEntry(QComboBox *list, int choice)
{
    // With five entries a choice of 4 is kept, while 5 or -1 selects entry 0.
    list->setCurrentIndex(choice >= 0 && choice < list->count() ? choice : 0);
}

int selectedRow(const QListWidget *list)
{
    // Asks for the selection, not the current row: a Qt list can have a current item that is not
    // selected.
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

// The string table, prompter and configuration are held for the dialog's whole life and read again
// at each showing. The columns are built first, as the connections and Set_Lang below use the
// widgets they create.
MappingDialog::MappingDialog(const MappingDescription &description, const StringTable &strings, Prompter &prompter,
                             const ActiveConfiguration &configuration, QWidget *parent)
    : QDialog(parent)
    , m_model(description)
    , m_history(m_model, [this](const MappingHistory::State &state) { showRestored(state); })
    , m_strings(strings)
    , m_prompter(prompter)
    , m_configuration(configuration)
    , m_title(new TitlePanel(this))
    , m_buttons(new DialogButtonPanel(this))
    , m_findBar(new FindBar(this))
{
    auto *body = new QWidget(this);
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(10, 8, 10, 8);
    columns->setSpacing(12);
    QWidget *frameColumn = buildListColumn(QStringLiteral("L_CAN_Frame_Desc1"), QStringLiteral("L_CAN_Frame_Desc2"),
                                           QStringLiteral("LB_CAN_Frames"));
    QWidget *registerColumn = buildListColumn(QStringLiteral("L_Mod_Reg_Desc1"), QStringLiteral("L_Mod_Reg_Desc2"),
                                              QStringLiteral("LB_Modbus_Regs"));
    columns->addWidget(frameColumn, 1);
    columns->addWidget(registerColumn, 1);
    columns->addWidget(buildFieldColumn(), 1);
    stackDialog(this, m_title, FindBar::stackUnder(body, m_findBar), m_buttons);
    // buildListColumn returns just the column, so its parts are found again by the object names
    // given above. The names must agree: findChild answers a mismatch with a null pointer, which
    // the calls below would use.
    m_frameTitle = frameColumn->findChild<QLabel *>(QStringLiteral("L_CAN_Frame_Desc1"));
    m_frameHeader = frameColumn->findChild<QLabel *>(QStringLiteral("L_CAN_Frame_Desc2"));
    m_frames = frameColumn->findChild<QListWidget *>();
    m_frames->setItemDelegate(new TabStopDelegate(m_frames));
    m_registerTitle = registerColumn->findChild<QLabel *>(QStringLiteral("L_Mod_Reg_Desc1"));
    m_registerSubtitle = registerColumn->findChild<QLabel *>(QStringLiteral("L_Mod_Reg_Desc2"));
    m_registers = registerColumn->findChild<QListWidget *>();
    m_registers->setStyleSheet(LightCyan);
    // A sentence wraps where a language needs more room than its column has; the frame
    // list's header stays on one line, over the list's tab stops.
    for (QLabel *label : body->findChildren<QLabel *>())
        label->setWordWrap(label != m_frameHeader);

    connect(m_frames, &QListWidget::itemSelectionChanged, this, &MappingDialog::frameClicked);
    // A click on the row already selected changes no selection, so itemClicked is needed as well.
    // Clicking the selected frame again thus drops the register selection and clears the fields.
    connect(m_frames, &QListWidget::itemClicked, this, &MappingDialog::frameClicked);
    connect(m_registers, &QListWidget::itemSelectionChanged, this, &MappingDialog::registerClicked);
    connect(m_registers, &QListWidget::itemClicked, this, &MappingDialog::registerClicked);
    connect(m_create, &QPushButton::clicked, this, &MappingDialog::Add_Mod_Reg);
    connect(m_modify, &QPushButton::clicked, this, &MappingDialog::Modify_Mod_Reg);
    connect(m_delete, &QPushButton::clicked, this, &MappingDialog::Delete_Mod_Reg);
    connect(m_copy, &QPushButton::clicked, this, &MappingDialog::Copy_Mod_Reg);
    connect(m_paste, &QPushButton::clicked, this, &MappingDialog::Paste_Mod_Reg);
    connect(m_buttons->ok(), &QPushButton::clicked, this, &MappingDialog::okClicked);
    connect(m_buttons->cancel(), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_findBar, &FindBar::findRequested, this, &MappingDialog::find);
    connect(m_findBar, &FindBar::barClosed, m_registers, qOverload<>(&QWidget::setFocus));

    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    // Last, because it writes into nearly every widget made above.
    Set_Lang();
}

MappingDialog::~MappingDialog() = default;

QWidget *MappingDialog::buildListColumn(const QString &titleName, const QString &subtitleName, const QString &listName)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new QListWidget(column);
    list->setObjectName(listName);
    layout->addWidget(namedWidget<QLabel>(titleName, column));
    layout->addWidget(namedWidget<QLabel>(subtitleName, column));
    layout->addWidget(list, 1);
    return column;
}

QWidget *MappingDialog::buildFieldColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_indexTitle = namedWidget<QLabel>(QStringLiteral("L_Mod_Ind_Desc1"), column);
    m_indexLabel = namedWidget<QLabel>(QStringLiteral("L_Mod_Ind_Desc2"), column);
    m_index = new QLineEdit(column);
    m_index->setObjectName(QStringLiteral("E_Index_Modbus"));
    m_index->setStyleSheet(LightGreen);
    m_highTitle = namedWidget<QLabel>(QStringLiteral("L_High_Part_Desc1"), column);
    m_highLabel = namedWidget<QLabel>(QStringLiteral("L_High_Part_Desc2"), column);
    m_highPart = makeChoiceList(QStringLiteral("CB_Byte_High_Part"), column);
    m_lowTitle = namedWidget<QLabel>(QStringLiteral("L_Low_Part_Desc1"), column);
    m_lowLabel = namedWidget<QLabel>(QStringLiteral("L_Low_Part_Desc2"), column);
    m_lowPart = makeChoiceList(QStringLiteral("CB_Byte_Low_Part"), column);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_indexTitle), static_cast<QWidget *>(m_indexLabel), static_cast<QWidget *>(m_index)})
        layout->addWidget(widget);
    layout->addSpacing(8);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_highTitle), static_cast<QWidget *>(m_highLabel), static_cast<QWidget *>(m_highPart)})
        layout->addWidget(widget);
    layout->addSpacing(8);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_lowTitle), static_cast<QWidget *>(m_lowLabel), static_cast<QWidget *>(m_lowPart)})
        layout->addWidget(widget);
    // Without this choice m_sendOnWrite has no widget, and the methods that use it test the
    // pointer first.
    if (m_model.description().hasSendOnWrite()) {
        m_sendOnWriteLabel = namedWidget<QLabel>(QStringLiteral("L_Send_on_Write"), column);
        m_sendOnWrite = makeChoiceList(QStringLiteral("CB_SendCAN_OnModWrite"), column);
        layout->addSpacing(8);
        layout->addWidget(m_sendOnWriteLabel);
        layout->addWidget(m_sendOnWrite);
    }
    layout->addSpacing(12);

    auto *buttons = new QGridLayout;
    m_create = namedButton(QStringLiteral("Btn_Create"), column);
    m_modify = namedButton(QStringLiteral("Btn_Modify"), column);
    m_delete = namedButton(QStringLiteral("Btn_Delete"), column);
    m_copy = namedButton(QStringLiteral("Btn_Copy"), column);
    m_paste = namedButton(QStringLiteral("Btn_Paste"), column);
    buttons->addWidget(m_create, 0, 0);
    buttons->addWidget(m_modify, 0, 1);
    buttons->addWidget(m_delete, 1, 0);
    buttons->addWidget(m_copy, 2, 0);
    buttons->addWidget(m_paste, 2, 1);
    layout->addLayout(buttons);
    layout->addStretch();
    return column;
}

QString MappingDialog::text(MappingText entry) const
{
    // textEntry closes the gap in blocks without the send-on-write texts: Create, at position 15,
    // is firstEntry + 15 with them and firstEntry + 12 without.
    return m_strings.text(m_model.description().textEntry(entry));
}

// Sets the fixed texts only. The frame, register and byte lists also hold texts, but they are
// filled by exec and by selecting a frame.
void MappingDialog::Set_Lang()
{
    setWindowTitle(text(MappingText::Caption));
    m_title->setDescription(text(MappingText::Description));
    m_frameTitle->setText(text(MappingText::FrameListTitle));
    m_frameHeader->setText(text(MappingText::FrameListHeader));
    m_registerTitle->setText(text(MappingText::RegisterListTitle));
    m_registerSubtitle->setText(text(MappingText::RegisterListSubtitle));
    m_indexTitle->setText(text(MappingText::IndexTitle));
    m_indexLabel->setText(text(MappingText::IndexLabel));
    m_highTitle->setText(text(MappingText::HighPartTitle));
    m_highLabel->setText(text(MappingText::HighPartLabel));
    m_lowTitle->setText(text(MappingText::LowPartTitle));
    m_lowLabel->setText(text(MappingText::LowPartLabel));
    m_create->setText(text(MappingText::Create));
    m_modify->setText(text(MappingText::Modify));
    m_delete->setText(text(MappingText::Delete));
    m_copy->setText(text(MappingText::Copy));
    m_paste->setText(text(MappingText::Paste));
    m_buttons->ok()->setText(text(MappingText::Ok));
    m_buttons->cancel()->setText(text(MappingText::Cancel));
    m_findBar->setTexts(findBarTexts(m_strings));
    if (m_sendOnWrite) {
        m_sendOnWriteLabel->setText(text(MappingText::SendOnWriteLabel));
        // Emptied first, or a second call would append the two texts again. Their order matters,
        // since the index of the chosen one is what greenFields stores in Write.
        m_sendOnWrite->clear();
        m_sendOnWrite->addItems({text(MappingText::SendOnWriteFalse), text(MappingText::SendOnWriteTrue)});
        m_sendOnWrite->setCurrentIndex(0);
    }
}

int MappingDialog::exec()
{
    // The description holds pointers to member functions of ActiveConfiguration, so the file names
    // are asked for at each showing and follow the configuration of that moment.
    const QString error = m_model.load((m_configuration.*m_model.description().tableFile)(),
                                       (m_configuration.*m_model.description().mappingFile)());
    if (!error.isEmpty()) {
        m_prompter.error(error);
        // QDialog::exec is not reached on this path, so the result is set by hand; result() would
        // otherwise still tell of an earlier showing.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    // Taken from the loaded model, not from the file, so that differences in the file's formatting
    // alone do not count as edits.
    m_shownXml = m_model.toXml();
    // The frame list comes first because the other three ask for the selected frame. After the
    // refill none is selected, so the dialog opens with empty fields.
    Aggiorna_Lista_Frame();
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
    m_findBar->reset();
    const int result = QDialog::exec();
    // The edits' history ends with the showing, however it ended.
    m_history.stack().clear();
    return result;
}

int MappingDialog::selectedFrame() const
{
    const int frame = selectedRow(m_frames);
    // A row counts only if the model knows it too; callers can take -1 as the single sign for no
    // frame.
    return m_model.hasFrame(frame) ? frame : -1;
}

int MappingDialog::selectedRegister() const
{
    const int frame = selectedFrame();
    const int reg = selectedRow(m_registers);
    // The register is checked against the selected frame, since the same row number can exist in
    // one frame and not in another.
    return m_model.hasRegister(frame, reg) ? reg : -1;
}

void MappingDialog::Aggiorna_Lista_Frame()
{
    // Clearing a list can change its selection and emit signals; the flag keeps frameClicked and
    // registerClicked from running on a half-filled list. It returns to its former value however
    // the method ends.
    const QScopedValueRollback refilling(m_refilling, true);
    m_frames->clear();
    m_frames->addItems(m_model.frameItems());
    // The frame list is as wide as its longest entry, beside its scroll bar.
    m_frames->setMinimumWidth(m_frames->sizeHintForColumn(0) + 2 * m_frames->frameWidth()
                              + m_frames->verticalScrollBar()->sizeHint().width());
}

void MappingDialog::Aggiorna_Lista_ModReg()
{
    // The refill leaves no register selected, and because registerClicked is held off, the edit
    // fields keep what they show. After a create the user can go on from the same values.
    const QScopedValueRollback refilling(m_refilling, true);
    m_registers->clear();
    m_registers->addItems(m_model.registerItems(selectedFrame(), m_strings));
}

void MappingDialog::Aggiorna_Lista_Byte()
{
    // The choices depend on the frame, so both lists are rebuilt and fall back to entry 0. A
    // stored choice can therefore be shown only after this has run.
    const QStringList entries = m_model.byteItems(selectedFrame(), m_strings);
    for (QComboBox *list : {m_highPart, m_lowPart}) {
        list->clear();
        list->addItems(entries);
        list->setCurrentIndex(0);
    }
    if (m_sendOnWrite)
        m_sendOnWrite->setCurrentIndex(0);
}

void MappingDialog::Aggiorna_Green_Fields()
{
    const int frame = selectedFrame();
    const int reg = selectedRegister();
    // No register is selected, as after a change of frame: nothing of the previous one may stay in
    // the index and byte fields.
    if (reg < 0) {
        // The send-on-write choice stays as it is.
        m_index->clear();
        m_highPart->setCurrentIndex(0);
        m_lowPart->setCurrentIndex(0);
        return;
    }
    setGreenFields(m_model.registerAt(frame, reg));
}

void MappingDialog::frameClicked()
{
    if (m_refilling)
        return;
    // Refilling the registers first drops their selection, so the fields are cleared rather than
    // loaded. With a register still selected, the last call would wipe the byte choices just
    // shown.
    Aggiorna_Lista_ModReg();
    Aggiorna_Green_Fields();
    Aggiorna_Lista_Byte();
}

void MappingDialog::registerClicked()
{
    if (!m_refilling)
        Aggiorna_Green_Fields();
}

// Reads the fields as they stand, whether or not a register is selected. The index is passed on as
// typed, unchecked, and the byte choices are list positions. Write keeps the default of TMod_Reg
// when the mapping has no such field.
TMod_Reg MappingDialog::greenFields() const
{
    TMod_Reg fields;
    fields.Ind_Mod = m_index->text();
    fields.HiPart = m_highPart->currentIndex();
    fields.LoPart = m_lowPart->currentIndex();
    if (m_sendOnWrite)
        fields.Write = m_sendOnWrite->currentIndex();
    return fields;
}

void MappingDialog::setGreenFields(const TMod_Reg &fields)
{
    // Choices the current byte lists do not offer become entry 0, so reading the fields back can
    // give other values than were set here.
    m_index->setText(fields.Ind_Mod);
    selectEntry(m_highPart, fields.HiPart);
    selectEntry(m_lowPart, fields.LoPart);
    if (m_sendOnWrite)
        selectEntry(m_sendOnWrite, fields.Write);
}

void MappingDialog::selectPlace(int frame, int reg)
{
    // Selecting another frame runs the frame's click, selecting a register its click.
    if (QListWidgetItem *item = m_frames->item(frame)) {
        // On a change of frame this refills the register list before the register is looked up
        // below; the other order would find the item in the old frame's list. A frame that is
        // already selected sends no signal and its list stays.
        m_frames->setCurrentItem(item);
        m_frames->scrollToItem(item);
    }
    if (QListWidgetItem *item = m_registers->item(reg)) {
        m_registers->setCurrentItem(item);
        m_registers->scrollToItem(item);
    }
}

void MappingDialog::showRestored(const MappingHistory::State &state)
{
    // Register -1 matches no item, so this step moves only the frame.
    selectPlace(state.frame, -1);
    // The frame's list changed even when the frame stayed selected.
    Aggiorna_Lista_ModReg();
    // Selecting the register loads its stored values into the fields; the remembered ones must
    // follow, or they would be overwritten.
    selectPlace(state.frame, state.reg);
    setGreenFields(state.fields);
}

void MappingDialog::find(const QString &text, bool backwards)
{
    const MappingModel::FoundPlace found
        = m_model.find(TextSearch(text), selectedFrame(), selectedRegister(), backwards);
    // Nothing matched: the selection and the fields stay as they were.
    if (found.frame < 0) {
        m_findBar->showOutcome(FindBar::Outcome::NotFound);
        return;
    }
    selectPlace(found.frame, found.reg);
    m_findBar->showOutcome(found.wrapped ? FindBar::Outcome::Wrapped : FindBar::Outcome::Found);
}

void MappingDialog::report(MappingModel::EditResult result)
{
    // Three outcomes: a result with a message is shown and the list left alone, Done refills the
    // list, and anything else passes silently.
    if (const int entry = m_model.messageEntry(result))
        m_prompter.error(m_strings.text(entry));
    else if (result == MappingModel::EditResult::Done)
        Aggiorna_Lista_ModReg();
}

void MappingDialog::Add_Mod_Reg()
{
    // The history gets the selection and the fields along with the edit, as its State carries all
    // three back to showRestored.
    report(m_history.create(selectedFrame(), selectedRegister(), greenFields()));
}

void MappingDialog::Modify_Mod_Reg()
{
    report(m_history.modify(selectedFrame(), selectedRegister(), greenFields()));
}

void MappingDialog::Delete_Mod_Reg()
{
    // The list is refilled only when the history reports a removal; the fields keep their values.
    if (m_history.remove(selectedFrame(), selectedRegister(), greenFields()))
        Aggiorna_Lista_ModReg();
}

void MappingDialog::Copy_Mod_Reg()
{
    // Copies what the fields show, including values typed but not yet applied, so no register has
    // to be selected.
    m_model.Copy_Mod_Reg(greenFields());
}

void MappingDialog::Paste_Mod_Reg()
{
    const TMod_Reg &copy = m_model.copyBuffer();
    // Taken before the fields are overwritten, because the history needs both sides of the paste.
    // The second greenFields call reads back what the lists accepted, not what the copy held.
    const TMod_Reg before = greenFields();
    setGreenFields(copy);
    m_history.paste(selectedFrame(), selectedRegister(), before, greenFields());

    // Copied from a longer frame: say which choices did not fit.
    const int bytes = m_highPart->count() - 1;
    QStringList reset;
    // Entry 0 is "None", hence the minus one above. A frame with 4 bytes has 5 entries: a copied
    // choice of 4 fits, while 6 > 4 was reset and is named in the message.
    if (copy.HiPart > bytes)
        reset.append(fillPlaces(m_strings.text(HighPartResetEntry), {QString::number(copy.HiPart)}));
    if (copy.LoPart > bytes)
        reset.append(fillPlaces(m_strings.text(LowPartResetEntry), {QString::number(copy.LoPart)}));
    if (selectedFrame() >= 0 && !reset.isEmpty()) {
        m_prompter.information(
            fillPlaces(m_strings.text(PasteResetEntry), {QString::number(bytes), reset.join(QStringLiteral(", "))}));
    }
}

void MappingDialog::keyPressEvent(QKeyEvent *event)
{
    // Undo keys and the find bar come first; a key they take never reaches the question about
    // dropping edits.
    if (applyUndoKey(event, m_history.stack()) || m_findBar->takeKey(event))
        return;
    if (event->matches(QKeySequence::Cancel) && !mayDropEdits())
        return;
    QDialog::keyPressEvent(event);
}

void MappingDialog::closeEvent(QCloseEvent *event)
{
    if (!mayDropEdits()) {
        // An ignored close event keeps the window open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool MappingDialog::mayDropEdits()
{
    // Compares contents, not the history: edits that were undone, or that cancel each other out,
    // raise no question. Values typed into the fields but not applied are not in the model and do
    // not count.
    return m_model.toXml() == m_shownXml || askToDiscardEdits(m_prompter, m_strings);
}

void MappingDialog::okClicked()
{
    QString error;
    // When saving fails the dialog stays open with all edits, so the user can try again.
    if (!m_model.save((m_configuration.*m_model.description().mappingFile)(), &error)) {
        m_prompter.error(error);
        return;
    }
    accept();
}

} // namespace Tessaly::Ui
