#pragma once

#include "tessaly/i18n/TableText.h"

#include <QString>

namespace Tessaly {

// Where in the project a finding or a register claim sits, as the findings, the
// report and the register map name it: "sdo.xml row 3", or the file alone where no
// row applies (row 0, a setting).
TableText rowPlace(const QString &file, int row);

} // namespace Tessaly
