#include "tessaly/tables/AccessTableDialog.h"

#include "tessaly/common/DialogFrame.h"
#include "tessaly/common/FindBar.h"
#include "tessaly/common/NamedWidget.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/TextSearch.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/common/UndoKeys.h"
#include "tessaly/common/WindowPlacement.h"
#include "tessaly/i18n/DiscardQuestion.h"
#include "tessaly/i18n/FindBarStrings.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingRenumbering.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/tables/AccessTableItemModel.h"
#include "tessaly/tables/AccessTableView.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace Tessaly::Ui {

namespace {

constexpr int ClientHeight = 337;
// The messages of the grid, by their entries in the string table.
constexpr int RowsLeftOutEntry = 1638;
constexpr int MappingLeftUnchangedEntry = 1639;
constexpr int OneMappingGoesEntry = 1627;
constexpr int MappingsGoEntry = 1628;
constexpr int OnePastedRowLeftOutEntry = 1636;
constexpr int PastedRowsLeftOutEntry = 1637;
constexpr int TableFullEntry = 1800;

QPushButton *makeButton(const QString &name, QWidget *parent)
{
    QPushButton *button = namedButton(name, parent);
    // As wide as its text needs in the language in use, and never narrower than the rest.
    button->setFixedHeight(28);
    button->setMinimumWidth(110);
    return button;
}

// The cells a view shows out of cells (given row by row, in column order), as few
// ranges as they make: neighbouring cells of a row are one range, and a range over
// the same columns as one ending on the row above grows that one. A block of rows put
// back is then one rectangle, which the view paints without going through a range
// per row.
QItemSelection shownRectangles(const QModelIndexList &cells, const QTableView &view)
{
    using Columns = std::pair<int, int>;
    QItemSelection rectangles;
    QHash<Columns, qsizetype> endingAbove; // the ranges that reach the row above
    QHash<Columns, qsizetype> endingHere;
    int row = -1;
    const auto addRun = [&](const QModelIndex &left, const QModelIndex &right) {
        const Columns columns {left.column(), right.column()};
        const auto above = endingAbove.constFind(columns);
        if (above != endingAbove.cend()) {
            QItemSelectionRange &range = rectangles[*above];
            range = QItemSelectionRange(range.topLeft(), right);
            endingHere.insert(columns, *above);
        } else {
            endingHere.insert(columns, rectangles.size());
            rectangles.append(QItemSelectionRange(left, right));
        }
    };
    QModelIndex runStart;
    QModelIndex runEnd;
    for (const QModelIndex &cell : cells) {
        if (view.isColumnHidden(cell.column()))
            continue;
        if (runStart.isValid() && cell.row() == runEnd.row() && cell.column() == runEnd.column() + 1) {
            runEnd = cell;
            continue;
        }
        if (runStart.isValid())
            addRun(runStart, runEnd);
        if (cell.row() != row) {
            endingAbove = cell.row() == row + 1 ? std::exchange(endingHere, {}) : QHash<Columns, qsizetype>();
            endingHere.clear();
            row = cell.row();
        }
        runStart = cell;
        runEnd = cell;
    }
    if (runStart.isValid())
        addRun(runStart, runEnd);
    return rectangles;
}

} // namespace

