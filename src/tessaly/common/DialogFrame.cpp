/*
 * Sets three panels edge to edge in one column; the layout makes the dialog their parent.
 */
#include "tessaly/common/DialogFrame.h"

#include <QDialog>
#include <QVBoxLayout>

namespace Tessaly::Ui {

void stackDialog(QDialog *dialog, QWidget *titlePanel, QWidget *body, QWidget *buttonPanel)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titlePanel);
    // Stretch 1 against 0 gives the body spare height.
    layout->addWidget(body, 1);
    layout->addWidget(buttonPanel);
}

} // namespace Tessaly::Ui
