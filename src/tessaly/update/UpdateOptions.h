#pragma once

#include "tessaly/update/UpdateChoice.h"

#include <QString>
#include <QStringList>

namespace Tessaly {

// The four operation codes of the serial updater, in the order firmware write,
// firmware read-back, configuration write, configuration read-back ("FW", "FR",
// "PW", "PR", or "NO" to skip one). No codes at all when no option is chosen.
QStringList updateOptionCodes(const UpdateChoice &choice);

// Update_Options: the same codes as one text, each followed by a blank.
QString Update_Options(const UpdateChoice &choice);

} // namespace Tessaly
