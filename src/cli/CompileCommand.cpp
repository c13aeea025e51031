/*
 * Opens the single folder argument as a configuration and compiles its device images, keeping
 * standard output for the device type alone so that a script can read it.
 */
#include "cli/CompileCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "tessaly/output/OutputBuilder.h"

namespace Tessaly::Cli {

int runCompileCommand(CliContext &context)
{
    if (context.arguments.size() != 1) {
        context.err << "usage: tessaly-cli compile <configuration folder>\n";
        return ExitUsage;
    }
    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, u"compile", context.arguments.first());
    if (!configuration)
        return ExitUsage;

    PrintingPrompter prompter(context.err);
    const std::optional<int> deviceType = OutputBuilder(prompter).compileDeviceImages(*configuration);
    // Tests for presence, not for the number: a device type of 0 would count as success.
    if (!deviceType)
        return 1;
    context.out << *deviceType << '\n';
    return 0;
}

} // namespace Tessaly::Cli
