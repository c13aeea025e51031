#pragma once

namespace Tessaly {

class Prompter;
class StringTable;

// What an editor asks when Escape would drop its edits: Discard or Keep editing.
// True when the user chose to discard them.
bool askToDiscardEdits(Prompter &prompter, const StringTable &strings);

} // namespace Tessaly