AccessTableDialog::AccessTableDialog(const AccessTableDescription &description, const StringTable &strings,
                                     Prompter &prompter, const ActiveConfiguration &configuration, QWidget *parent)
    : QDialog(parent)
    , m_table(description)
    , m_shownGrid(m_table.grid())
    , m_strings(strings)
    , m_prompter(prompter)
    , m_configuration(configuration)
    , m_title(new TitlePanel(this))
    , m_model(new AccessTableItemModel(m_table, this))
    , m_view(new AccessTableView(this))
    , m_findBar(new FindBar(this))
{
    setSizeGripEnabled(true);
    m_view->setTableModel(m_model);

    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("P_Button"));
    m_ok = makeButton(QStringLiteral("Btn_OK"), buttons);
    m_cancel = makeButton(QStringLiteral("Btn_Cancel"), buttons);
    m_deleteRow = makeButton(QStringLiteral("Btn_DelRow"), buttons);
    m_insertRow = makeButton(QStringLiteral("Btn_InsRow"), buttons);
    m_buttonLayout = new QHBoxLayout(buttons);
    m_buttonLayout->setContentsMargins(8, 6, 8, 6);
    for (QPushButton *button : {m_ok, m_cancel, m_deleteRow, m_insertRow})
        m_buttonLayout->addWidget(button);
    m_buttonLayout->addStretch();

    stackDialog(this, m_title, FindBar::stackUnder(m_view, m_findBar), buttons);

    connect(m_ok, &QPushButton::clicked, this, &AccessTableDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_deleteRow, &QPushButton::clicked, this, &AccessTableDialog::deleteRowClicked);
    connect(m_insertRow, &QPushButton::clicked, this, &AccessTableDialog::insertRowClicked);
    connect(m_view, &AccessTableView::pasteRowsLeftOut, this, &AccessTableDialog::reportPasteRowsLeftOut);
    connect(m_model, &AccessTableItemModel::cellsRestored, this, &AccessTableDialog::showRestoredCells);
    connect(m_findBar, &FindBar::findRequested, this, &AccessTableDialog::find);
    connect(m_findBar, &FindBar::barClosed, m_view, qOverload<>(&QWidget::setFocus));

    resize(description.clientWidth, ClientHeight);
    Set_Lang();
}

AccessTableDialog::~AccessTableDialog() = default;

void AccessTableDialog::Set_Lang()
{
    const AccessTableDescription &description = m_table.description();
    setWindowTitle(m_strings.text(description.captionEntry()));
    m_title->setDescription(m_strings.text(description.descriptionEntry()));
    m_ok->setText(m_strings.text(description.buttonEntry(0)));
    m_cancel->setText(m_strings.text(description.buttonEntry(1)));
    m_deleteRow->setText(m_strings.text(description.buttonEntry(2)));
    m_insertRow->setText(m_strings.text(description.buttonEntry(3)));
    for (const auto &[button, entry] : m_addedButtons)
        button->setText(m_strings.text(entry));
    m_table.setHeaders(m_strings);
    m_view->setCornerText(m_table.cell(0, 0));
    m_model->headersChanged();
    m_findBar->setTexts(findBarTexts(m_strings));
}

// The strip starts with four buttons and the stretch, a count of 5, so the first added button goes
// in at position 4, right after Insert Row, and the next one at 5.
QPushButton *AccessTableDialog::addButton(const QString &objectName, int captionEntry)
{
    QPushButton *button = makeButton(objectName, m_ok->parentWidget());
    // Before the stretch at the end.
    m_buttonLayout->insertWidget(m_buttonLayout->count() - 1, button);
    button->setText(m_strings.text(captionEntry));
    // Remembered with its entry so that Set_Lang can caption it again.
    m_addedButtons.append({button, captionEntry});
    return button;
}

// The result of edit is captured by reference and read right after recordTableEdit, which
// therefore has to run the edit before it returns. A result of 0 leaves the focus where it was.
void AccessTableDialog::editThroughTable(const std::function<int()> &edit)
{
    int firstChanged = 0;
    m_model->recordTableEdit([&] { firstChanged = edit(); });
    if (firstChanged > 0)
        focusCell(firstChanged, 1);
}

void AccessTableDialog::addMappedRows(int firstRow, const QList<QList<TMod_Reg>> &registers)
{
    for (qsizetype i = 0; i < registers.size(); ++i) {
        m_addedRegisters.append(registers.at(i));
        m_table.setRowOrigin(firstRow + int(i), m_table.fileRowsRead() + int(m_addedRegisters.size()));
    }
}

// The description holds a pointer to a member function of the configuration, called anew each
// time, so reading and saving both ask for the current path.
QString AccessTableDialog::tablePath() const
{
    return (m_configuration.*m_table.description().file)();
}

