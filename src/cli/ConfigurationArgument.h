#pragma once

#include "cli/CliCommand.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <optional>

namespace Tessaly::Cli {

// The configuration that a command's folder argument names, as the configurator
// would have it open; nothing, with the reason printed, when the argument is no
// folder (the caller then exits with ExitUsage).
std::optional<ActiveConfiguration> configurationArgument(CliContext &context, QStringView command,
                                                         const QString &folder);

} // namespace Tessaly::Cli
