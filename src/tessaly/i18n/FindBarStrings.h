#pragma once

#include "tessaly/common/FindBarTexts.h"

namespace Tessaly {

class StringTable;

// The find bar's texts from the string table, entries 1785 to 1795.
FindBarTexts findBarTexts(const StringTable &strings);

} // namespace Tessaly
