#include "cli/UpdateCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"
#include "cli/FindingsBeforeCompile.h"
#include "cli/PrintingPrompter.h"
#include "quillup/link/LogLine.h"
#include "quillup/sequence/StopSignals.h"
#include "quillup/sequence/UpdateSequence.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/settings/DeviceType.h"
#include "tessaly/update/EthernetUpdate.h"
#include "tessaly/update/IcmpEchoClient.h"
#include "tessaly/update/ProcessStarter.h"
#include "tessaly/update/ProgramRun.h"
#include "tessaly/update/UpdateChoice.h"
#include "tessaly/update/UpdateFiles.h"
#include "tessaly/update/UpdateVerdict.h"

#include <QEventLoop>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Tessaly::Cli {

namespace {

struct UpdateArguments
{
    QString folder;
    std::optional<QString> port;
    std::optional<QString> ip;
    UpdateChoice choice;
    bool strict = false;
    bool quiet = false;
};

// Nothing, with the reason (or the help) printed, for arguments that do not fit the usage.
std::optional<UpdateArguments> parseArguments(CommandLine &line)
{
    const QString folderName = QStringLiteral("configuration folder");
    line.addArgument(folderName, QStringLiteral("the folder of the configuration"));
    line.addOption(QStringLiteral("port"), QStringLiteral("NAME"),
                   QStringLiteral("the serial port of a device without Ethernet port (ttyUSB0 or /dev/ttyUSB0)"));
    line.addOption(QStringLiteral("ip"), QStringLiteral("ADDRESS"),
                   QStringLiteral("the address of a device with Ethernet port"));
    line.addChoice(
        QStringLiteral("option"),
        {QStringLiteral("firmware+configuration"), QStringLiteral("firmware"), QStringLiteral("configuration")},
        QStringLiteral("what is written (default: firmware+configuration)"));
    line.addFlag(QStringLiteral("no-read-back"), QStringLiteral("do not read back and compare what was written"));
    line.addFlag(QStringLiteral("strict"), QStringLiteral("any finding of check stops the update before the compile"));
    line.addFlag(QStringLiteral("quiet"), QStringLiteral("no status lines and no progress bar; errors only"), u'q');
    if (!line.parse())
        return std::nullopt;
    UpdateArguments parsed;
    parsed.folder = line.argument(folderName);
    if (line.isSet(QStringLiteral("port")))
        parsed.port = line.value(QStringLiteral("port"));
    if (line.isSet(QStringLiteral("ip")))
        parsed.ip = line.value(QStringLiteral("ip"));
    const QString option = line.value(QStringLiteral("option"), QStringLiteral("firmware+configuration"));
    parsed.choice.option = option == u"firmware" ? UpdateChoice::Firmware
        : option == u"configuration"             ? UpdateChoice::Configuration
                                                 : UpdateChoice::FirmwareAndConfiguration;
    parsed.choice.readBack = !line.isSet(QStringLiteral("no-read-back"));
    parsed.strict = line.isSet(QStringLiteral("strict"));
    parsed.quiet = line.isSet(QStringLiteral("quiet"));
    return parsed;
}

bool stderrIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr));
#else
    return isatty(fileno(stderr));
#endif
}

// What the serial updater prints: each status change as its line, and on a terminal
// a progress bar below it that the next line replaces.
class SerialProgressPrinter final
{
public:
    SerialProgressPrinter(const CliContext &context, bool quiet)
        : m_context(context)
        , m_err(context.err)
        , m_quiet(quiet)
        , m_bar(!quiet && stderrIsTerminal())
    {
    }

    // Quiet, only the last status is printed, and only when the update did not succeed.
    void status(const Quillup::Sequence::UpdateStatus &status)
    {
        m_last = status;
        if (m_quiet)
            return;
        clearBar();
        m_context.error() << status.line() << '\n';
        m_err.flush();
    }

    void finished()
    {
        clearBar();
        if (m_quiet && m_last && !m_last->succeeded())
            m_context.error() << m_last->line() << '\n';
        m_err.flush();
    }

