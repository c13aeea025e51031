// ParseIntegerText on any text, as UTF-8 and as UTF-16.
#include "tessaly/common/ParseIntegerText.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString utf16(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    for (const QString &text : {utf8, utf16}) {
        const int first = Tessaly::ParseIntegerText(text, 0);
        const int second = Tessaly::ParseIntegerText(text, 1);
        // A text either parses, whatever the default, or gives the default.
        if (first != second && (first != 0 || second != 1))
            std::abort();
    }
    return 0;
}
