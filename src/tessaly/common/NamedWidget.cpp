/*
 * Builds push buttons through namedWidget, then turns off the auto-default that QDialog parents
 * give them.
 */
#include "tessaly/common/NamedWidget.h"

#include <QPushButton>

namespace Tessaly::Ui {

QPushButton *namedButton(const QString &name, QWidget *parent)
{
    auto *button = namedWidget<QPushButton>(name, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace Tessaly::Ui
