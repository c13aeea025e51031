#include "tessaly/common/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>

namespace Tessaly::Ui {

MessageBoxPrompter::MessageBoxPrompter(QWidget *parent)
    : m_parent(parent)
{
}

QWidget *MessageBoxPrompter::parentWidget() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_parent;
}

void MessageBoxPrompter::error(const QString &text)
{
    QMessageBox::critical(parentWidget(), QApplication::applicationDisplayName(), text);
}

void MessageBoxPrompter::information(const QString &text)
{
    QMessageBox::information(parentWidget(), QApplication::applicationDisplayName(), text);
}

void MessageBoxPrompter::warning(const QString &text)
{
    QMessageBox::warning(parentWidget(), QApplication::applicationDisplayName(), text);
}

bool MessageBoxPrompter::confirm(const QString &text)
{
    return QMessageBox::question(parentWidget(), QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace Tessaly::Ui
