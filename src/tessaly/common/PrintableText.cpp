#include "tessaly/common/PrintableText.h"

namespace Tessaly {

QString printableText(QStringView text)
{
    QString printable;
    printable.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // A pair of surrogates is one character, taken whole; either half alone is
        // no character at all.
        const bool pair = unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, text[i + 1]) : unit.unicode();
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            printable += u' ';
            break;
        default:
            printable += text.mid(i, pair ? 2 : 1);
        }
        if (pair)
            ++i;
    }
    return printable;
}

} // namespace Tessaly
