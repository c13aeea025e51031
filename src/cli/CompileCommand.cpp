#include "cli/CompileCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"
#include "cli/FindingsBeforeCompile.h"
#include "cli/PrintingPrompter.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/ProjectFileSet.h"

namespace Tessaly::Cli {

int runCompileCommand(CliContext &context)
{
    CommandLine line(
        context, QStringLiteral("<configuration folder> [--strict]"),
        QStringLiteral("Writes bin/bank.bin, bin/bank1_ESP32.bin and bin/bank2_ESP32.bin into the "
                       "configuration folder, as \"Update Device\"\ndoes, and prints the device type (0 "
                       "without, 1 with Ethernet port). What check finds (a value stored\nnarrowed, a "
                       "register two sources fill) and the compile's own messages go to standard error.\n"
                       "Exit status 0 when the images were written; 1 when the compile stopped (nothing "
                       "is written then)\nor, with --strict, when there was a finding; 2 for wrong usage."));
    line.addArgument(QStringLiteral("configuration folder"), QStringLiteral("the folder of the configuration"));
    line.addFlag(QStringLiteral("strict"), QStringLiteral("any finding stops the compile before anything is written"));
    if (!line.parse())
        return line.exitStatus();
    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, line.argument(QStringLiteral("configuration folder")));
    if (!configuration)
        return ExitUsage;

    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    if (!printFindingsBeforeCompile(context, files, line.isSet(QStringLiteral("strict"))))
        return 1;
    PrintingPrompter prompter(context);
    const std::optional<int> deviceType
        = OutputBuilder(prompter).compileDeviceImages(*configuration, files, CompileDiagnostics::MissingFiles::Skip);
    if (!deviceType)
        return 1;
    context.out << *deviceType << '\n';
    return 0;
}

} // namespace Tessaly::Cli
