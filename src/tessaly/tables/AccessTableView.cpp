#include "tessaly/tables/AccessTableView.h"

#include "tessaly/common/ProgramSettings.h"
#include "tessaly/tables/AccessTableDelegate.h"
#include "tessaly/tables/AccessTableItemModel.h"
#include "tessaly/tables/TabSeparatedText.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>

#include <algorithm>

namespace Tessaly::Ui {

namespace {

constexpr int RowHeight = 22;
constexpr int RowNumberWidth = 40;

} // namespace

AccessTableView::AccessTableView(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("ASG"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setItemDelegate(new AccessTableDelegate(this));

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(RowHeight);
    rows->setDefaultSectionSize(RowHeight);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setFixedWidth(RowNumberWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The header row is as high as every other row.
    horizontalHeader()->setFixedHeight(RowHeight);
    // A double click on a column border fits the column only when the user asked for it.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, &AccessTableView::autoSizeColumn);

    // The corner above the row numbers carries column 0's header, which the corner
    // button does not draw by itself.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
}

void AccessTableView::setTableModel(AccessTableItemModel *model)
{
    m_model = model;
    setModel(model);
}

void AccessTableView::setCornerText(const QString &text)
{
    m_cornerText = text;
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->update();
}

bool AccessTableView::eventFilter(QObject *watched, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(watched);
    if (corner && corner->parent() == this && event->type() == QEvent::Paint) {
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.state = QStyle::State_None;
        if (corner->isEnabled())
            option.state |= QStyle::State_Enabled;
        if (corner->isDown())
            option.state |= QStyle::State_Sunken;
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = m_cornerText;
        option.textAlignment = Qt::AlignCenter;
        QStylePainter painter(corner);
        painter.drawControl(QStyle::CE_Header, option);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

QList<int> AccessTableView::visibleColumns() const
{
    QList<int> columns;
    if (!m_model)
        return columns;
    // In the order the user sees them.
    for (int visual = 0; visual < m_model->columnCount(); ++visual) {
        const int column = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

void AccessTableView::finishEditing()
{
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void AccessTableView::copySelection()
{
    if (!m_model)
        return;
    QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty() && currentIndex().isValid())
        selected.append(currentIndex());
    if (selected.isEmpty())
        return;
    int top = m_model->rowCount();
    int bottom = -1;
    int left = m_model->columnCount();
    int right = -1;
    for (const QModelIndex &cell : std::as_const(selected)) {
        const int visual = horizontalHeader()->visualIndex(cell.column());
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, visual);
        right = std::max(right, visual);
    }
    QList<int> columns;
    for (int column : visibleColumns()) {
        const int visual = horizontalHeader()->visualIndex(column);
        if (visual >= left && visual <= right)
            columns.append(column);
    }
    QGuiApplication::clipboard()->setText(toTabSeparated(m_model->cells(top, bottom, columns)));
}

void AccessTableView::cutSelection()
{
    copySelection();
    clearSelectedCells();
}

void AccessTableView::pasteClipboard()
{
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid())
        return;
    const QList<QStringList> block = parseTabSeparated(QGuiApplication::clipboard()->text());
    if (block.isEmpty())
        return;

    const QModelIndexList selected = selectedIndexes();
    // One value onto a range fills every selected cell, as spreadsheets do.
    if (block.size() == 1 && block.constFirst().size() == 1 && selected.size() > 1) {
        m_model->fillCells(selected, block.constFirst().constFirst());
        return;
    }

    // The block goes to the top left cell of the selection and the visible columns
    // from there rightwards; whatever lies beyond the grid is dropped.
    int row = current.row();
    int column = current.column();
    for (const QModelIndex &cell : selected) {
        row = std::min(row, cell.row());
        if (horizontalHeader()->visualIndex(cell.column()) < horizontalHeader()->visualIndex(column))
            column = cell.column();
    }
    QList<int> columns = visibleColumns();
    columns.erase(columns.begin(), std::find(columns.begin(), columns.end(), column));
    const int rowsWritten = m_model->paste(row, columns, block);
    if (rowsWritten == 0 || columns.isEmpty())
        return;
    if (rowsWritten < block.size())
        Q_EMIT pasteRowsLeftOut(int(block.size()) - rowsWritten);

    qsizetype width = 0;
    for (const QStringList &line : block)
        width = std::max(width, line.size());
    const int lastColumn = columns.at(std::min(width, columns.size()) - 1);
    selectionModel()->select(
        QItemSelection(m_model->index(row, column), m_model->index(row + rowsWritten - 1, lastColumn)),
        QItemSelectionModel::ClearAndSelect);
}

void AccessTableView::clearSelectedCells()
{
    if (m_model)
        m_model->fillCells(selectedIndexes(), QString());
}

void AccessTableView::moveCurrent(int rowStep)
{
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid())
        return;
    const int row = std::clamp(current.row() + rowStep, 0, m_model->rowCount() - 1);
    selectionModel()->setCurrentIndex(m_model->index(row, current.column()), QItemSelectionModel::ClearAndSelect);
}

// Enter moves down, or along the row as Tab does when the user chose "Jump into next
// field" (from the last field to the first of the next row).
void AccessTableView::moveAfterEnter(int rowStep)
{
    if (!m_options || !m_options->enable_jump_field_tables) {
        moveCurrent(rowStep);
        return;
    }
    moveAlongRow(rowStep < 0 ? MovePrevious : MoveNext);
}

// As Tab moves: to the next visible field, after the last to the next row.
void AccessTableView::moveAlongRow(CursorAction action)
{
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

void AccessTableView::autoSizeColumn(int column)
{
    if (m_options && m_options->Double_Click_Auto_Size)
        resizeColumnToContents(column);
}

void AccessTableView::keyPressEvent(QKeyEvent *event)
{
    if (state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            copySelection();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            cutSelection();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteClipboard();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            clearSelectedCells();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Taken here: it must neither press the dialog's default button nor be lost.
            moveAfterEnter(event->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void AccessTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter and Tab leave the cell for the next one without opening it, so typing there
    // replaces its text as in a spreadsheet.
    switch (hint) {
    case QAbstractItemDelegate::SubmitModelCache:
        QTableView::closeEditor(editor, hint);
        moveAfterEnter(1);
        return;
    case QAbstractItemDelegate::EditNextItem:
    case QAbstractItemDelegate::EditPreviousItem: {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveAlongRow(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious);
        return;
    }
    default:
        QTableView::closeEditor(editor, hint);
        return;
    }
}

} // namespace Tessaly::Ui
