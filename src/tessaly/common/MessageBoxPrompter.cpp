#include "tessaly/common/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>

namespace Tessaly::Ui {

namespace {

// Each kind of box carries its usual title. No language file has entries for them,
// so they stay in English.
const QString ErrorTitle = QStringLiteral("Error");
const QString InformationTitle = QStringLiteral("Information");
const QString WarningTitle = QStringLiteral("Warning");
const QString ConfirmTitle = QStringLiteral("Confirm");

} // namespace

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
    QMessageBox::critical(parentWidget(), ErrorTitle, text);
}

void MessageBoxPrompter::information(const QString &text)
{
    QMessageBox::information(parentWidget(), InformationTitle, text);
}

void MessageBoxPrompter::warning(const QString &text)
{
    QMessageBox::warning(parentWidget(), WarningTitle, text);
}

bool MessageBoxPrompter::confirm(const QString &text)
{
    return QMessageBox::question(parentWidget(), ConfirmTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace Tessaly::Ui
