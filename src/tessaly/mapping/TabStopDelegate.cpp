/*
 * Paints a list item in two passes: the style draws everything but the text, then the text goes on
 * top as one unwrapped line with its own tab stops.
 */
#include "tessaly/mapping/TabStopDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>

namespace Tessaly::Ui {

namespace {

constexpr int TabStopDialogUnits = 42;

} // namespace

TabStopDelegate::TabStopDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void TabStopDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The text is taken out before the style draws; otherwise it would appear twice, once without
    // these tab stops.
    item.text.clear();
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    // With an average character 8 pixels wide, a stop comes every 42 * 8 / 4.0 = 84 pixels.
    textOption.setTabStopDistance(TabStopDialogUnits * item.fontMetrics.averageCharWidth() / 4.0);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        QPalette::Normal, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect).adjusted(2, 0, 0, 0), text, textOption);
    painter->restore();
}

} // namespace Tessaly::Ui
