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
#include "cli/StringsCommand.h"
#include "cli/UpdateCommand.h"
#include "cli/VersionCommand.h"
#include "tessaly/project/Workspace.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>

using namespace Tessaly::Cli;

namespace {

struct Command
{
    QStringView name;
    QStringView usage;
    int (*run)(CliContext &);
};

const std::array commands = {
    Command {u"strings", u"strings [--language NAME]", runStringsCommand},
    Command {u"compile", u"compile <configuration folder>", runCompileCommand},
    Command {u"eds", u"eds <configuration folder> -o <file.eds>", runEdsCommand},
    Command {u"dump", u"dump <bank.bin | bank1_ESP32.bin | bank2_ESP32.bin>", runDumpCommand},
    Command {u"check", u"check <configuration folder> [--strict] [--format text|json]", runCheckCommand},
    Command {u"map", u"map <configuration folder> [--format text|csv|json]", runMapCommand},
    Command {u"update",
             u"update <configuration folder> (--port NAME | --ip ADDRESS) [--option "
             u"firmware+configuration|firmware|configuration] "
             u"[--no-read-back]",
             runUpdateCommand},
    Command {u"emulate",
             u"emulate <configuration folder> [--can PLUGIN:INTERFACE | --can list] [--modbus tcp:ADDRESS:PORT | "
             u"--modbus rtu:DEVICE] [--simulate-nodes [--emcy NODE:CODE]...] [--log FILE] [--duration SECONDS]",
             runEmulateCommand},
    Command {u"import-eds",
             u"import-eds <configuration folder> <file.eds> --node N [--objects LIST | --pdos [--map-registers]] "
             u"[--start-register R] [--word-order high-first|low-first] [--dry-run]",
             runImportEdsCommand},
    Command {u"recover", u"recover <bank.bin | bank1_ESP32.bin bank2_ESP32.bin> -o <new folder>", runRecoverCommand},
    Command {u"read", u"read --port NAME -o FILE", runReadCommand},
    Command {u"diff", u"diff <A> (<B> | --port NAME) [--format text|json]", runDiffCommand},
    Command {u"--version", u"--version", runVersionCommand},
    Command {u"check-update", u"check-update", runCheckUpdateCommand},
};

int usage(QTextStream &err)
{
    err << "usage: tessaly-cli <command> [arguments]\ncommands:\n";
    for (const Command &command : commands)
        err << "  " << command.usage.toString() << '\n';
    return ExitUsage;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Shares the configurator's per-user workspace, which the first start of either creates.
    QCoreApplication::setApplicationName(QStringLiteral("tessaly"));
    Tessaly::Workspace::fromEnvironment();
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage(err);
    const QString name = arguments.takeFirst();
    for (const Command &command : commands) {
        if (command.name == name) {
            if (arguments == QStringList {QStringLiteral("--help")}) {
                out << "usage: tessaly-cli " << command.usage.toString() << '\n';
                return 0;
            }
            CliContext context {arguments, out, err};
            return command.run(context);
        }
    }
    return usage(err);
}