    void progress(int percent)
    {
        if (!m_bar || percent == m_percent)
            return;
        m_percent = percent;
        constexpr int Width = 40;
        const int filled = percent * Width / 100;
        m_err << "\r[" << QString(filled, u'#') << QString(Width - filled, u'.') << "] " << percent << '%';
        m_err.flush();
        m_shown = true;
    }

    void clearBar()
    {
        if (!m_shown)
            return;
        m_err << "\r" << QString(60, u' ') << '\r';
        m_shown = false;
        m_percent = -1;
    }

private:
    const CliContext &m_context;
    QTextStream &m_err;
    const bool m_quiet;
    const bool m_bar;
    std::optional<Quillup::Sequence::UpdateStatus> m_last;
    bool m_shown = false;
    int m_percent = -1;
};

// The serial updater's sequence in this process, with the configurator's files:
// MASTER's firmware and the configuration's bank.bin. It ends as Quillup does: the
// outcome in the words of the configurator's status line, and Quillup's exit
// status. A stop signal ends it after the block in flight, with the step under way
// reported as interrupted.
int updateOverSerialPort(CliContext &context, const QString &port, const ActiveConfiguration &configuration,
                         const UpdateChoice &choice, bool quiet)
{
    const UpdateFiles files(Workspace::fromEnvironment(), configuration);
    const UpdateOperations operations = choice.operations();
    Quillup::Sequence::UpdateRequest request;
    request.portName = port;
    request.writeFirmware = operations.writeFirmware;
    request.readFirmware = operations.readFirmware;
    request.writeConfiguration = operations.writeConfiguration;
    request.readConfiguration = operations.readConfiguration;
    request.firmwareFile = files.masterFile(UpdateFiles::SerialFirmware);
    request.imageFile = files.binFile(BankBinLayout::FileName);

    Quillup::setMessagePrefix(u"tessaly-cli " + context.command + u": ");
    Quillup::Sequence::UpdateSequence sequence(request);
    SerialProgressPrinter printer(context, quiet);
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::statusChanged,
                     [&printer](const Quillup::Sequence::UpdateStatus &status) { printer.status(status); });
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::progressChanged,
                     [&printer](int percent) { printer.progress(percent); });
    QEventLoop loop;
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::finished, &loop, &QEventLoop::quit);
    std::optional<int> stoppedBy;
    Quillup::Sequence::StopSignals stopSignals;
    QObject::connect(&stopSignals, &Quillup::Sequence::StopSignals::received, &sequence, [&](int signalNumber) {
        if (!stoppedBy)
            stoppedBy = signalNumber;
        printer.clearBar();
        sequence.interrupt();
    });
    sequence.start();
    if (sequence.isRunning())
        loop.exec();
    printer.finished();
    if (stoppedBy)
        return Quillup::Sequence::StopSignals::exitStatus(*stoppedBy);
    const int outcome = int(sequence.status().outcome());
    StringTable strings;
    strings.buildDefaultTable();
    // Quiet, a good update says nothing.
    if (!quiet || outcome != 0)
        context.error() << UpdateVerdict::ofQuillup(strings, outcome) << '\n';
    context.err.flush();
    return outcome;
}

