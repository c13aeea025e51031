#include "tessaly/eds/EdsImportDialog.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/eds/EdsDataType.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/eds/RegisterAllocator.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/output/ProjectFileSet.h"
#include "tessaly/report/RegisterClaims.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/AccessTableDialog.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

// The texts of the dialog, by their entries in the string table.
enum Entry {
    ButtonEntry = 1760,
    CaptionEntry = 1761,
    FileEntry = 1762,
    BrowseEntry = 1763,
    NodeEntry = 1764,
    StartEntry = 1765,
    HighFirstEntry = 1767,
    LowFirstEntry = 1768,
    FilterEntry = 1769,
    FirstHeaderEntry = 1770, // Index, SubIndex, Name, Type, Access, PDO mapping
    AddRowsEntry = 1776,
    NotValidEntry = 1782,
};
constexpr int EdsFileFilterEntry = 1673;

// What a checkable item stands for, for "Add rows": the position of its object or
// PDO, and of its sub-index among the object's (-1 for a VAR object).
constexpr int PositionRole = Qt::UserRole;
constexpr int SubPositionRole = Qt::UserRole + 1;

QString hexText(int value, int digits)
{
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

bool matches(const QTreeWidgetItem *item, const QString &filter)
{
    for (int column = 0; column < item->columnCount(); ++column) {
        if (item->text(column).contains(filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

EdsImportDialog::EdsImportDialog(AccessTable &table, const QList<RegisterClaim> &claims, const StringTable &strings,
                                 Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_table(table)
    , m_claims(claims)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_file(new QLineEdit(this))
    , m_browse(new QPushButton(this))
    , m_node(new QSpinBox(this))
    , m_start(new QSpinBox(this))
    , m_wordOrder(new QComboBox(this))
    , m_filter(new QLineEdit(this))
    , m_tree(new QTreeWidget(this))
    , m_add(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("TFEdsImport"));
    setWindowTitle(strings.text(CaptionEntry));
    m_file->setObjectName(QStringLiteral("E_File"));
    m_browse->setObjectName(QStringLiteral("Btn_Browse"));
    m_browse->setText(strings.text(BrowseEntry));
    // Return in the file field loads the file; it must not press a button too.
    m_browse->setAutoDefault(false);
    m_node->setObjectName(QStringLiteral("E_Node"));
    m_node->setRange(1, 127);
    m_start->setObjectName(QStringLiteral("E_Start"));
    m_start->setRange(0, 65535);
    m_wordOrder->setObjectName(QStringLiteral("CB_WordOrder"));
    m_wordOrder->addItems({strings.text(HighFirstEntry), strings.text(LowFirstEntry)});
    m_filter->setObjectName(QStringLiteral("E_Filter"));
    m_filter->setClearButtonEnabled(true);
    m_tree->setObjectName(QStringLiteral("TV_Objects"));
    m_add->setObjectName(QStringLiteral("Btn_AddRows"));
    m_add->setText(strings.text(AddRowsEntry));
    m_add->setAutoDefault(false);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    m_cancel->setText(strings.text(table.description().buttonEntry(1)));
    m_cancel->setAutoDefault(false);

    // The PDO tables show their own headers for the COB-ID and the dimension.
    QStringList headers;
    for (int column = IndexColumn; column < ReasonColumn; ++column)
        headers.append(strings.text(FirstHeaderEntry + column));
    if (&table.description() != &clientSdoTable()) {
        headers[TypeColumn] = strings.text(table.description().headerEntry(1));
        headers[AccessColumn] = strings.text(table.description().headerEntry(2));
    }
    headers.append(QString());
    m_tree->setHeaderLabels(headers);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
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
    startRow->addStretch();
    form->addRow(strings.text(StartEntry), startRow);
    form->addRow(strings.text(FilterEntry), m_filter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(m_file, &QLineEdit::returnPressed, this, &EdsImportDialog::loadFile);
    connect(m_browse, &QPushButton::clicked, this, &EdsImportDialog::browse);
    // The COB-IDs follow the node ID; the objects and their check marks do not.
    connect(m_node, &QSpinBox::valueChanged, this, [this] {
        if (&m_table.description() != &clientSdoTable())
            fillTree();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &EdsImportDialog::applyFilter);
    connect(m_add, &QPushButton::clicked, this, &EdsImportDialog::addRows);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

EdsImportDialog::~EdsImportDialog() = default;

void EdsImportDialog::attachTo(AccessTableDialog &dialog, const StringTable &strings, Prompter &prompter,
                               const ActiveConfiguration &configuration)
{
    QPushButton *button = dialog.addButton(QStringLiteral("Btn_ImportEds"), ButtonEntry);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &strings, &prompter, &configuration] {
        // A register that a file claims is not given out again; a file that cannot be
        // read would hide its claims.
        const ProjectFileSet files = ProjectFileSet::loadAll(configuration);
        if (!files.reportUnreadable(prompter))
            return;
        dialog.editThroughTable([&] {
            EdsImportDialog import(dialog.table(), RegisterClaims::read(files).claims(), strings, prompter, &dialog);
            return import.exec() == QDialog::Accepted ? import.firstAddedRow() : 0;
        });
    });
}

void EdsImportDialog::browse()
{
    const QString path = QFileDialog::getOpenFileName(this, m_strings.text(CaptionEntry), m_file->text(),
                                                      m_strings.text(EdsFileFilterEntry));
    if (path.isEmpty())
        return;
    m_file->setText(path);
    loadFile();
}

void EdsImportDialog::loadFile()
{
    EdsFile eds = EdsFile::read(m_file->text());
    if (eds.status() != EdsFile::Status::Read) {
        m_prompter.error(eds.error());
        return;
    }
    m_eds = std::move(eds);
    if (m_eds.commissionedNodeId()) {
        const QSignalBlocker quiet(m_node);
        m_node->setValue(*m_eds.commissionedNodeId());
    }
    fillTree();
}

void EdsImportDialog::fillTree()
{
    m_tree->clear();
    if (&m_table.description() == &clientSdoTable())
        fillObjects();
    else
        fillPdos();
    applyFilter();
    m_tree->resizeColumnToContents(NameColumn);
}

QTreeWidgetItem *EdsImportDialog::entryItem(const EdsEntry &entry, QTreeWidgetItem *parent)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(IndexColumn, hexText(entry.index, 4));
    item->setText(SubIndexColumn, QString::number(entry.subIndex));
    item->setText(NameColumn, entry.name);
    item->setText(TypeColumn, EdsDataType::name(entry.dataType));
    item->setText(AccessColumn, entry.accessType);
    item->setText(MappingColumn, entry.pdoMappable ? QStringLiteral("1") : QStringLiteral("0"));
    return item;
}

void EdsImportDialog::fillObjects()
{
    const QList<EdsObject> &objects = m_eds.objects();
    QList<QTreeWidgetItem *> items;
    for (qsizetype position = 0; position < objects.size(); ++position) {
        const EdsObject &object = objects.at(position);
        const auto add = [&](const EdsEntry &entry, int subPosition, QTreeWidgetItem *parent) {
            QTreeWidgetItem *item = entryItem(entry, parent);
            const TableText refusal = EdsImport::objectRefusal(entry);
            item->setText(ReasonColumn, refusal.toString(m_strings));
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
        auto *parent = new QTreeWidgetItem(QStringList {hexText(object.index, 4), QString(), object.entry.name});
        for (qsizetype sub = 0; sub < object.subs().size(); ++sub)
            add(object.subs().at(sub), int(sub), parent);
        items.append(parent);
    }
    m_tree->addTopLevelItems(items);
}

void EdsImportDialog::fillPdos()
{
    const auto direction = &m_table.description() == &receivePdoTable() ? EdsPdo::Direction::DeviceTransmit
                                                                        : EdsPdo::Direction::DeviceReceive;
    m_pdos = EdsPdo::list(m_eds, direction, m_node->value());
    for (qsizetype position = 0; position < m_pdos.size(); ++position) {
        const EdsPdo &pdo = m_pdos.at(position);
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(IndexColumn, hexText(pdo.communicationIndex, 4));
        item->setText(NameColumn, pdo.name);
        item->setText(TypeColumn, pdo.cobId < 0 ? pdo.cobIdText : hexText(pdo.cobId, 3));
        item->setText(AccessColumn, QString::number(pdo.dimension()));
        if (pdo.canBeChosen) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(IndexColumn, pdo.chosenByDefault() ? Qt::Checked : Qt::Unchecked);
            item->setData(IndexColumn, PositionRole, int(position));
            if (!pdo.valid)
                item->setText(ReasonColumn, m_strings.text(NotValidEntry));
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setText(ReasonColumn, pdo.refusal.toString(m_strings));
            item->setForeground(NameColumn, palette().brush(QPalette::Disabled, QPalette::Text));
        }
        for (const EdsPdo::MappedObject &mapped : pdo.mapped) {
            const EdsEntry *entry = m_eds.entry(mapped.index, mapped.subIndex);
            QTreeWidgetItem *child = entry ? entryItem(*entry, item) : new QTreeWidgetItem(item);
            child->setText(IndexColumn, hexText(mapped.index, 4));
            child->setText(SubIndexColumn, QString::number(mapped.subIndex));
            // These columns hold the PDO's COB-ID and dimension.
            child->setText(TypeColumn, QString());
            child->setText(AccessColumn, QString());
        }
    }
}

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
        item->setExpanded(!filter.isEmpty() && childMatches);
    }
}

void EdsImportDialog::addRows()
{
    RegisterAllocator registers(m_claims, m_start->value());
    registers.claimRowsOf(m_table);
    const EdsWordOrder wordOrder = m_wordOrder->currentIndex() == 1 ? EdsWordOrder::LowFirst : EdsWordOrder::HighFirst;
    EdsImportResult result;
    // Checked items in the tree's order; hidden ones count too.
    if (&m_table.description() == &clientSdoTable()) {
        QList<const EdsEntry *> entries;
        for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Checked); *it; ++it) {
            const EdsObject &object = m_eds.objects().at((*it)->data(IndexColumn, PositionRole).toInt());
            const int sub = (*it)->data(IndexColumn, SubPositionRole).toInt();
            entries.append(sub < 0 ? &object.entry : &object.subs().at(sub));
        }
        result = EdsImport::addObjects(m_table, entries, m_node->value(), wordOrder, registers);
    } else {
        QList<EdsPdo> pdos;
        for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::Checked); *it; ++it)
            pdos.append(m_pdos.at((*it)->data(IndexColumn, PositionRole).toInt()));
        result = EdsImport::addPdos(m_table, pdos, wordOrder, registers, false);
    }
    if (!result.added()) {
        m_prompter.error(result.refusal(m_table).toString(m_strings));
        return;
    }
    if (!result.notes.isEmpty()) {
        QStringList notes;
        for (const TableText &note : result.notes)
            notes.append(note.toString(m_strings));
        m_prompter.information(notes.join(u'\n'));
    }
    m_firstAddedRow = result.rowCount > 0 ? result.firstRow : 0;
    accept();
}

} // namespace Tessaly::Ui
