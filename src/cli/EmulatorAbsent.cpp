#include "cli/EmulateCommand.h"

namespace Tessaly::Cli {

// The command of a build without Qt Serial Bus (the Windows build): it says so.
int runEmulateCommand(CliContext &context)
{
    context.err << "tessaly-cli emulate: this build has no gateway emulator (it needs Qt Serial Bus, which the "
                   "build did not have)\n";
    return 1;
}

} // namespace Tessaly::Cli
