/*
 * Answers Qt's requests for a few file type names by looking up context and source text in a fixed
 * list and returning the matching string-table entry.
 */
#include "tessaly/i18n/QtTextGaps.h"

#include "tessaly/i18n/StringTable.h"

#include <cstring>

namespace Tessaly {

namespace {

struct QtText
{
    const char *context;
    const char *source;
    int entry;
};

// The file types Qt's file dialogs show, as Qt 6 names them.
constexpr QtText QtTexts[] = {
    {"QAbstractFileIconProvider", "Folder", 1864},   {"QAbstractFileIconProvider", "File", 1865},
    {"QAbstractFileIconProvider", "%1 File", 1866},  {"QAbstractFileIconProvider", "Drive", 1867},
    {"QAbstractFileIconProvider", "Shortcut", 1868}, {"QAbstractFileIconProvider", "Unknown", 1869},
};

} // namespace

// Only a reference is kept, so the table must outlive this translator.
QtTextGaps::QtTextGaps(const StringTable &strings, QObject *parent)
    : QTranslator(parent)
    , m_strings(strings)
{
}

QString QtTextGaps::translate(const char *context, const char *sourceText, const char *, int) const
{
    // strcmp must not be given a null pointer.
    if (!context || !sourceText)
        return {};
    for (const QtText &text : QtTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return m_strings.text(text.entry);
    }
    // A null string tells Qt that there is no translation here.
    return {};
}

} // namespace Tessaly
