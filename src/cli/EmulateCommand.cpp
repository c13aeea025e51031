/*
 * Turns the command line into Arguments, compiles the configuration to an image in memory and runs
 * a GatewayEmulator on the Qt event loop. The loop ends by a stop signal, the duration timer or
 * the emulator's failed signal, and the code after it prints the last status, closes the emulator
 * and settles the exit code. Usage faults are found before the compile, and --can list leaves
 * before a configuration is loaded. The lambdas share exitCode and lastStatus with
 * runEmulateCommand by reference.
 */
#include "cli/EmulateCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "quillup/sequence/StopSignals.h"
#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/emulator/EmulatedConfiguration.h"
#include "tessaly/emulator/GatewayEmulator.h"
#include "tessaly/emulator/LogTarget.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QCanBus>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QLoggingCategory>

namespace Tessaly::Cli {

namespace {

// What the command needs for itself, beside the options it passes on to the emulator.
struct Arguments
{
    QString folder;
    bool listCan = false;
    bool quiet = false;
    // 0 stands for no time limit; parse refuses a 0 typed by the user.
    double durationSeconds = 0;
    GatewayEmulator::Options options;
};

// The arguments, or nothing with the reason printed (or the help: exitStatus then says).
std::optional<Arguments> parse(CommandLine &line)
{
    const QString folderName = QStringLiteral("configuration folder");
    // Optional for the parser, because --can list needs no folder; the check near the end of parse
    // demands it in the other cases.
    line.addArgument(folderName, QStringLiteral("the folder of the configuration (not with --can list)"), false);
    line.addOption(QStringLiteral("can"), QStringLiteral("PLUGIN:INTERFACE"),
                   QStringLiteral("the CAN bus (default: virtualcan:can0); \"list\" prints the plugins and "
                                  "interfaces"));
    line.addOption(QStringLiteral("modbus"), QStringLiteral("tcp:ADDRESS:PORT|rtu:DEVICE"),
                   QStringLiteral("the Modbus slave port (default: tcp:127.0.0.1:1502)"));
    line.addFlag(QStringLiteral("simulate-nodes"),
                 QStringLiteral("the CANopen nodes of the tables answer too, so no other device is needed"));
    line.addOption(QStringLiteral("emcy"), QStringLiteral("NODE:CODE"),
                   QStringLiteral("a simulated node sends this emergency (needs --simulate-nodes)"), {},
                   CommandLine::Repeat::Collect);
    line.addOption(QStringLiteral("log"), QStringLiteral("FILE"),
                   QStringLiteral("every frame and request, one a line"));
    line.addOption(QStringLiteral("duration"), QStringLiteral("SECONDS"),
                   QStringLiteral("stop after this time (default: at SIGINT or SIGTERM)"));
    // With a single permitted value, the code below needs to ask only whether the option is set.
    line.addChoice(QStringLiteral("bus-rate"), {QStringLiteral("unlimited")},
                   QStringLiteral("an unpaced bus, for benchmarks (default: the configuration's bit rate)"));
    line.addFlag(QStringLiteral("quiet"), QStringLiteral("no status lines; errors only"), u'q');
    if (!line.parse())
        return std::nullopt;
    // Prints the reason and gives the empty result in one step; the caller then takes the status
    // from line.exitStatus().
    const auto refuse = [&](const QString &reason) -> std::optional<Arguments> {
        line.refuse(reason);
        return std::nullopt;
    };

    Arguments result;
    result.folder = line.argument(folderName);
    result.quiet = line.isSet(QStringLiteral("quiet"));
    if (line.isSet(QStringLiteral("can"))) {
        const QString value = line.value(QStringLiteral("can"));
        // The word list is recognised before setCan sees the value, so it is not judged as
        // PLUGIN:INTERFACE.
        result.listCan = value == u"list";
        if (!result.listCan && !result.options.setCan(value))
            return refuse(QStringLiteral("--can takes PLUGIN:INTERFACE, not %1").arg(value));
    }
    if (line.isSet(QStringLiteral("modbus"))) {
        const QString value = line.value(QStringLiteral("modbus"));
        // The prefix has 4 characters, so a longer value has a device name. A bare "rtu:" falls
        // into the other branch and is refused there for not starting with "tcp:".
        if (value.startsWith(u"rtu:") && value.size() > 4) {
            result.options.rtu = true;
            result.options.serialDevice = value.mid(4);
        } else {
            // The last colon splits address from port, so an IPv6 address may hold colons itself:
            // in "tcp:::1:1502" it is at position 7, which gives the address "::1" and the port
            // 1502.
            const qsizetype colon = value.lastIndexOf(u':');
            bool portOk = false;
            const int port = value.mid(colon + 1).toInt(&portOk);
            const QString address = value.mid(4, colon - 4);
            // A colon at position 4 or less means an empty address or no port, as in "tcp::1502"
            // or "tcp:1502". QHostAddress parses numeric addresses only, so a host name such as
            // localhost is refused too.
            if (!value.startsWith(u"tcp:") || colon <= 4 || !portOk || port < 1 || port > 65535
                || QHostAddress(address).isNull())
                return refuse(QStringLiteral("--modbus takes tcp:ADDRESS:PORT or rtu:DEVICE, not %1").arg(value));
            result.options.rtu = false;
            result.options.tcpAddress = address;
            result.options.tcpPort = port;
        }
    }
    result.options.logPath = line.value(QStringLiteral("log"));
    if (line.isSet(QStringLiteral("duration"))) {
        const QString value = line.value(QStringLiteral("duration"));
        bool ok = false;
        result.durationSeconds = value.toDouble(&ok);
        if (!ok || !(result.durationSeconds > 0) || result.durationSeconds > 1e6)
            return refuse(QStringLiteral("--duration takes a number of seconds, not %1").arg(value));
    }
    for (const QString &value : line.values(QStringLiteral("emcy"))) {
        // Text that is no number becomes -1, which is outside both ranges. The second section runs
        // to the end of the value, and the colon count refuses extra parts such as "5:100:2".
        const int node = ParseIntegerText(value.section(u':', 0, 0), -1);
        const int code = ParseIntegerText(value.section(u':', 1), -1);
        if (value.count(u':') != 1 || node < 1 || node > 127 || code < 0 || code > 0xFFFF)
            return refuse(
                QStringLiteral("--emcy takes NODE:CODE (node 1 to 127, code 0 to 0xFFFF), not %1").arg(value));
        // The range checks above make both narrowing casts lossless.
        result.options.emergencies.append({quint8(node), quint16(code)});
    }
    result.options.simulateNodes = line.isSet(QStringLiteral("simulate-nodes"));
    result.options.pacedBus = !line.isSet(QStringLiteral("bus-rate"));
    if (!result.listCan && result.folder.isEmpty())
        return refuse(QStringLiteral("the configuration folder is missing"));
    // Checked after all options are read, so --emcy may stand before --simulate-nodes on the
    // command line.
    if (!result.options.emergencies.isEmpty() && !result.options.simulateNodes)
        return refuse(QStringLiteral("--emcy asks the simulated nodes: it needs --simulate-nodes"));
    return result;
}

// A plugin is printed even when it reports no interface, so the list also shows which plugins are
// installed.
int listCanInterfaces(CliContext &context)
{
    const QStringList plugins = QCanBus::instance()->plugins();
    for (const QString &plugin : plugins) {
        context.out << plugin << '\n';
        for (const QCanBusDeviceInfo &info : QCanBus::instance()->availableDevices(plugin)) {
            // The plugin name is repeated so that the text can be given to --can as it stands.
            context.out << "  " << plugin << ':' << info.name();
            if (!info.description().isEmpty())
                context.out << "  " << info.description();
            context.out << '\n';
        }
    }
    return 0;
}

} // namespace

int runEmulateCommand(CliContext &context)
{
    CommandLine line(context,
                     QStringLiteral("<configuration folder> [--can PLUGIN:INTERFACE | --can list] [--modbus "
                                    "tcp:ADDRESS:PORT | --modbus rtu:DEVICE] [--simulate-nodes [--emcy NODE:CODE]...] "
                                    "[--log FILE] [--duration SECONDS] [--bus-rate unlimited] [-q]"),
                     QStringLiteral("Compiles the configuration in memory and plays its gateway from the decoded "
                                    "image: a CANopen node on the\nCAN bus and a Modbus slave on the port, until "
                                    "SIGINT or SIGTERM (exit 0) or for the duration. The status\ngoes to standard "
                                    "error once a second when it changed. Exit status 1 when the compile stops or a "
                                    "port\nor bus cannot be opened; 2 for wrong usage."));
    const std::optional<Arguments> arguments = parse(line);
    if (!arguments)
        return line.exitStatus();
    // Has to come before the configuration is loaded, since the folder may be empty here.
    if (arguments->listCan)
        return listCanInterfaces(context);

    const std::optional<ActiveConfiguration> configuration = configurationArgument(context, arguments->folder);
    if (!configuration)
        return ExitUsage;
    // The log path is checked against the configuration before anything is compiled or opened, and
    // a refusal counts as wrong usage.
    const QString &logPath = arguments->options.logPath;
    if (const QString refusal = logPath.isEmpty() ? QString() : LogTarget::refusal(*configuration, logPath);
        !refusal.isEmpty()) {
        context.error() << refusal << '\n';
        return ExitUsage;
    }

    // The CAN plugins report every connection of the virtual bus.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus*.debug=false\nqt.canbus*.info=false"));

    PrintingPrompter prompter(context);
    QString error;
    // The tables the configuration lacks are said once, after the start line.
    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    // With Skip, missing tables do not stop the compile; the start lines below name them from the
    // same file set.
    std::optional<EmulatedConfiguration> emulated
        = EmulatedConfiguration::compile(files, prompter, CompileDiagnostics::MissingFiles::Skip, &error);
    if (!emulated) {
        // The error text can be empty when the compile stops; no blank line is printed then.
        if (!error.isEmpty())
            context.error() << error << '\n';
        return 1;
    }

    // The image is moved out, so emulated->image must not be used after this line.
    GatewayEmulator emulator(std::move(emulated->image), emulated->claims, arguments->options);
    if (!emulator.open(&error)) {
        context.error() << error << '\n';
        return 1;
    }
    // --quiet drops the start line and the note on missing tables, while errors are still printed.
    if (!arguments->quiet) {
        context.error() << configuration->projectName() << ": " << emulator.description() << '\n';
        QStringList missing;
        for (std::size_t file = 0; file < ProjectFileCount; ++file) {
            if (!files.exists(ProjectFile(file)))
                missing.append(ProjectFileSet::fileName(ProjectFile(file)));
        }
        if (!missing.isEmpty())
            context.error() << "the configuration has no " << missing.join(QStringLiteral(", "))
                            << ": the gateway runs without those tables\n";
        // The event loop may now run for a long time, so the text must not wait in the buffer.
        context.err.flush();
    }

    // Captured by reference in the lambdas below, so both variables must outlive the event loop.
    int exitCode = 0;
    QString lastStatus;
    // Called by the timer and once more after the loop; an unchanged status prints nothing.
    const auto printStatus = [&] {
        const QString status = emulator.status();
        if (arguments->quiet || status == lastStatus)
            return;
        lastStatus = status;
        context.error() << status << '\n';
        context.err.flush();
    };
    QTimer statusTimer;
    QObject::connect(&statusTimer, &QTimer::timeout, printStatus);
    statusTimer.start(1000);
    // Failures while running arrive here, after open() has reported its own by return value. The
    // handler only records the code and quits, which leaves the closing to the common path below.
    QObject::connect(&emulator, &GatewayEmulator::failed, [&](const QString &reason) {
        context.error() << reason << '\n';
        exitCode = 1;
        QCoreApplication::quit();
    });
    // A stop signal ends the run as --duration does: the port and the bus closed, exit 0.
    Quillup::Sequence::StopSignals stopSignals;
    QObject::connect(&stopSignals, &Quillup::Sequence::StopSignals::received, [] { QCoreApplication::quit(); });
    // The product is cut to whole milliseconds: 2.5 seconds gives 2500.
    if (arguments->durationSeconds > 0)
        QTimer::singleShot(qint64(arguments->durationSeconds * 1000), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();

    // Up to a second may have passed since the last tick, so the final status is printed before
    // the emulator is closed.
    printStatus();
    emulator.close();
    // The last lines of the log reach the file only now.
    if (exitCode == 0 && !emulator.logError().isEmpty()) {
        context.err << "tessaly-cli emulate: " << emulator.logError() << '\n';
        exitCode = 1;
    }
    return exitCode;
}

} // namespace Tessaly::Cli
