/*
 * Lets the user tick objects or PDOs of a device description and turns the ticked ones into new
 * rows of an access table. A file is read into m_eds and shown as a tree whose choosable items
 * carry their position in m_eds or m_pdos, and an import walks the ticked items back through those
 * positions. The tree therefore has to be refilled whenever either list changes. The preview and
 * the final import run the same code with a newly made register allocator, the preview on a copy
 * of the table and the final import on the table itself.
 */
#include "tessaly/eds/EdsImportDialog.h"

#include "tessaly/common/NamedWidget.h"
#include "tessaly/common/ProgramSettings.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/WindowPlacement.h"
#include "tessaly/eds/EdsDataType.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterAllocator.h"
#include "tessaly/registers/RegisterClaims.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/AccessTableDialog.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

// The texts of the dialog, by their entries in the string table.
enum Entry {
    // These numbers are keys into the string table, so an entry can't be renumbered here alone.
    ButtonEntry = 1760,
    CaptionEntry = 1761,
    FileEntry = 1762,
    BrowseEntry = 1763,
    NodeEntry = 1764,
    StartEntry = 1765,
    HighFirstEntry = 1767,
    LowFirstEntry = 1768,
    FilterEntry = 1769,
    // Headers are looked up as this number plus the column, so the texts have to stand in column
    // order: Name, column 2, is entry 1772.
    FirstHeaderEntry = 1770, // Index, SubIndex, Name, Type, Access, PDO mapping
    AddRowsEntry = 1776,
    NotValidEntry = 1782,
    MapRegistersEntry = 1903,
    MapRegistersTipEntry = 1904,
    EdsDcfFilterEntry = 1905,
    AllFilesFilterEntry = 1906,
    NotesEntry = 1907,
    NoteLineEntry = 1908,
    ReasonHeaderEntry = 1909,
    BitsEntry = 1910,
    ByteEntry = 1911,
    BytesEntry = 1912,
    PreviewEntry = 1913,
    RegisterRangeEntry = 1914,
    NoneEntry = 1915,
    TickAllEntry = 1916,
};

// What a checkable item stands for, for "Add rows": the position of its object or
// PDO, and of its sub-index among the object's (-1 for a VAR object).
constexpr int PositionRole = Qt::UserRole;
// Only an item that can be chosen carries these two roles. The parent item of an ARRAY or RECORD
// and the mapped objects below a PDO have neither, and the code tells them apart by asking whether
// PositionRole is valid.
constexpr int SubPositionRole = Qt::UserRole + 1;

