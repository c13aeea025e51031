#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli --version: the product and its version, "Tessaly 2.001".
int runVersionCommand(CliContext &context);

} // namespace Tessaly::Cli
