#pragma once

#include <QStringView>

namespace Tessaly {

// Removes every leading and trailing character up to the blank (blanks, tabs and
// other control characters), the way language files and server answers are read.
QStringView trimControl(QStringView text);

} // namespace Tessaly