int AccessTableDialog::exec()
{
    const QString path = tablePath();
    const AccessTable::FillResult filled = m_table.fill(path, m_configuration.parGenFile());
    m_addedRegisters.clear();
    m_model->tableRefilled();
    if (!filled.error.isEmpty()) {
        m_prompter.error(filled.error);
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    if (filled.rowsLeftOut > 0) {
        const int limit = m_table.rowLimit();
        m_prompter.warning(text(RowsLeftOutEntry,
                                {QDir::toNativeSeparators(path), QString::number(limit + filled.rowsLeftOut),
                                 QString::number(limit), QString::number(filled.rowsLeftOut)}));
    }
    m_shownGrid = m_table.grid();
    layOutColumns();
    // Column 1 is shown in every table.
    m_view->setCurrentIndex(m_model->index(0, 0));
    m_view->scrollToTop();
    m_view->setFocus();
    m_findBar->reset();
    centreOnScreen(this);
    const int result = QDialog::exec();
    // The edits' history ends with the showing, however it ended.
    m_model->history()->clear();
    return result;
}

void AccessTableDialog::layOutColumns()
{
    for (int column = 1; column < m_table.columnCount(); ++column) {
        const int modelColumn = column - 1;
        m_view->setColumnHidden(modelColumn, !m_table.isColumnShown(column));
        // A column is at least as wide as its header's text in the language in use.
        m_view->setColumnWidth(
            modelColumn,
            std::max(m_table.columnWidth(column), m_view->horizontalHeader()->sectionSizeHint(modelColumn)));
    }
}

bool AccessTableDialog::Controllo_dati()
{
    const AccessTable::CheckFailure failure = m_table.firstFailure(m_strings);
    if (failure.message.isEmpty())
        return true;
    // The message comes first and the focus moves afterwards, so the keyboard ends up in the grid.
    // A failure that names no column goes to column 1.
    m_prompter.error(failure.message);
    // Straight back to the cell to mend.
    focusCell(failure.row, failure.column > 0 ? failure.column : 1);
    return false;
}

void AccessTableDialog::okClicked()
{
    m_view->finishEditing();
    if (!Controllo_dati())
        return;
    // The mapping file is read before anything is written, so that one that cannot be
    // read is known, and left as it is, however the table's save goes.
    const MappingDescription *mapping = this->mapping();
    const QString mappingPath = mapping ? (m_configuration.*mapping->mappingFile)() : QString();
    const MappingRenumbering renumbering = mapping
        ? MappingRenumbering::prepare(*mapping, mappingPath, m_table.fileRowsRead(), m_table.savedRowOrigins(),
                                      m_addedRegisters)
        : MappingRenumbering();
    QString error;
    if (!m_table.save(tablePath(), &error)) {
        m_prompter.error(error);
        return;
    }
    if (renumbering.status() == MappingRenumbering::Status::Unreadable) {
        m_prompter.warning(renumbering.error() + u'\n'
                           + text(MappingLeftUnchangedEntry, {QDir::toNativeSeparators(mappingPath)}));
    } else if (!renumbering.commit(mappingPath, &error)) {
        // The table is saved; OK again writes the mapping file once more.
        m_prompter.error(error);
        return;
    }
    accept();
}

// Gives 0 when no cell is current, which the callers take as no row, since grid rows start at 1.
int AccessTableDialog::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? AccessTableItemModel::gridRow(current.row()) : 0;
}

// Takes grid numbers, so column 1 is the first model column.
void AccessTableDialog::focusCell(int row, int column)
{
    const QModelIndex cell = m_model->index(AccessTableItemModel::modelRow(row), column - 1);
    m_view->setCurrentIndex(cell);
    m_view->scrollTo(cell);
    m_view->setFocus();
}

void AccessTableDialog::deleteRowClicked()
{
    m_view->finishEditing();
    // Kept from before the question and the deletion, so that the focus can return to the same
    // column whatever the answer.
    const QModelIndex current = m_view->currentIndex();
    const int row = currentRow();
    if (row < 1)
        return;
    // Whatever the answer, typing goes on in the grid: on the row that took the deleted
    // one's place, or on the row that stayed.
    QString question = m_strings.text(m_table.description().deleteQuestionEntry) + QString::number(row);
    // The registers mapped onto the row's frame go with it.
    if (const MappingDescription *mapping = this->mapping()) {
        // Asks by the row's place in the file, not in the grid, because the mapping file still
        // names the rows as they were read. After row 2 is deleted, the row now at 2 came from
        // file row 3, and it is that row's registers that are counted.
        const int registers = MappingRenumbering::registersOfRow(*mapping, (m_configuration.*mapping->mappingFile)(),
                                                                 m_table.fileRowsRead(), m_table.rowOrigin(row));
        if (registers == 1)
            question += m_strings.text(OneMappingGoesEntry);
        else if (registers > 1)
            question += text(MappingsGoEntry, {QString::number(registers)});
    }
    if (m_prompter.confirm(question))
        m_model->deleteRow(row);
    focusCell(row, AccessTableItemModel::gridColumn(current.column()));
}

