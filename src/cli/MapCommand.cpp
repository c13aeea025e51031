#include "cli/MapCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"

#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterClaims.h"
#include "tessaly/registers/RegisterMapFormat.h"

namespace Tessaly::Cli {

int runMapCommand(CliContext &context)
{
    const QStringList &arguments = context.arguments;
    QString format = QStringLiteral("text");
    QString folder;
    bool usageError = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--format" && i + 1 < arguments.size())
            format = arguments.at(++i);
        else if (!arguments.at(i).startsWith(u"--") && folder.isNull())
            folder = arguments.at(i);
        else
            usageError = true;
    }
    if (usageError || folder.isNull() || (format != u"text" && format != u"csv" && format != u"json")) {
        context.err << "usage: tessaly-cli map <configuration folder> [--format text|csv|json]\n";
        return ExitUsage;
    }
    const std::optional<ActiveConfiguration> configuration = configurationArgument(context, u"map", folder);
    if (!configuration)
        return ExitUsage;

    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    PrintingPrompter prompter(context.err);
    if (!files.reportUnreadable(prompter))
        return 1;
    const RegisterClaims claims = RegisterClaims::read(files);
    const QByteArray map = format == u"csv" ? RegisterMapFormat::csv(claims)
        : format == u"json"                 ? RegisterMapFormat::json(claims)
                                            : RegisterMapFormat::text(claims);
    context.out << QString::fromUtf8(map);
    context.out.flush();
    return 0;
}

} // namespace Tessaly::Cli
