// Compiled only to show that the Qt module guard stops it.
#include <QString>
#include <QtWidgets/QWidget>
