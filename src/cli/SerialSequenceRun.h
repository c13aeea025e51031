#pragma once

#include "cli/CliCommand.h"

#include <QString>

namespace Quillup::Sequence {
struct UpdateRequest;
}

namespace Tessaly::Cli {

// Runs the serial updater's sequence for the request in this process, printing each
// status line on standard error and, on a terminal, a progress bar below it. INT,
// TERM and HUP end it after the block in flight, with the step under way reported
// as interrupted. Returns the exit status: 0 when it succeeded, 1 when not, 128 +
// the signal's number when a signal ended it; *failureReason, when given, gets the
// sequence's reason for a failed read.
int runSerialSequence(CliContext &context, const Quillup::Sequence::UpdateRequest &request,
                      QString *failureReason = nullptr);

} // namespace Tessaly::Cli
