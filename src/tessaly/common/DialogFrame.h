#pragma once

class QDialog;
class QWidget;

namespace Tessaly::Ui {

// Stacks a dialog the way every configurator dialog looks: the title panel at the
// top, the body taking all the room in between, the button panel at the bottom.
void stackDialog(QDialog *dialog, QWidget *titlePanel, QWidget *body, QWidget *buttonPanel);

} // namespace Tessaly::Ui
