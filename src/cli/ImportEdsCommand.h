#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// import-eds: adds rows for a slave's objects or PDOs from its EDS or DCF file.
int runImportEdsCommand(CliContext &context);

} // namespace Tessaly::Cli
