#include "tessaly/mapping/TabStopDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>

namespace Tessaly::Ui {

namespace {

constexpr int TabStopDialogUnits = 42;
// The text is drawn this far right of where the style puts it.
constexpr int TextIndent = 2;

qreal tabStopDistance(const QFontMetrics &metrics)
{
    return TabStopDialogUnits * metrics.averageCharWidth() / 4.0;
}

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
    item.text.clear();
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTabStopDistance(tabStopDistance(item.fontMetrics));
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(
        QPalette::Normal, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect).adjusted(TextIndent, 0, 0, 0), text, textOption);
    painter->restore();
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, item.widget) + 1;
    const int drawn
        = item.fontMetrics
              .size(Qt::TextSingleLine | Qt::TextExpandTabs, item.text, qRound(tabStopDistance(item.fontMetrics)))
              .width();
    size.setWidth(drawn + TextIndent + 2 * margin);
    return size;
}

} // namespace Tessaly::Ui
