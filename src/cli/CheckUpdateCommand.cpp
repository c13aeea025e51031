/*
 * Turns the asynchronous version check into a blocking command: a local event loop runs until the
 * callback has stored the answer and quit it.
 */
#include "cli/CheckUpdateCommand.h"

#include "tessaly/options/NetworkTextSource.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/options/VersionService.h"

#include <QEventLoop>

namespace Tessaly::Cli {

int runCheckUpdateCommand(CliContext &context)
{
    if (!context.arguments.isEmpty()) {
        context.err << "usage: tessaly-cli check-update\n";
        return ExitUsage;
    }

    NetworkTextSource http;
    VersionCheck check(http, VersionService::baseUrl());
    VersionCheckResult result;
    QEventLoop loop;
    check.Check_Version(&loop, [&](const VersionCheckResult &answer) {
        // Copied, since the result is read after the callback has returned.
        result = answer;
        loop.quit();
    });
    // The request bounds itself in time, so this loop ends.
    loop.exec();

    if (result.newer) {
        context.out << "New version available: " << result.version << '\n';
        return 0;
    }
    // A failed check prints its reason and then still ends like "no update", with status 1.
    if (!result.failure.isEmpty())
        context.err << "tessaly-cli check-update: " << result.failure << '\n';
    context.out << "No update available\n";
    return 1;
}

} // namespace Tessaly::Cli
