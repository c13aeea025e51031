#include "cli/VersionCommand.h"

#include "tessaly/common/ProductIdentity.h"

namespace Tessaly::Cli {

int runVersionCommand(CliContext &context)
{
    if (!context.arguments.isEmpty()) {
        context.err << "tessaly-cli: --version takes no arguments\n";
        return ExitUsage;
    }
    context.out << "Tessaly " << ProductIdentity::SoftwareVersion.toString() << '\n';
    return 0;
}

} // namespace Tessaly::Cli
