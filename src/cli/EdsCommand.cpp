/*
 * Writes the EDS text of one configuration folder along one of two routes chosen by the -o value:
 * OutputBuilder writes a named file itself, while for a dash it returns the bytes and the command
 * prints them. Both routes share one builder, whose prompter is tied to this command's context.
 */
#include "cli/EdsCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "tessaly/output/OutputBuilder.h"

namespace Tessaly::Cli {

int runEdsCommand(CliContext &context)
{
    CommandLine line(context, QStringLiteral("<configuration folder> -o <file.eds | ->"),
                     QStringLiteral("Writes the CANopen electronic data sheet (EDS) of the configuration, as the "
                                    "wizard's \"EDS File\" step\ndoes. Exit status 0 when it was written; 1 when it "
                                    "was not; 2 for wrong usage."));
    line.addArgument(QStringLiteral("configuration folder"), QStringLiteral("the folder of the configuration"));
    line.addOption(QStringLiteral("output"), QStringLiteral("FILE"),
                   QStringLiteral("the file to write, replaced when it exists; - for standard output"), u'o');
    if (!line.parse())
        return line.exitStatus();
    // The parser lets a line without -o through, so its absence is caught here, before the
    // configuration is loaded.
    if (!line.isSet(QStringLiteral("output")))
        return line.refuse(QStringLiteral("-o FILE is needed: where the EDS file goes (- for standard output)"));
    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, line.argument(QStringLiteral("configuration folder")));
    if (!configuration)
        return ExitUsage;

    PrintingPrompter prompter(context);
    OutputBuilder builder(prompter);
    // Only the exact text "-" means standard output; "./-" still names a file.
    const QString output = line.value(QStringLiteral("output"));
    if (output != u"-")
        return builder.Write_EDS_File(*configuration, output) ? 0 : 1;
    const std::optional<QByteArray> text = builder.edsText(*configuration);
    // Standard output stays empty when no text could be built.
    if (!text)
        return 1;
    // As bytes: the file's own line ends, as the file would have them.
    context.writeBytes(*text);
    return 0;
}

} // namespace Tessaly::Cli
