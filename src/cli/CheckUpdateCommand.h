#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli check-update: asks the version service (TESSALY_VERSION_URL, else the
// maker's site) as the configurator does. Exit 0 when it names a newer version, 1
// otherwise; why the service could not be asked goes to stderr.
int runCheckUpdateCommand(CliContext &context);

} // namespace Tessaly::Cli
