#include "cli/CheckCommand.h"
#include "cli/CheckUpdateCommand.h"
#include "cli/CliCommand.h"
#include "cli/CompileCommand.h"
#include "cli/DiffCommand.h"
#include "cli/DumpCommand.h"
#include "cli/EdsCommand.h"
#include "cli/EmulateCommand.h"
#include "cli/ImportEdsCommand.h"
#include "cli/MapCommand.h"
#include "cli/ReadCommand.h"
#include "cli/RecoverCommand.h"
#include "cli/StandardOutput.h"
#include "cli/StringsCommand.h"
#include "cli/UpdateCommand.h"
#include "cli/VersionCommand.h"
#include "tessaly/common/PrintableText.h"
#include "tessaly/project/Workspace.h"

#include <QCoreApplication>

#include <array>

using namespace Tessaly;
using namespace Tessaly::Cli;

namespace {

struct Command
{
    QStringView name;
    QStringView summary;
    int (*run)(CliContext &);
};

// In the order a configuration goes through them; "tessaly-cli --help" lists them so.
const std::array commands = {
    Command {u"check", u"check a configuration's files and list what the configuration report finds", runCheckCommand},
    Command {u"compile", u"write the device images bank.bin, bank1_ESP32.bin and bank2_ESP32.bin", runCompileCommand},
    Command {u"eds", u"write the configuration's EDS file", runEdsCommand},
    Command {u"dump", u"list the sections, records and fields of a device image", runDumpCommand},
    Command {u"map", u"list the Modbus registers the configuration uses", runMapCommand},
    Command {u"import-eds", u"fill the tables from a slave's EDS file", runImportEdsCommand},
    Command {u"emulate", u"play the configuration's gateway on a CAN bus and a Modbus port", runEmulateCommand},
    Command {u"update", u"compile and update a device over a serial port or Ethernet", runUpdateCommand},
    Command {u"read", u"read the configuration image back from a device over a serial port", runReadCommand},
    Command {u"recover", u"make a configuration folder back from its device images", runRecoverCommand},
    Command {u"diff", u"compare two configurations, images or a device, by meaning", runDiffCommand},
    Command {u"strings", u"print the string table in a language, as a language file", runStringsCommand},
    Command {u"check-update", u"ask whether a newer version of Tessaly is out", runCheckUpdateCommand},
};

void printOverview(QTextStream &stream)
{
    stream << "usage: tessaly-cli <command> [arguments]\n"
              "       tessaly-cli help <command> | --help | --version\n\n"
              "commands:\n";
    for (const Command &command : commands)
        stream << "  " << command.name.toString().leftJustified(15) << command.summary.toString() << '\n';
    stream << "\nRun 'tessaly-cli help <command>' or 'tessaly-cli <command> --help' for a command's options.\n"
              "The workspace is TESSALY_HOME when set, else the folder of the executable when it holds one, else\n"
              "~/.local/share/tessaly.\n";
}

const Command *findCommand(const QString &name)
{
    for (const Command &command : commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

int unknownCommand(QTextStream &err, const QString &name)
{
    err << "tessaly-cli: unknown command '" << printableText(name) << "'\n"
        << "Run 'tessaly-cli --help' for the list of commands.\n";
    return ExitUsage;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Shares the configurator's per-user workspace, which the first start of either creates.
    QCoreApplication::setApplicationName(QStringLiteral("tessaly"));
    Tessaly::Workspace::fromEnvironment();
    StandardOutput standardOutput;
    QTextStream &out = standardOutput.stream();
    QTextStream err(stderr);

    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        printOverview(err);
        return ExitUsage;
    }
    QString name = arguments.takeFirst();
    if (name == u"--help" || name == u"-h" || (name == u"help" && arguments.isEmpty())) {
        printOverview(out);
        return standardOutput.finish(err, QStringLiteral("tessaly-cli"));
    }
    if (name == u"help") {
        name = arguments.takeFirst();
        arguments = {QStringLiteral("--help")};
    }
    if (name == u"--version") {
        CliContext context {QStringLiteral("--version"), arguments, out, err};
        const int status = runVersionCommand(context);
        return status != 0 ? status : standardOutput.finish(err, QStringLiteral("tessaly-cli"));
    }
    const Command *command = findCommand(name);
    if (!command)
        return unknownCommand(err, name);
    CliContext context {name, arguments, out, err};
    const int status = command->run(context);
    const int written = standardOutput.finish(err, u"tessaly-cli " + name);
    return status != 0 ? status : written;
}
