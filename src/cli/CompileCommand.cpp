#include "cli/CompileCommand.h"

#include "cli/PrintingPrompter.h"
#include "tessaly/app/ActiveConfiguration.h"
#include "tessaly/output/OutputBuilder.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly::Cli {

int runCompileCommand(CliContext &context)
{
    if (context.arguments.size() != 1) {
        context.err << "usage: tessaly-cli compile <configuration folder>\n";
        return ExitUsage;
    }
    const QFileInfo folder(context.arguments.first());
    if (!folder.isDir()) {
        context.err << "tessaly-cli compile: " << QDir::toNativeSeparators(folder.filePath())
                    << " is not a configuration folder\n";
        return ExitUsage;
    }

    ActiveConfiguration configuration;
    configuration.setProjectName(folder.fileName());
    configuration.setProjectFolder(folder.absoluteFilePath());
    PrintingPrompter prompter(context.err);
    const std::optional<int> deviceType = OutputBuilder(prompter).compileDeviceImages(configuration);
    if (!deviceType)
        return 1;
    context.out << *deviceType << '\n';
    return 0;
}

} // namespace Tessaly::Cli
