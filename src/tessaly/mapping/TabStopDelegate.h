#pragma once

#include <QStyledItemDelegate>

namespace Tessaly::Ui {

// Draws list items whose tab characters line up in columns, a tab stop every 42
// dialog units (42 quarters of the font's average character width), so the frame
// list reads as a table under its header label.
class TabStopDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabStopDelegate)

public:
    explicit TabStopDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As wide as the text is drawn, at these tab stops: the list and its column take
    // their width from it.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace Tessaly::Ui
