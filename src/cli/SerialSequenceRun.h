#pragma once

#include "cli/CliCommand.h"
#include "quillup/sequence/UpdateStatus.h"

#include <QString>

#include <optional>

namespace Quillup::Sequence {
struct UpdateRequest;
}

namespace Tessaly::Cli {

// How a run of the serial updater's sequence ended.
struct SerialSequenceEnd
{
    std::optional<int> stoppedBy; // the signal that ended it
    bool succeeded = false;
    Quillup::Sequence::UpdateStatus status; // the last one
    QString failureReason; // the sequence's reason for a failed read
};

// Runs the serial updater's sequence for the request in this process, printing each
// status line on standard error and, on a terminal, a progress bar below it; quiet,
// only the last status, and only when the sequence did not succeed. INT, TERM and
// HUP end it after the block in flight, with the step under way reported as
// interrupted.
SerialSequenceEnd runSerialSequence(CliContext &context, const Quillup::Sequence::UpdateRequest &request, bool quiet);

} // namespace Tessaly::Cli
