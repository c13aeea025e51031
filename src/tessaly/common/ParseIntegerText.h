#pragma once

#include <QStringView>

namespace Tessaly {

// Reads a typed or stored number: optional leading spaces, an optional sign, then
// decimal digits or up to eight hexadecimal digits after "$", "x", "X", "0x" or "0X".
// Anything else, including a trailing blank or a decimal value outside 32 bits,
// gives defaultValue. Every check and every file reader goes through here.
int ParseIntegerText(QStringView text, int defaultValue);

} // namespace Tessaly
