#include "cli/CommandLine.h"
#include "cli/EmulateCommand.h"

namespace Tessaly::Cli {

// The command of a build without Qt Serial Bus (the Windows build): it says so,
// and its help says so too.
int runEmulateCommand(CliContext &context)
{
    const QString reason
        = QStringLiteral("this build has no gateway emulator (it needs Qt Serial Bus, which the build did not have)");
    const QStringList &arguments = context.arguments;
    if (arguments.size() == 1 && (arguments.first() == u"--help" || arguments.first() == u"-h")) {
        const CommandLine line(context, QStringLiteral("<configuration folder> [options]"),
                               QStringLiteral("Plays the configuration's gateway; ") + reason + u'.');
        context.out << line.help();
        return 0;
    }
    context.error() << reason << '\n';
    return 1;
}

} // namespace Tessaly::Cli
