/*
 * Puts a question made of three string-table entries to the prompter, the discarding choice before
 * the keeping one, and returns its answer unchanged.
 */
#include "tessaly/i18n/DiscardQuestion.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/i18n/StringTable.h"

namespace Tessaly {

namespace {

constexpr int QuestionEntry = 1629;
constexpr int DiscardEntry = 1630;
constexpr int KeepEditingEntry = 1631;

} // namespace

bool askToDiscardEdits(Prompter &prompter, const StringTable &strings)
{
    return prompter.choose(strings.text(QuestionEntry), strings.text(DiscardEntry), strings.text(KeepEditingEntry));
}

} // namespace Tessaly
