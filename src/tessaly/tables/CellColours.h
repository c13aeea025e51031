#pragma once

#include <QtGlobal>

namespace Tessaly::CellColours {

// The background colours of the table columns, as 0xRRGGBB, shared by the five
// access tables so that a colour means the same in each.
constexpr quint32 Blue = 0xE0FAFE;
constexpr quint32 Yellow = 0xFFFFA8;
constexpr quint32 Green = 0xA8FFA8;
constexpr quint32 Pink = 0xFCD6F4;
constexpr quint32 White = 0xFFFFFF;

} // namespace Tessaly::CellColours
