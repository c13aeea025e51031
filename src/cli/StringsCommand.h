#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli strings [--language NAME]: the whole string table, after loading that
// language from the workspace, as a language file a translator can start from.
int runStringsCommand(CliContext &context);

} // namespace Tessaly::Cli