// Pads with zeros up to the given number of digits but never cuts: 5 with four digits gives
// 0x0005, and a longer value keeps all its digits. The prefix is joined after toUpper, so its x
// stays lower case.
QString hexText(int value, int digits)
{
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

// Looks at each column the item has, so a filter also finds types, access texts and the reasons
// why something can't be chosen.
bool matches(const QTreeWidgetItem *item, const QString &filter)
{
    for (int column = 0; column < item->columnCount(); ++column) {
        if (item->text(column).contains(filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// The saved file, start register and word order are put into the controls before the signals are
// connected, so restoring them starts no preview. The node is restored last, after loadFile, which
// may set a node of its own.
EdsImportDialog::EdsImportDialog(AccessTable &table, const QList<RegisterClaim> &claims, const StringTable &strings,
                                 Prompter &prompter, ProgramSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_table(table)
    , m_claims(claims)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_settings(settings)
    , m_file(namedWidget<QLineEdit>(QStringLiteral("E_File"), this))
    , m_browse(namedButton(QStringLiteral("Btn_Browse"), this))
    , m_node(namedWidget<QSpinBox>(QStringLiteral("E_Node"), this))
    , m_start(namedWidget<QSpinBox>(QStringLiteral("E_Start"), this))
    , m_wordOrder(namedWidget<QComboBox>(QStringLiteral("CB_WordOrder"), this))
    , m_mapRegisters(namedWidget<QCheckBox>(QStringLiteral("CB_MapRegisters"), this))
    , m_filter(namedWidget<QLineEdit>(QStringLiteral("E_Filter"), this))
    , m_tree(namedWidget<QTreeWidget>(QStringLiteral("TV_Objects"), this))
    , m_notesLabel(new QLabel(this))
    , m_notes(namedWidget<QPlainTextEdit>(QStringLiteral("M_Notes"), this))
    , m_preview(namedWidget<QLabel>(QStringLiteral("L_Preview"), this))
    , m_previewTimer(new QTimer(this))
    , m_add(namedButton(QStringLiteral("Btn_AddRows"), this))
    , m_cancel(namedButton(QStringLiteral("Btn_Cancel"), this))
{
    setObjectName(QStringLiteral("TFEdsImport"));
    setWindowTitle(strings.text(CaptionEntry));
    m_browse->setText(strings.text(BrowseEntry));
    // The ranges come before the saved values because a spin box clamps what it is given at once.
    // With the default maximum of 99, a saved start register of 2000 would turn into 99.
    m_node->setRange(1, 127);
    m_start->setRange(0, 65535);
    // The position is the meaning: index 0 is high word first and index 1 low word first, which
    // import and done rely on.
    m_wordOrder->addItems({strings.text(HighFirstEntry), strings.text(LowFirstEntry)});
    m_mapRegisters->setText(strings.text(MapRegistersEntry));
    m_mapRegisters->setToolTip(strings.text(MapRegistersTipEntry));
    m_mapRegisters->setChecked(true);
    // A client SDO import has no such option, so the box is hidden there; its check mark stays set
    // but is not read.
    m_mapRegisters->setVisible(&table.description() != &clientSdoTable());
    m_filter->setClearButtonEnabled(true);
    m_notesLabel->setText(strings.text(NotesEntry));
    m_notes->setReadOnly(true);
    m_notes->setMaximumHeight(fontMetrics().lineSpacing() * 5);
    m_notesLabel->hide();
    m_notes->hide();
    m_add->setText(strings.text(AddRowsEntry));
    m_cancel->setText(strings.text(table.description().buttonEntry(1)));

    // The PDO tables show their own headers for the COB-ID and the dimension.
    QStringList headers;
    // The reason's header is appended after this loop, so ReasonColumn has to remain the last
    // column.
    for (int column = IndexColumn; column < ReasonColumn; ++column)
        headers.append(strings.text(FirstHeaderEntry + column));
    if (&table.description() != &clientSdoTable()) {
        headers[TypeColumn] = strings.text(table.description().headerEntry(1));
        headers[AccessColumn] = strings.text(table.description().headerEntry(2));
    }
    headers.append(strings.text(ReasonHeaderEntry));
    m_tree->setHeaderLabels(headers);
    m_tree->setRootIsDecorated(true);
    // This spares the view from measuring each row of a long object list, but requires all rows to
    // have the same height.
    m_tree->setUniformRowHeights(true);
    // The last column takes the room that is left, which is why the loops that fit columns to
    // their contents stop before ReasonColumn.
    m_tree->header()->setStretchLastSection(true);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    auto *form = new QFormLayout;
    form->addRow(strings.text(FileEntry), fileRow);
    form->addRow(strings.text(NodeEntry), m_node);
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(m_start);
    startRow->addWidget(m_wordOrder);
    startRow->addWidget(m_mapRegisters);
    startRow->addStretch();
    form->addRow(strings.text(StartEntry), startRow);
    form->addRow(strings.text(FilterEntry), m_filter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_preview, 1);
    buttons->addWidget(m_add);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_notesLabel);
    layout->addWidget(m_notes);
    layout->addLayout(buttons);
    resize(900, 560);
    restoreSize(this, QSize(settings.edsWindowWidth, settings.edsWindowHeight));

    // The last choices; a file that is gone since is said to be so when loaded.
    m_file->setText(settings.edsFile);
    m_start->setValue(settings.edsStartRegister);
    m_wordOrder->setCurrentIndex(settings.edsLowWordFirst ? 1 : 0);

    // Return, Tab and a click elsewhere load the typed file alike.
    connect(m_file, &QLineEdit::editingFinished, this, &EdsImportDialog::loadFile);
    connect(m_browse, &QPushButton::clicked, this, &EdsImportDialog::browse);
    // The COB-IDs follow the node ID; the objects and their check marks do not.
    connect(m_node, &QSpinBox::valueChanged, this, [this] {
        if (&m_table.description() != &clientSdoTable())
            fillTree();
        showPreview();
    });
    connect(m_start, &QSpinBox::valueChanged, this, &EdsImportDialog::showPreview);
    connect(m_wordOrder, &QComboBox::currentIndexChanged, this, &EdsImportDialog::showPreview);
    connect(m_mapRegisters, &QCheckBox::toggled, this, &EdsImportDialog::showPreview);
    // Ticking an ARRAY changes every sub-index: one preview once they are all changed.
    m_previewTimer->setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, and each start replaces the
    // one before. Ticking an ARRAY with eight sub-indices sends a burst of itemChanged signals but
    // makes a single preview.
    m_previewTimer->setInterval(0);
    connect(m_previewTimer, &QTimer::timeout, this, &EdsImportDialog::showPreview);
    connect(m_tree, &QTreeWidget::itemChanged, m_previewTimer, qOverload<>(&QTimer::start));
    // Sub-indices shown only now need the room their texts take.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] {
        for (int column = IndexColumn; column < ReasonColumn; ++column)
            m_tree->resizeColumnToContents(column);
    });
    connect(m_filter, &QLineEdit::textChanged, this, &EdsImportDialog::applyFilter);
    connect(m_add, &QPushButton::clicked, this, &EdsImportDialog::addRows);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Setting the text of the field does not emit editingFinished, so the remembered file has to
    // be loaded explicitly.
    if (QFileInfo(settings.edsFile).isFile())
        loadFile();
    // The node the user chose last time, over the one a configuration file was made for.
    if (settings.edsNode >= 1)
        m_node->setValue(settings.edsNode);
    // Without a file, and with the node unchanged, nothing above has filled the preview yet.
    showPreview();
}

EdsImportDialog::~EdsImportDialog() = default;

// Adds the import button to a table's dialog. The click handler keeps references to all the
// arguments, so these have to live as long as the dialog, which is also the context that ends the
// connection. The project files are read anew at each click, so the claims are those of that
// moment.
void EdsImportDialog::attachTo(AccessTableDialog &dialog, const StringTable &strings, Prompter &prompter,
                               const ActiveConfiguration &configuration, ProgramSettings &settings)
{
    QPushButton *button = dialog.addButton(QStringLiteral("Btn_ImportEds"), ButtonEntry);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &strings, &prompter, &configuration, &settings] {
        // A register that a file claims is not given out again; a file that cannot be
        // read would hide its claims.
        const ProjectFileSet files = ProjectFileSet::loadAll(configuration);
        if (!files.reportUnreadable(prompter))
            return;
        // The inner function captures the loaded files by reference and so has to run before the
        // click handler returns.
        dialog.editThroughTable([&] {
            EdsImportDialog import(dialog.table(), RegisterClaims::read(files).claims(), strings, prompter, settings,
                                   &dialog);
            if (import.exec() != QDialog::Accepted)
                return 0;
            // The rows and registers are fetched while the import dialog still exists. The
            // returned row is 0 both after Cancel and after an import that added no rows.
            dialog.addMappedRows(import.firstAddedRow(), import.addedRegisters());
            return import.firstAddedRow();
        });
    });
}

void EdsImportDialog::browse()
{
    const QString filters = m_strings.text(EdsDcfFilterEntry) + u";;" + m_strings.text(AllFilesFilterEntry);
    const QString path = QFileDialog::getOpenFileName(this, m_strings.text(CaptionEntry), m_file->text(), filters);
    if (path.isEmpty())
        return;
    // A text set by the program does not count as finished editing, so loadFile is called by hand.
    // A cancelled file dialog returned above and keeps the current file.
    m_file->setText(path);
    loadFile();
}

// Accepting, rejecting and closing the window all end here, so the choices are remembered even
// when no rows were added.
void EdsImportDialog::done(int result)
{
    m_settings.edsFile = m_file->text();
    m_settings.edsNode = m_node->value();
    m_settings.edsStartRegister = m_start->value();
    m_settings.edsLowWordFirst = m_wordOrder->currentIndex() == 1;
    m_settings.edsWindowWidth = width();
    m_settings.edsWindowHeight = height();
    QDialog::done(result);
}

// Reads the file named in the field and rebuilds notes and tree from it; an empty field leaves
// everything as it was. The tree has to be emptied before fillTree runs, because fillPdos carries
// check marks over by communication index, and a PDO at 0x1800 may well exist in both the old file
// and the new one.
void EdsImportDialog::loadFile()
{
    if (m_file->text().isEmpty())
        return;
    EdsFile eds = EdsFile::read(m_file->text());
    // What the tree showed was of another file.
    m_eds = eds.status() == EdsFile::Status::Read ? std::move(eds) : EdsFile();
    QStringList notes;
    for (const IniNote &note : m_eds.notes())
        notes.append(
            fillPlaces(m_strings.text(NoteLineEntry), {QString::number(note.line), note.text.toString(m_strings)}));
    m_notes->setPlainText(notes.join(u'\n'));
    m_notesLabel->setVisible(!notes.isEmpty());
    m_notes->setVisible(!notes.isEmpty());
    // What was ticked in the last file's tree does not carry over.
    m_tree->clear();
    if (eds.status() != EdsFile::Status::Read) {
        fillTree();
        m_prompter.error(eds.error());
        return;
    }
    if (m_eds.commissionedNodeId()) {
        // Without the blocker the new value would run the node's handler, and the PDO tree would
        // be filled here and again below.
        const QSignalBlocker quiet(m_node);
        m_node->setValue(*m_eds.commissionedNodeId());
    }
    fillTree();
}

// Rebuilds the items for the kind of table, then filters them, so that new items obey a filter
// already typed. The signals of the tree are blocked only for the inner block; column widths and
// preview follow once it ends.
void EdsImportDialog::fillTree()
{
    {
        // One preview for the whole tree, after it is filled.
        const QSignalBlocker quiet(m_tree);
        if (&m_table.description() == &clientSdoTable())
            fillObjects();
        else
            fillPdos();
        applyFilter();
    }
    // Items that applyFilter expanded above sent no itemExpanded signal, so the columns are fitted
    // here.
    for (int column = IndexColumn; column < ReasonColumn; ++column)
        m_tree->resizeColumnToContents(column);
    showPreview();
}

// Fills the columns an entry has in both kinds of tree. With a parent, the item belongs to it at
// once; without one, the caller owns it until it is added to the tree. fillPdos overwrites the
// type and access columns afterwards.
QTreeWidgetItem *EdsImportDialog::entryItem(const EdsEntry &entry, QTreeWidgetItem *parent)
{
    // Items without a parent are added by the caller, all at once, in index order.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    item->setText(IndexColumn, hexText(entry.index, 4));
    item->setText(SubIndexColumn, QString::number(entry.subIndex));
    item->setText(NameColumn, entry.name);
    item->setToolTip(NameColumn, entry.name);
    item->setText(TypeColumn, EdsDataType::name(entry.dataType));
    item->setText(AccessColumn, entry.accessType);
    item->setText(MappingColumn, entry.pdoMappable ? QStringLiteral("1") : QStringLiteral("0"));
    return item;
}

void EdsImportDialog::fillObjects()
{
    m_tree->clear();
    const QList<EdsObject> &objects = m_eds.objects();
    QList<QTreeWidgetItem *> items;
    // The stored position counts all objects of the file, including ones passed over below, so it
    // is not the row in the tree. It stays usable until loadFile replaces m_eds and clears the
    // tree.
    for (qsizetype position = 0; position < objects.size(); ++position) {
        const EdsObject &object = objects.at(position);
        // An empty reason is what makes an entry choosable. Only then does it get a check box and
        // its position; otherwise it is disabled and shows the reason.
        const auto add = [&](const EdsEntry &entry, int subPosition, QTreeWidgetItem *parent) {
            QTreeWidgetItem *item = entryItem(entry, parent);
            const TableText refusal = EdsImport::objectRefusal(entry);
            item->setText(ReasonColumn, refusal.toString(m_strings));
            item->setToolTip(ReasonColumn, item->text(ReasonColumn));
            if (item->text(ReasonColumn).isEmpty()) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(IndexColumn, Qt::Unchecked);
                item->setData(IndexColumn, PositionRole, int(position));
                item->setData(IndexColumn, SubPositionRole, subPosition);
            } else {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                item->setDisabled(true);
            }
            return item;
        };
        if (object.isVar()) {
            items.append(add(object.entry, -1, nullptr));
            continue;
        }
        // Nothing to choose, and the notes say why.
        if (object.subs().isEmpty())
            continue;
        auto *parent = new QTreeWidgetItem(QStringList {hexText(object.index, 4), QString(), object.entry.name});
        parent->setToolTip(NameColumn, object.entry.name);
        bool anyChoice = false;
        // The call to add stands before the "or" on purpose. With anyChoice first, the short
        // circuit would skip add after the first choosable sub-index, and the remaining ones would
        // be absent from the tree.
        for (qsizetype sub = 0; sub < object.subs().size(); ++sub)
            anyChoice
                = add(object.subs().at(sub), int(sub), parent)->data(IndexColumn, PositionRole).isValid() || anyChoice;
        // Its check box ticks or unticks every sub-index that can be chosen.
        if (anyChoice) {
            parent->setFlags(parent->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            parent->setCheckState(IndexColumn, Qt::Unchecked);
            parent->setToolTip(IndexColumn, m_strings.text(TickAllEntry));
        }
        items.append(parent);
    }
    m_tree->addTopLevelItems(items);
}

// Lists the PDOs for the current node ID, with their mapped objects as children. It runs again at
// each change of the node, so the check marks are first saved from the old tree, then the tree and
// m_pdos are replaced.
void EdsImportDialog::fillPdos()
{
    // The directions cross over: what the device transmits fills the gateway's receive table, and
    // the other way round.
    const auto direction = &m_table.description() == &receivePdoTable() ? EdsPdo::Direction::DeviceTransmit
                                                                        : EdsPdo::Direction::DeviceReceive;
    // What the user unticked or ticked stays so for the new node ID.
    QHash<int, Qt::CheckState> chosen;
    // The positions in the old tree refer to the old m_pdos, so they have to be resolved before
    // that list is replaced. The communication index serves as key because it does not depend on
    // the node ID.
    for (int top = 0; top < m_tree->topLevelItemCount(); ++top) {
        const QTreeWidgetItem *item = m_tree->topLevelItem(top);
        if (item->data(IndexColumn, PositionRole).isValid())
            chosen.insert(m_pdos.at(item->data(IndexColumn, PositionRole).toInt()).communicationIndex,
                          item->checkState(IndexColumn));
    }
    m_tree->clear();
    m_pdos = EdsPdo::list(m_eds, direction, m_node->value());
    for (qsizetype position = 0; position < m_pdos.size(); ++position) {
        const EdsPdo &pdo = m_pdos.at(position);
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(IndexColumn, hexText(pdo.communicationIndex, 4));
        item->setText(NameColumn, pdo.name);
        // A negative COB-ID means there is no number to show, so its text is shown instead.
        item->setText(TypeColumn, pdo.cobId < 0 ? pdo.cobIdText : hexText(pdo.cobId, 3));
        item->setText(AccessColumn, QString::number(pdo.dimension()));
        if (pdo.canBeChosen) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A PDO that was choosable before keeps its state: 0x1800 unticked at node 5 stays
            // unticked at node 6. One that was not in the old tree, or could not be chosen there,
            // starts with its default.
            item->setCheckState(
                IndexColumn, chosen.value(pdo.communicationIndex, pdo.chosenByDefault() ? Qt::Checked : Qt::Unchecked));
            item->setData(IndexColumn, PositionRole, int(position));
            // Such a PDO can still be ticked; the text only tells the user about its state.
            if (!pdo.valid)
                item->setText(ReasonColumn, m_strings.text(NotValidEntry));
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setText(ReasonColumn, pdo.refusal.toString(m_strings));
            // Only the name is greyed. Disabling the item would disable its mapped objects as
            // well.
            item->setForeground(NameColumn, palette().brush(QPalette::Disabled, QPalette::Text));
        }
        item->setToolTip(ReasonColumn, item->text(ReasonColumn));
        // Counts the bits of the objects before the current one, as they follow one another in the
        // PDO without gaps.
        int bit = 0;
        for (const EdsPdo::MappedObject &mapped : pdo.mapped) {
            const EdsEntry *entry = m_eds.entry(mapped.index, mapped.subIndex);
            // A mapping can name an object the file does not describe. Its item then shows only
            // index, sub-index, length and bytes.
            QTreeWidgetItem *child = entry ? entryItem(*entry, item) : new QTreeWidgetItem(item);
            child->setText(IndexColumn, hexText(mapped.index, 4));
            child->setText(SubIndexColumn, QString::number(mapped.subIndex));
            // Where the PDO's COB-ID and dimension stand: the object's length and bytes.
            child->setText(TypeColumn, fillPlaces(m_strings.text(BitsEntry), {QString::number(mapped.bits)}));
            const int firstByte = bit / 8 + 1;
            // Bytes count from 1. After a 16-bit object, an 8-bit one starts at bit 16 and gets
            // first byte 16 / 8 + 1 = 3 and last byte 23 / 8 + 1 = 3. The lower bound of 1 serves
            // a length of 0, which at bit 16 would otherwise end in byte 2, before its first.
            const int lastByte = (bit + std::max(mapped.bits, 1) - 1) / 8 + 1;
            child->setText(AccessColumn,
                           firstByte == lastByte ? fillPlaces(m_strings.text(ByteEntry), {QString::number(firstByte)})
                                                 : fillPlaces(m_strings.text(BytesEntry),
                                                              {QString::number(firstByte), QString::number(lastByte)}));
            bit += mapped.bits;
        }
    }
}

