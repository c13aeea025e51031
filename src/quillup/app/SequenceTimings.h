#pragma once

#include "quillup/link/LinkTimings.h"

namespace Quillup::Ui {

// The pauses of the automatic sequence. The defaults are the product's; tests
// shorten them.
struct SequenceTimings
{
    // Lets the worker open the port before its result is read.
    int linkStartMs = 1200;
    // Lets the protection read finish before the word is judged.
    int protectionReadMs = 1000;
    // The pause after the link is up, after each transfer and between the areas.
    int stepPauseMs = 500;
    LinkTimings link;
};

} // namespace Quillup::Ui