// The update dialog's job without its window: the echo check with its messages,
// then Netloft.xml and Netloft, waited for without a time limit. A stop signal
// ends a started Netloft.
int updateOverEthernet(CliContext &context, Prompter &prompter, const QString &address,
                       const ActiveConfiguration &configuration, const UpdateChoice &choice)
{
    StringTable strings;
    strings.buildDefaultTable();
    IcmpEchoClient echoClient;
    ProcessStarter starter;
    ProgramRun run(starter, std::nullopt);
    EthernetUpdate update(strings, prompter, echoClient, run);
    std::optional<EthernetUpdate::Outcome> outcome;
    std::optional<int> stoppedBy;
    QEventLoop loop;
    QObject::connect(&update, &EthernetUpdate::finished, &loop, [&](EthernetUpdate::Outcome result) {
        outcome = result;
        loop.quit();
    });
    Quillup::Sequence::StopSignals stopSignals;
    QObject::connect(&stopSignals, &Quillup::Sequence::StopSignals::received, &loop, [&](int signalNumber) {
        if (stoppedBy)
            return;
        stoppedBy = signalNumber;
        if (run.isRunning()) {
            context.error() << "interrupted; ending Netloft\n";
            context.err.flush();
            run.stop();
        }
        loop.quit();
    });
    update.start(address, choice, UpdateFiles(Workspace::fromEnvironment(), configuration));
    if (update.isRunning())
        loop.exec();
    if (stoppedBy) {
        context.error() << "interrupted\n";
        return Quillup::Sequence::StopSignals::exitStatus(*stoppedBy);
    }
    if (outcome != EthernetUpdate::Outcome::Ran)
        return 1;
    if (!run.exitCode()) {
        context.error() << "Netloft ended abnormally\n";
        return 1;
    }
    return *run.exitCode();
}

// Whether the device type asks for the address that was given: the serial port for
// a device without Ethernet port, the IP address for one with. False with the
// reason printed.
bool addressFitsDevice(CliContext &context, int deviceType, const UpdateArguments &arguments)
{
    if (deviceType == DeviceWithoutEthernet) {
        if (arguments.port && !arguments.ip)
            return true;
        context.error() << "the configuration is for a device without Ethernet port: "
                           "give its serial port with --port NAME, and no --ip\n";
        return false;
    }
    if (deviceType == DeviceWithEthernet) {
        if (arguments.ip && !arguments.port)
            return true;
        context.error() << "the configuration is for a device with Ethernet port: "
                           "give its address with --ip ADDRESS, and no --port\n";
        return false;
    }
    context.error() << "the configuration's device type " << deviceType << " has no update path\n";
    return false;
}

} // namespace

int runUpdateCommand(CliContext &context)
{
    CommandLine line(context,
                     QStringLiteral("<configuration folder> (--port NAME | --ip ADDRESS) [--option "
                                    "firmware+configuration|firmware|configuration] [--no-read-back] [--strict] [-q]"),
                     QStringLiteral("Compiles the configuration as compile does, then updates the device as the "
                                    "update dialog would: over\nthe serial port in this process, or over Ethernet "
                                    "through Netloft. Status lines go to standard error.\nINT, TERM and HUP end the "
                                    "update after the block in flight. Exit status 0 when every step ended OK\n"
                                    "(Netloft: its own); 1 when the compile stopped, a step failed or the device did "
                                    "not answer; 2 for\nwrong usage; 128 + the signal's number when a signal ended "
                                    "it."));
    const std::optional<UpdateArguments> arguments = parseArguments(line);
    if (!arguments)
        return line.exitStatus();
    const std::optional<ActiveConfiguration> configuration = configurationArgument(context, arguments->folder);
    if (!configuration)
        return ExitUsage;

    // The device type chooses the path, a serial port or the device's address, and
    // is checked before anything is compiled or written. A ParGen.xml that cannot
    // be read is left to the compile, which reports it.
    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    const ProjectXmlDocument &parGen = files.document(ProjectFileSet::ParGen);
    if (!parGen.isUnreadable() && !addressFitsDevice(context, readDeviceType(parGen), *arguments))
        return ExitUsage;

    if (!printFindingsBeforeCompile(context, files, arguments->strict))
        return 1;
    PrintingPrompter prompter(context);
    const std::optional<int> deviceType
        = OutputBuilder(prompter).compileDeviceImages(*configuration, files, CompileDiagnostics::MissingFiles::Skip);
    if (!deviceType)
        return 1;
    if (!addressFitsDevice(context, *deviceType, *arguments))
        return ExitUsage;
    if (*deviceType == DeviceWithoutEthernet)
        return updateOverSerialPort(context, *arguments->port, *configuration, arguments->choice, arguments->quiet);
    return updateOverEthernet(context, prompter, *arguments->ip, *configuration, arguments->choice);
}

} // namespace Tessaly::Cli
