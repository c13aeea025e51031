/*
 * Picks the folder and the output file out of three arguments and has the EDS file written there.
 */
#include "cli/EdsCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "tessaly/output/OutputBuilder.h"

namespace Tessaly::Cli {

int runEdsCommand(CliContext &context)
{
    const QStringList &args = context.arguments;
    const qsizetype option = args.indexOf(QStringLiteral("-o"));
    if (args.size() != 3 || option < 0 || option == args.size() - 1) {
        context.err << "usage: tessaly-cli eds <configuration folder> -o <file.eds>\n";
        return ExitUsage;
    }
    // The option can come first or second: "cfg -o a.eds" has it at 1 and the folder at 0, "-o
    // a.eds cfg" has it at 0 and the folder at 2.
    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, u"eds", args.at(option == 0 ? 2 : 0));
    if (!configuration)
        return ExitUsage;

    PrintingPrompter prompter(context.err);
    return OutputBuilder(prompter).Write_EDS_File(*configuration, args.at(option + 1)) ? 0 : 1;
}

} // namespace Tessaly::Cli
