// A language file from LANGUAGE as the configurator loads it: read within its
// limits, decoded by every path (byte-order marks, Windows-1252) and applied line
// by line over the built-in table.
#include "FuzzFolder.h"
#include "tessaly/i18n/StringTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    folder.put(QStringLiteral("Fuzzed.lng"), QByteArrayView(data, qsizetype(size)));

    Tessaly::StringTable table;
    QString language = QStringLiteral("Fuzzed");
    table.loadLanguage(folder.path(), language);
    if (table.size() != Tessaly::StringTable::EntryCount || language != u"Fuzzed")
        std::abort();
    return 0;
}
