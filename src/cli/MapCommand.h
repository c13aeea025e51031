#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli map <configuration folder> [--format text|csv|json]: the Modbus register
// map of the configuration on stdout. Exit status 1 when a project file cannot be
// read, with its reading error on stderr.
int runMapCommand(CliContext &context);

} // namespace Tessaly::Cli
