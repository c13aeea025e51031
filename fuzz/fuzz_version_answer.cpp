// The version service's answer: what the check compares and what it hands on to be
// printed, for any body, as UTF-8 (as it arrives) and as UTF-16.
#include "tessaly/options/VersionCheck.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString utf16(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    for (const QString &answer : {utf8, utf16}) {
        const bool newer = Tessaly::VersionCheck::namesNewerVersion(answer);
        const QString version = Tessaly::VersionCheck::versionText(answer);
        // A newer version was read from five characters, and those are what is shown.
        if (version.size() > 5 || (newer && version.isEmpty()))
            std::abort();
        // Nothing shown can move the cursor, break the line or turn the text around,
        // and every surrogate is half of a whole character.
        for (qsizetype i = 0; i < version.size(); ++i) {
            const QChar unit = version.at(i);
            char32_t c = unit.unicode();
            if (unit.isHighSurrogate() && i + 1 < version.size() && version.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(unit, version.at(++i));
            else if (unit.isSurrogate())
                std::abort();
            switch (QChar::category(c)) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                std::abort();
            default:
                break;
            }
        }
    }
    return 0;
}
