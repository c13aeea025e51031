#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli eds <configuration folder> -o <file.eds | ->: the configuration's EDS file,
// as the main window's "EDS File" writes it. Messages go to standard error; exit
// status 0 when the file was written, 1 when it was not.
int runEdsCommand(CliContext &context);

} // namespace Tessaly::Cli