// Hides what does not match without touching check marks. A top item that matches shows all its
// children; one that does not is still shown if a child matches, with only the matching children
// below it.
void EdsImportDialog::applyFilter()
{
    const QString filter = m_filter->text().trimmed();
    for (int top = 0; top < m_tree->topLevelItemCount(); ++top) {
        QTreeWidgetItem *item = m_tree->topLevelItem(top);
        const bool itemMatches = filter.isEmpty() || matches(item, filter);
        bool childMatches = false;
        for (int child = 0; child < item->childCount(); ++child) {
            const bool shown = itemMatches || matches(item->child(child), filter);
            item->child(child)->setHidden(!shown);
            childMatches = childMatches || shown;
        }
        item->setHidden(!itemMatches && !childMatches);
        // Matches below an item are opened to view, and clearing the filter closes all items
        // again.
        item->setExpanded(!filter.isEmpty() && childMatches);
    }
}

// Makes a new allocator for each import, starting at the chosen register, with the given claims
// and the table's own rows taken. Registers handed out for a preview are thus free again for the
// next preview and for addRows.
RegisterAllocator EdsImportDialog::allocator() const
{
    RegisterAllocator registers(m_claims, m_start->value());
    registers.claimRowsOf(m_table);
    return registers;
}

// Adds the ticked items to the table it is given, which is m_table for addRows and a copy for
// showPreview. It changes nothing in the dialog itself, so equal choices lead to equal results.
EdsImportResult EdsImportDialog::import(AccessTable &table, RegisterAllocator &registers) const
{
    const EdsWordOrder wordOrder = m_wordOrder->currentIndex() == 1 ? EdsWordOrder::LowFirst : EdsWordOrder::HighFirst;
    // Checked items in the tree's order; hidden ones count too, an ARRAY's or
    // RECORD's own check box does not.
    QList<int> positions;
    // Runs in step with positions: the same index in both lists belongs to the same item. The PDO
    // branch leaves it unread.
    QList<int> subPositions;
    for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Checked); *it; ++it) {
        if ((*it)->data(IndexColumn, PositionRole).isValid()) {
            positions.append((*it)->data(IndexColumn, PositionRole).toInt());
            subPositions.append((*it)->data(IndexColumn, SubPositionRole).toInt());
        }
    }
    if (&m_table.description() == &clientSdoTable()) {
        QList<const EdsEntry *> entries;
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const EdsObject &object = m_eds.objects().at(positions.at(i));
            const int sub = subPositions.at(i);
            // A sub position of -1 stands for a VAR object, whose own entry is used.
            entries.append(sub < 0 ? &object.entry : &object.subs().at(sub));
        }
        return EdsImport::addObjects(table, entries, m_node->value(), wordOrder, registers);
    }
    QList<EdsPdo> pdos;
    for (int position : positions)
        pdos.append(m_pdos.at(position));
    return EdsImport::addPdos(table, pdos, wordOrder, registers, m_mapRegisters->isChecked());
}

