#include "cli/EdsCommand.h"

#include "cli/PrintingPrompter.h"
#include "tessaly/app/ActiveConfiguration.h"
#include "tessaly/output/OutputBuilder.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly::Cli {

int runEdsCommand(CliContext &context)
{
    const QStringList &args = context.arguments;
    const qsizetype option = args.indexOf(QStringLiteral("-o"));
    if (args.size() != 3 || option < 0 || option == args.size() - 1) {
        context.err << "usage: tessaly-cli eds <configuration folder> -o <file.eds>\n";
        return ExitUsage;
    }
    const QString output = args.at(option + 1);
    const QFileInfo folder(args.at(option == 0 ? 2 : 0));
    if (!folder.isDir()) {
        context.err << "tessaly-cli eds: " << QDir::toNativeSeparators(folder.filePath())
                    << " is not a configuration folder\n";
        return ExitUsage;
    }

    ActiveConfiguration configuration;
    configuration.setProjectName(folder.fileName());
    configuration.setProjectFolder(folder.absoluteFilePath());
    PrintingPrompter prompter(context.err);
    return OutputBuilder(prompter).Write_EDS_File(configuration, output) ? 0 : 1;
}

} // namespace Tessaly::Cli
