#pragma once

#include "quillup/link/LinkTimings.h"

namespace Quillup::Sequence {

// The waits of the update sequence. The pauses are the least the sequence waits
// at each point (the device has always had them); the limits bound how much
// longer it waits for the worker's answer after a pause. The defaults are the
// product's; tests shorten them.
struct SequenceTimings
{
    // Lets the worker open the port before its result is read.
    int linkStartMs = 1200;
    // A port still opening this long after the pause counts as not found. A slow
    // USB serial adapter takes a second or two.
    int portOpenLimitMs = 5000;
    // Lets the protection read finish before the word is judged.
    int protectionReadMs = 1000;
    // A protection word still not in this long after the pause counts as
    // protected: nothing is written on a word that was never read.
    int protectionReplyLimitMs = 3000;
    // The pause after the link is up, after each transfer and between the areas.
    int stepPauseMs = 500;
    // How often the progress of a transfer is reported.
    int progressIntervalMs = 100;
    LinkTimings link;
};

} // namespace Quillup::Sequence
