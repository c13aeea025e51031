/*
 * Draws and edits the cells of an access table according to the editor kind that each cell's
 * column describes. Pick lists go through a combo box: createEditor builds it, setEditorData
 * selects the cell's text in it and setModelData writes the choice back. Check box cells get no
 * editor widget; paint draws the box and editorEvent writes the toggled value straight to the
 * model. Everything else falls through to QStyledItemDelegate.
 */
#include "tessaly/tables/AccessTableDelegate.h"

#include "tessaly/tables/AccessTableItemModel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Tessaly::Ui {

namespace {

// Gives null for an invalid index or one from another model class, a proxy included, since the
// cast then fails. Callers treat null as an ordinary text cell.
const AccessColumn *describedColumn(const QModelIndex &index)
{
    const auto *model = qobject_cast<const AccessTableItemModel *>(index.model());
    return model ? &model->column(index.column()) : nullptr;
}

bool isEditor(const QModelIndex &index, CellEditor editor)
{
    const AccessColumn *column = describedColumn(index);
    return column && column->editor == editor;
}

} // namespace

AccessTableDelegate::AccessTableDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Returning null for a check box column tells the view to open no editor, so its value changes
// only through editorEvent here.
QWidget *AccessTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const AccessColumn *column = describedColumn(index);
    if (column && column->editor == CellEditor::PickList) {
        auto *list = new QComboBox(parent);
        list->addItems(column->items);
        return list;
    }
    if (column && column->editor == CellEditor::CheckBox)
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void AccessTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        // findText matches the whole text and its case. A cell whose text is not among the items
        // gives -1, which shows the list with nothing selected, and setModelData then leaves the
        // cell alone.
        list->setCurrentIndex(list->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void AccessTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        // Closing the list without choosing keeps the cell as it was.
        if (list->currentIndex() >= 0)
            model->setData(index, list->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// Shared by paint and editorEvent, so the box drawn and the area that takes clicks stay the same.
// A 13 by 13 indicator in a 60 by 24 cell at (100, 40) lands at (124, 46).
QRect AccessTableDelegate::checkBoxRect(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton button;
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &button, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
}

void AccessTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isEditor(index, CellEditor::CheckBox)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The item panel without its own indicator, then the box in the middle of the cell.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    QStyleOptionButton box;
    box.rect = checkBoxRect(option);
    // Any check state other than Checked is drawn as a cleared box.
    box.state = QStyle::State_Enabled
        | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, cell.widget);
}

bool AccessTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!isEditor(index, CellEditor::CheckBox))
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release toggles, not the press, and only when it falls on the box itself; a click
        // elsewhere in the cell just selects it.
        toggle = mouse->button() == Qt::LeftButton && checkBoxRect(option).contains(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Taken here so that it never reaches the view as an edit request; the
        // release that follows toggles as any click does.
        return checkBoxRect(option).contains(static_cast<QMouseEvent *>(event)->position().toPoint());
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    // Checked becomes "N" and any other state becomes "Y", so toggling never brings back an empty
    // cell.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? QStringLiteral("N") : QStringLiteral("Y"), Qt::EditRole);
}

} // namespace Tessaly::Ui
