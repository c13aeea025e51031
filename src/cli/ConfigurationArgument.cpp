#include "cli/ConfigurationArgument.h"

#include "tessaly/common/PrintableText.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly::Cli {

namespace {

// Whether the folder holds anything of a configuration: a new one holds only its
// bin folder.
bool looksLikeConfiguration(const ActiveConfiguration &configuration)
{
    if (QFileInfo(configuration.binFolder()).isDir())
        return true;
    for (std::size_t file = 0; file < ProjectFileCount; ++file) {
        const QFileInfo info(configuration.filePath(ProjectFile(file)));
        // exists() follows links and is false for a dangling one, so isSymLink() makes a broken
        // link in a project file's place count too.
        if (info.exists() || info.isSymLink())
            return true;
    }
    return false;
}

} // namespace

std::optional<ActiveConfiguration> configurationArgument(CliContext &context, const QString &folder)
{
    const auto refuse = [&](const char *reason) {
        context.error() << printableText(QDir::toNativeSeparators(folder)) << reason << '\n';
        return std::nullopt;
    };
    const QFileInfo info(folder);
    if (!info.isDir())
        return refuse(" is not a configuration folder");
    ActiveConfiguration configuration;
    configuration.setProjectName(info.fileName());
    configuration.setProjectFolder(info.absoluteFilePath());
    if (!looksLikeConfiguration(configuration))
        return refuse(" is not a configuration folder: it holds no project file and no bin folder");
    return configuration;
}

} // namespace Tessaly::Cli
