#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli check-update: asks the version service (TESSALY_VERSION_URL, else the
// maker's site) as the configurator does. Exit 0 when it names a newer version, 1
// when it names none; ExitCouldNotCheck, with the cause on stderr, when it could
// not be asked or its answer not read, so a script does not take a dead network for
// "up to date".
int runCheckUpdateCommand(CliContext &context);

constexpr int ExitCouldNotCheck = 3;

} // namespace Tessaly::Cli
