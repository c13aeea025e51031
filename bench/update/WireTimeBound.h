#pragma once

#include "quillup/sequence/SequenceTimings.h"
#include "quillup/sim/PtyBootLoader.h"

#include <QtGlobal>

#include <cstdio>

// The least time a serial run over the timed pseudo-terminal can take: every character
// on the line at 115200 bit/s, plus the pauses the sequence prescribes (the link, the
// protection read and stepPauses pauses between steps). Prints it beside the elapsed
// time and their ratio against the goal.
inline void printWireTimeRatio(const Quillup::Sim::PtyBootLoader &line, int stepPauses, const char *elapsedLabel,
                               double elapsedSeconds, double goal)
{
    const Quillup::Sequence::SequenceTimings timings;
    const qint64 in = line.charactersIn();
    const qint64 out = line.charactersOut();
    const double lineSeconds = double(in + out) / Quillup::Sim::PtyBootLoader::CharactersPerSecond;
    const int prescribedMs = timings.linkStartMs + timings.protectionReadMs + stepPauses * timings.stepPauseMs;
    const double bound = lineSeconds + prescribedMs / 1000.0;
    std::printf("  characters on the line: %lld + %lld = %lld -> %.3f s\n", static_cast<long long>(in),
                static_cast<long long>(out), static_cast<long long>(in + out), lineSeconds);
    std::printf("  prescribed pauses:      %.3f s\n", prescribedMs / 1000.0);
    std::printf("  lower bound:            %.3f s\n", bound);
    std::printf("  %-23s %.3f s\n", elapsedLabel, elapsedSeconds);
    std::printf("  ratio:                  %.3f (goal <= %.2f)\n", elapsedSeconds / bound, goal);
}
