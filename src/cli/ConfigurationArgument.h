#pragma once

#include "cli/CliCommand.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <optional>

namespace Tessaly::Cli {

// The configuration that a command's folder argument names, as the configurator
// would have it open; nothing, with the reason printed, when the argument is no
// folder or a folder with none of the project files and no bin folder (the caller
// then exits with ExitUsage). Every command takes the same folders, whether it
// writes into the bin folder (so that "compile /" cannot write into /bin) or only
// reads: nothing here asks whether the folder may be written.
std::optional<ActiveConfiguration> configurationArgument(CliContext &context, const QString &folder);

} // namespace Tessaly::Cli
