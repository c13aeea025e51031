#pragma once

#include <QWidget>

class QGridLayout;
class QToolButton;

namespace Tessaly::Ui {

// A titled block of rows that folds away under its header, as the settings windows
// stack their groups of controls. The rows go into grid(); hidden rows take no room.
class CollapsibleSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollapsibleSection)

public:
    explicit CollapsibleSection(const QString &title, QWidget *parent = nullptr);

    QGridLayout *grid() const { return m_grid; }
    QString title() const;
    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QGridLayout *m_grid;
};

} // namespace Tessaly::Ui
