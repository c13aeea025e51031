#pragma once

#include <QStyledItemDelegate>

namespace Tessaly::Ui {

// The editor of each cell as its column describes it: a line edit for free text, a
// drop-down list without typing for a pick list, and a centred check box that a click
// on the box or the space key toggles between "Y" and "N".
class AccessTableDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessTableDelegate)

public:
    explicit AccessTableDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    static QRect checkBoxRect(const QStyleOptionViewItem &option);
};

} // namespace Tessaly::Ui
