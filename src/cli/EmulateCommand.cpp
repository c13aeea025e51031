#include "cli/EmulateCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "quillup/sequence/StopSignals.h"
#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/emulator/EmulatedConfiguration.h"
#include "tessaly/emulator/GatewayEmulator.h"
#include "tessaly/emulator/LogTarget.h"
#include "tessaly/output/ProjectFileSet.h"

#include <QCanBus>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QLoggingCategory>

namespace Tessaly::Cli {

namespace {

constexpr QStringView Usage
    = u"usage: tessaly-cli emulate <configuration folder> [--can PLUGIN:INTERFACE | --can list] "
      u"[--modbus tcp:ADDRESS:PORT | --modbus rtu:DEVICE] [--simulate-nodes [--emcy NODE:CODE]...] [--log FILE] "
      u"[--duration SECONDS] [--bus-rate unlimited]";

struct Arguments
{
    QString folder;
    bool listCan = false;
    double durationSeconds = 0;
    GatewayEmulator::Options options;
};

// The arguments, or nothing with the reason printed.
std::optional<Arguments> parse(CliContext &context)
{
    Arguments result;
    const auto refuse = [&](const QString &reason) -> std::optional<Arguments> {
        context.err << "tessaly-cli emulate: " << reason << '\n' << Usage.toString() << '\n';
        return std::nullopt;
    };
    QStringList arguments = context.arguments;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        const bool takesValue = argument == u"--can" || argument == u"--modbus" || argument == u"--log"
            || argument == u"--duration" || argument == u"--emcy" || argument == u"--bus-rate";
        if (takesValue && arguments.isEmpty())
            return refuse(argument + QStringLiteral(" needs a value"));
        const QString value = takesValue ? arguments.takeFirst() : QString();
        if (argument == u"--can") {
            if (value == u"list") {
                result.listCan = true;
                continue;
            }
            if (!result.options.setCan(value))
                return refuse(QStringLiteral("--can takes PLUGIN:INTERFACE, not %1").arg(value));
        } else if (argument == u"--modbus") {
            if (value.startsWith(u"rtu:") && value.size() > 4) {
                result.options.rtu = true;
                result.options.serialDevice = value.mid(4);
                continue;
            }
            const qsizetype colon = value.lastIndexOf(u':');
            bool portOk = false;
            const int port = value.mid(colon + 1).toInt(&portOk);
            const QString address = value.mid(4, colon - 4);
            if (!value.startsWith(u"tcp:") || colon <= 4 || !portOk || port < 1 || port > 65535
                || QHostAddress(address).isNull())
                return refuse(QStringLiteral("--modbus takes tcp:ADDRESS:PORT or rtu:DEVICE, not %1").arg(value));
            result.options.rtu = false;
            result.options.tcpAddress = address;
            result.options.tcpPort = port;
        } else if (argument == u"--log") {
            result.options.logPath = value;
        } else if (argument == u"--duration") {
            bool ok = false;
            result.durationSeconds = value.toDouble(&ok);
            if (!ok || !(result.durationSeconds > 0) || result.durationSeconds > 1e6)
                return refuse(QStringLiteral("--duration takes a number of seconds, not %1").arg(value));
        } else if (argument == u"--emcy") {
            const int node = ParseIntegerText(value.section(u':', 0, 0), -1);
            const int code = ParseIntegerText(value.section(u':', 1), -1);
            if (value.count(u':') != 1 || node < 1 || node > 127 || code < 0 || code > 0xFFFF)
                return refuse(
                    QStringLiteral("--emcy takes NODE:CODE (node 1 to 127, code 0 to 0xFFFF), not %1").arg(value));
            result.options.emergencies.append({quint8(node), quint16(code)});
        } else if (argument == u"--bus-rate") {
            if (value != u"unlimited")
                return refuse(QStringLiteral("--bus-rate takes unlimited (an unpaced run), not %1").arg(value));
            result.options.pacedBus = false;
        } else if (argument == u"--simulate-nodes") {
            result.options.simulateNodes = true;
        } else if (argument.startsWith(u"--") || !result.folder.isEmpty()) {
            return refuse(QStringLiteral("unexpected argument %1").arg(argument));
        } else {
            result.folder = argument;
        }
    }
    if (!result.listCan && result.folder.isEmpty())
        return refuse(QStringLiteral("no configuration folder"));
    if (!result.options.emergencies.isEmpty() && !result.options.simulateNodes)
        return refuse(QStringLiteral("--emcy asks the simulated nodes: it needs --simulate-nodes"));
    return result;
}

int listCanInterfaces(CliContext &context)
{
    const QStringList plugins = QCanBus::instance()->plugins();
    for (const QString &plugin : plugins) {
        context.out << plugin << '\n';
        for (const QCanBusDeviceInfo &info : QCanBus::instance()->availableDevices(plugin)) {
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
    const std::optional<Arguments> arguments = parse(context);
    if (!arguments)
        return ExitUsage;
    if (arguments->listCan)
        return listCanInterfaces(context);

    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, u"emulate", arguments->folder);
    if (!configuration)
        return ExitUsage;
    const QString &logPath = arguments->options.logPath;
    if (const QString refusal = logPath.isEmpty() ? QString() : LogTarget::refusal(*configuration, logPath);
        !refusal.isEmpty()) {
        context.err << "tessaly-cli emulate: " << refusal << '\n';
        return ExitUsage;
    }

    // The CAN plugins report every connection of the virtual bus.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus*.debug=false\nqt.canbus*.info=false"));

    PrintingPrompter prompter(context.err);
    QString error;
    // The tables the configuration lacks are said once, after the start line.
    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    std::optional<EmulatedConfiguration> emulated
        = EmulatedConfiguration::compile(files, prompter, CompileDiagnostics::MissingFiles::Skip, &error);
    if (!emulated) {
        if (!error.isEmpty())
            context.err << "tessaly-cli emulate: " << error << '\n';
        return 1;
    }

    GatewayEmulator emulator(std::move(emulated->image), emulated->claims, arguments->options);
    if (!emulator.open(&error)) {
        context.err << "tessaly-cli emulate: " << error << '\n';
        return 1;
    }
    context.err << "tessaly-cli emulate: " << configuration->projectName() << ": " << emulator.description() << '\n';
    QStringList missing;
    for (std::size_t file = 0; file < ProjectFileCount; ++file) {
        if (!files.exists(ProjectFile(file)))
            missing.append(ProjectFileSet::fileName(ProjectFile(file)));
    }
    if (!missing.isEmpty())
        context.err << "tessaly-cli emulate: the configuration has no " << missing.join(QStringLiteral(", "))
                    << ": the gateway runs without those tables\n";
    context.err.flush();

    int exitCode = 0;
    QString lastStatus;
    const auto printStatus = [&] {
        const QString status = emulator.status();
        if (status == lastStatus)
            return;
        lastStatus = status;
        context.err << status << '\n';
        context.err.flush();
    };
    QTimer statusTimer;
    QObject::connect(&statusTimer, &QTimer::timeout, printStatus);
    statusTimer.start(1000);
    QObject::connect(&emulator, &GatewayEmulator::failed, [&](const QString &reason) {
        context.err << "tessaly-cli emulate: " << reason << '\n';
        exitCode = 1;
        QCoreApplication::quit();
    });
    // A stop signal ends the run as --duration does: the port and the bus closed, exit 0.
    Quillup::Sequence::StopSignals stopSignals;
    QObject::connect(&stopSignals, &Quillup::Sequence::StopSignals::received, [] { QCoreApplication::quit(); });
    if (arguments->durationSeconds > 0)
        QTimer::singleShot(qint64(arguments->durationSeconds * 1000), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();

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
