#include "cli/ConfigurationArgument.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly::Cli {

std::optional<ActiveConfiguration> configurationArgument(CliContext &context, QStringView command,
                                                         const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        context.err << "tessaly-cli " << command.toString() << ": " << QDir::toNativeSeparators(folder)
                    << " is not a configuration folder\n";
        return std::nullopt;
    }
    ActiveConfiguration configuration;
    configuration.setProjectName(info.fileName());
    configuration.setProjectFolder(info.absoluteFilePath());
    return configuration;
}

} // namespace Tessaly::Cli
