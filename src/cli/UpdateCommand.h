#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli update <configuration folder> --ip ADDRESS
//                    [--option firmware+configuration|firmware|configuration] [--no-read-back]
// Compiles the configuration as compile does, then updates the device the way the
// update dialog would: for a device with Ethernet port the echo check, Netloft.xml
// and Netloft, waited for without a time limit. Messages go to standard error.
// Exit status: the updater's own, 1 when the compile stopped, the device did not
// answer or the updater could not be started, 2 for wrong usage.
int runUpdateCommand(CliContext &context);

} // namespace Tessaly::Cli
