#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli check <configuration folder> [--strict] [--format text|json]: runs on
// ParGen.xml and on each table file the check its window runs on OK, after filling
// itself from the file as the window does, and prints one line per file: "OK",
// "absent", or the message the window would show. Then one line per finding of the
// configuration report. The texts are the built-in English ones. Exit status 1 when a
// file fails or a finding is an error (with --strict, any finding).
int runCheckCommand(CliContext &context);

} // namespace Tessaly::Cli
