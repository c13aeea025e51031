#include "cli/CheckUpdateCommand.h"

#include "cli/CommandLine.h"
#include "tessaly/options/NetworkTextSource.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/options/VersionService.h"

#include <QEventLoop>

namespace Tessaly::Cli {

int runCheckUpdateCommand(CliContext &context)
{
    CommandLine line(context, QString(),
                     QStringLiteral("Asks the version service (TESSALY_VERSION_URL, else the maker's site) whether a "
                                    "newer version is out,\nas the configurator does. Exit status 0 when it names a "
                                    "newer version; 1 when there is none; 3 when\nthe service could not be asked (the "
                                    "cause on standard error); 2 for wrong usage."));
    if (!line.parse())
        return line.exitStatus();

    NetworkTextSource http;
    VersionCheck check(http, VersionService::baseUrl());
    VersionCheckResult result;
    QEventLoop loop;
    check.Check_Version(&loop, [&](const VersionCheckResult &answer) {
        result = answer;
        loop.quit();
    });
    // The request bounds itself in time, so this loop ends.
    loop.exec();

    if (result.newer) {
        context.out << "New version available: " << result.version << '\n';
        return 0;
    }
    if (!result.failure.isEmpty()) {
        context.error() << "could not check: " << result.failure << '\n';
        return ExitCouldNotCheck;
    }
    context.out << "No update available\n";
    return 1;
}

} // namespace Tessaly::Cli
