#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace Tessaly::Ui {

// A widget of a dialog under its object name, the name its form gave it, by which
// the tests find it.
template<typename Widget> Widget *namedWidget(const QString &name, QWidget *parent)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// A push button that Enter does not press: in the dialogs Enter belongs to a field
// or to the grid (where it moves to the next row), never to a button by itself.
QPushButton *namedButton(const QString &name, QWidget *parent);

} // namespace Tessaly::Ui
