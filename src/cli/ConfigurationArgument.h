#pragma once

#include "cli/CliCommand.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <optional>

namespace Tessaly::Cli {

// What a command does with the configuration folder it is given.
enum class FolderUse {
    // Writes into it (the bin folder) or beside it: only a folder that looks like
    // a configuration, so that "compile /" cannot write into /bin.
    Output,
    // Only reads it: any folder, whose files are then reported absent.
    Reading,
};

// The configuration that a command's folder argument names, as the configurator
// would have it open; nothing, with the reason printed, when the argument is no
// folder, or for output a folder with none of the project files and no bin folder
// (the caller then exits with ExitUsage).
std::optional<ActiveConfiguration> configurationArgument(CliContext &context, QStringView command,
                                                         const QString &folder, FolderUse use = FolderUse::Output);

} // namespace Tessaly::Cli
