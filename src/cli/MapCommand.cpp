/*
 * Parses the arguments, loads the configuration's project files, gathers the register claims from
 * them and prints the claims in the chosen format. Each step hands its result to the next, and a
 * step that fails ends the command, so the map is written only after everything before it has
 * worked.
 */
#include "cli/MapCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"

#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterClaims.h"
#include "tessaly/registers/RegisterMapFormat.h"

namespace Tessaly::Cli {

int runMapCommand(CliContext &context)
{
    CommandLine line(context, QStringLiteral("<configuration folder> [--format text|csv|json]"),
                     QStringLiteral("Lists every Modbus register the configuration uses, in register order: its "
                                    "direction seen from the\nModbus master, where its value comes from or goes to, "
                                    "the row's mnemonic and every other claim on\nthe register. Exit status 0; 1 when "
                                    "a project file cannot be read; 2 for wrong usage."));
    line.addArgument(QStringLiteral("configuration folder"), QStringLiteral("the folder of the configuration"));
    line.addChoice(QStringLiteral("format"), {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")},
                   QStringLiteral("a table for a terminal (the default), CSV for a spreadsheet, JSON for a script"));
    if (!line.parse())
        return line.exitStatus();
    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, line.argument(QStringLiteral("configuration folder")));
    if (!configuration)
        return ExitUsage;

    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    PrintingPrompter prompter(context);
    // Reading errors go to standard error through the prompter. Stopping here keeps a map from
    // being printed that lacks the claims of an unreadable file.
    if (!files.reportUnreadable(prompter))
        return 1;
    const RegisterClaims claims = RegisterClaims::read(files);
    const QString format = line.value(QStringLiteral("format"), QStringLiteral("text"));
    // Only csv and json are tested; the table is what remains, both for an explicit text and for
    // the default filled in above.
    const QByteArray map = format == u"csv" ? RegisterMapFormat::csv(claims)
        : format == u"json"                 ? RegisterMapFormat::json(claims)
                                            : RegisterMapFormat::text(claims);
    context.out << QString::fromUtf8(map);
    return 0;
}

} // namespace Tessaly::Cli
