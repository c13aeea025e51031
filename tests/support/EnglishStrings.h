#pragma once

#include "tessaly/i18n/StringTable.h"

// The English texts, as the dialogs show them by default and the command line prints them.
inline const Tessaly::StringTable &englishStrings()
{
    static const Tessaly::StringTable strings = [] {
        Tessaly::StringTable table;
        table.buildDefaultTable();
        return table;
    }();
    return strings;
}
