/*
 * Fills the find bar's texts from consecutive entries of the string table, so the bar itself needs
 * no knowledge of entry numbers.
 */
#include "tessaly/i18n/FindBarStrings.h"

#include "tessaly/i18n/StringTable.h"

namespace Tessaly {

namespace {

// These numbers are the places language files address, so changing one shows another entry's text
// in every language.
constexpr int LabelEntry = 1785;
constexpr int PreviousEntry = 1786;
constexpr int NextEntry = 1787;
constexpr int CloseEntry = 1788;
constexpr int PreviousTipEntry = 1789;
constexpr int NextTipEntry = 1790;
constexpr int CloseTipEntry = 1791;
constexpr int NotFoundEntry = 1792;
constexpr int WrappedToTopEntry = 1793;
constexpr int WrappedToBottomEntry = 1794;
constexpr int TextTipEntry = 1795;

} // namespace

FindBarTexts findBarTexts(const StringTable &strings)
{
    // The texts are fetched anew on each call; after a change of language the caller has to call
    // again and hand them to the bar.
    FindBarTexts texts;
    texts.label = strings.text(LabelEntry);
    texts.previous = strings.text(PreviousEntry);
    texts.next = strings.text(NextEntry);
    texts.close = strings.text(CloseEntry);
    texts.previousTip = strings.text(PreviousTipEntry);
    texts.nextTip = strings.text(NextTipEntry);
    texts.closeTip = strings.text(CloseTipEntry);
    texts.textTip = strings.text(TextTipEntry);
    texts.notFound = strings.text(NotFoundEntry);
    texts.wrappedToTop = strings.text(WrappedToTopEntry);
    texts.wrappedToBottom = strings.text(WrappedToBottomEntry);
    return texts;
}

} // namespace Tessaly