void EdsImportDialog::showPreview()
{
    // The import made on a copy: what "Add rows" will add, or why it will not.
    AccessTable table = m_table;
    RegisterAllocator registers = allocator();
    const EdsImportResult result = import(table, registers);
    // The refusal takes the place of the preview, so the user sees it while still choosing.
    if (!result.added()) {
        m_preview->setText(result.refusal(m_table).toString(m_strings));
        return;
    }
    // Nothing is taken when the import needed no registers. A single register is shown as one
    // number, and otherwise the first and last fill the two places of the range text.
    const std::optional<std::pair<int, int>> taken = registers.takenRange();
    const QString range = !taken        ? m_strings.text(NoneEntry)
        : taken->first == taken->second ? QString::number(taken->first)
                                        : fillPlaces(m_strings.text(RegisterRangeEntry),
                                                     {QString::number(taken->first), QString::number(taken->second)});
    m_preview->setText(fillPlaces(m_strings.text(PreviewEntry), {QString::number(result.rowCount), range}));
}

// Makes the import on the real table and closes the dialog. A refusal leaves the dialog open, so
// the user can choose another start register or fewer items.
void EdsImportDialog::addRows()
{
    RegisterAllocator registers = allocator();
    const EdsImportResult result = import(m_table, registers);
    if (!result.added()) {
        m_prompter.error(result.refusal(m_table).toString(m_strings));
        return;
    }
    if (!result.notes.isEmpty()) {
        QStringList notes;
        for (const TableText &note : result.notes)
            notes.append(note.toString(m_strings));
        // The rows are in the table by now; the message tells what was skipped and offers no way
        // back.
        m_prompter.information(notes.join(u'\n'));
    }
    // Row 0 stands for no added rows, which happens when everything ticked was skipped.
    m_firstAddedRow = result.rowCount > 0 ? result.firstRow : 0;
    // One list for each added row, empty for rows without mapped registers, so that the position
    // in the outer list is the row's distance from the first one.
    m_addedRegisters = QList<QList<TMod_Reg>>(result.rowCount);
    // PDO numbers and grid rows count alike here: with firstRow 5 and three rows, the registers of
    // PDO 6 go into list 1.
    for (const EdsMappedRegister &mapped : result.mappedRegisters)
        m_addedRegisters[mapped.pdoNumber - result.firstRow].append(mapped.reg);
    accept();
}

} // namespace Tessaly::Ui
