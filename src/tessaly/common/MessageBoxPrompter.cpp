/*
 * Shows each message in a modal box and waits for the answer before returning. The calls share two
 * lookups made anew each time: parentWidget picks the window to sit on, and title takes the
 * heading from the supplied function or falls back to English.
 */
#include "tessaly/common/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Tessaly::Ui {

MessageBoxPrompter::MessageBoxPrompter(QWidget *parent)
    : m_parent(parent)
{
}

QWidget *MessageBoxPrompter::parentWidget() const
{
    // A dialog already open must be the parent, or the box could appear behind it while blocking
    // it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_parent;
}

QString MessageBoxPrompter::title(Kind kind) const
{
    if (m_titles)
        return m_titles(kind);
    switch (kind) {
    case Kind::Error:
        return QStringLiteral("Error");
    case Kind::Confirm:
        return QStringLiteral("Confirm");
    case Kind::Information:
        return QStringLiteral("Information");
    case Kind::Warning:
        // Leaves the switch for the last return, which also covers a value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("Warning");
}

void MessageBoxPrompter::error(const QString &text)
{
    QMessageBox::critical(parentWidget(), title(Kind::Error), text);
}

void MessageBoxPrompter::information(const QString &text)
{
    QMessageBox::information(parentWidget(), title(Kind::Information), text);
}

void MessageBoxPrompter::warning(const QString &text)
{
    QMessageBox::warning(parentWidget(), title(Kind::Warning), text);
}

bool MessageBoxPrompter::confirm(const QString &text)
{
    // No is the default, so a stray Enter does not confirm; only Yes gives true.
    return QMessageBox::question(parentWidget(), title(Kind::Confirm), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

bool MessageBoxPrompter::choose(const QString &text, const QString &first, const QString &second)
{
    QMessageBox box(QMessageBox::Question, title(Kind::Confirm), text, QMessageBox::NoButton, parentWidget());
    QPushButton *firstButton = box.addButton(first, QMessageBox::AcceptRole);
    // Enter and Escape both keep what is there: the first answer takes a click.
    QPushButton *secondButton = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(secondButton);
    box.setEscapeButton(secondButton);
    box.exec();
    // Closing the box by its frame counts as the escape button, so it returns false like the
    // second answer.
    return box.clickedButton() == firstButton;
}

} // namespace Tessaly::Ui