void AccessTableDialog::insertRowClicked()
{
    m_view->finishEditing();
    const QModelIndex current = m_view->currentIndex();
    const int row = currentRow();
    if (row < 1)
        return;
    // The last row would be pushed off the table, and with it its register mappings.
    if (m_table.isFull())
        m_prompter.error(text(TableFullEntry, {QString::number(m_table.rowLimit())}));
    else
        m_model->insertRow(row);
    // Typing goes on in the empty row just made, or where it was.
    focusCell(row, AccessTableItemModel::gridColumn(current.column()));
}

// For 5 rows left out at a limit of 100 the places are filled with 5 and 100; for a single row
// only the limit is filled in.
void AccessTableDialog::reportPasteRowsLeftOut(int count)
{
    const QString limit = QString::number(m_table.rowLimit());
    m_prompter.information(count == 1 ? text(OnePastedRowLeftOutEntry, {limit})
                                      : text(PastedRowsLeftOutEntry, {QString::number(count), limit}));
}

void AccessTableDialog::find(const QString &text, bool backwards)
{
    m_view->finishEditing();
    // Only the visible columns are searched, in the view's order, so a match never lands in a
    // column the user cannot see.
    QList<int> columns;
    for (int modelColumn : m_view->visibleColumns())
        columns.append(AccessTableItemModel::gridColumn(modelColumn));
    const QModelIndex current = m_view->currentIndex();
    const AccessTable::FoundCell found = m_table.find(TextSearch(text), columns, currentRow(),
                                                      AccessTableItemModel::gridColumn(current.column()), backwards);
    // Row 0 means no match; the current cell then stays where it was.
    if (found.row == 0) {
        m_findBar->showOutcome(FindBar::Outcome::NotFound);
        return;
    }
    // The keyboard stays in the bar, for the next F3.
    const QModelIndex cell = m_model->index(AccessTableItemModel::modelRow(found.row), found.column - 1);
    m_view->setCurrentIndex(cell);
    m_view->scrollTo(cell);
    m_findBar->showOutcome(found.wrapped ? FindBar::Outcome::Wrapped : FindBar::Outcome::Found);
}

void AccessTableDialog::showRestoredCells(int firstModelRow, const QModelIndexList &cells)
{
    const QItemSelection restored = shownRectangles(cells, *m_view);
    const QModelIndex first = restored.isEmpty() ? QModelIndex() : QModelIndex(restored.constFirst().topLeft());
    if (!first.isValid()) {
        const QModelIndex current = m_view->currentIndex();
        focusCell(AccessTableItemModel::gridRow(firstModelRow),
                  AccessTableItemModel::gridColumn(std::max(current.column(), 0)));
        m_view->selectionModel()->select(m_view->currentIndex(), QItemSelectionModel::ClearAndSelect);
        return;
    }
    // Set outright: the keys of undo hold Ctrl, which would otherwise add to the
    // selection there was.
    m_view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->select(restored, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(first);
    m_view->setFocus();
}

void AccessTableDialog::keyPressEvent(QKeyEvent *event)
{
    if (applyUndoKey(event, *m_model->history()) || m_findBar->takeKey(event))
        return;
    if (event->matches(QKeySequence::Cancel) && !mayDropEdits())
        return;
    QDialog::keyPressEvent(event);
}

void AccessTableDialog::closeEvent(QCloseEvent *event)
{
    // A cell still being typed in is an edit too (Escape would end the typing first).
    m_view->finishEditing();
    if (!mayDropEdits()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool AccessTableDialog::mayDropEdits()
{
    return m_table.grid() == m_shownGrid || askToDiscardEdits(m_prompter, m_strings);
}

// The description holds a function that returns the mapping, so the pointer is tested before it is
// called.
const MappingDescription *AccessTableDialog::mapping() const
{
    return m_table.description().mapping ? &m_table.description().mapping() : nullptr;
}

// The arguments are passed on in order and have to match the places in that entry's text.
QString AccessTableDialog::text(int entry, const QStringList &arguments) const
{
    return fillPlaces(m_strings.text(entry), arguments);
}

} // namespace Tessaly::Ui
