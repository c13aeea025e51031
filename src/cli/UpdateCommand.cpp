/*
 * Compiles a configuration and then updates the device, over a serial port in this process or over
 * Ethernet through Netloft. The project files are loaded once, and the address check, the findings
 * and the compile all work from that set. The address is checked before the compile where the
 * device type can be read, and again with the type the compile returns. That type then picks one
 * of two update functions, whose return value becomes the command's exit status.
 */
#include "cli/UpdateCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"
#include "cli/FindingsBeforeCompile.h"
#include "cli/PrintingPrompter.h"
#include "cli/SerialSequenceRun.h"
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

namespace Tessaly::Cli {

namespace {

struct UpdateArguments
{
    QString folder;
    // Port and address stay empty when their option was not given. addressFitsDevice relies on
    // this to demand the one the device needs and to refuse the other.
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
    // Anything but the two narrower choices means both parts, which covers the default filled in
    // above.
    parsed.choice.option = option == u"firmware" ? UpdateChoice::Firmware
        : option == u"configuration"             ? UpdateChoice::Configuration
                                                 : UpdateChoice::FirmwareAndConfiguration;
    // The flag is negative and the field positive: without --no-read-back, what was written is
    // read back and compared.
    parsed.choice.readBack = !line.isSet(QStringLiteral("no-read-back"));
    parsed.strict = line.isSet(QStringLiteral("strict"));
    parsed.quiet = line.isSet(QStringLiteral("quiet"));
    return parsed;
}

// The serial updater's sequence in this process, with the configurator's files:
// MASTER's firmware and the configuration's bank.bin. It ends as Quillup does: the
// outcome in the words of the configurator's status line, and Quillup's exit
// status. A stop signal ends it after the block in flight, with the step under way
// reported as interrupted.
int updateOverSerialPort(CliContext &context, const QString &port, const ActiveConfiguration &configuration,
                         const UpdateChoice &choice, bool quiet)
{
    const UpdateFiles files(Workspace::fromEnvironment(), configuration);
    // Breaks the choice down into four switches, writing and reading for the firmware and for the
    // configuration, which the request takes one by one.
    const UpdateOperations operations = choice.operations();
    Quillup::Sequence::UpdateRequest request;
    request.portName = port;
    request.writeFirmware = operations.writeFirmware;
    request.readFirmware = operations.readFirmware;
    request.writeConfiguration = operations.writeConfiguration;
    request.readConfiguration = operations.readConfiguration;
    // Both files are named whatever the option is; the switches above say which steps are asked
    // for.
    request.firmwareFile = files.masterFile(UpdateFiles::SerialFirmware);
    request.imageFile = files.binFile(BankBinLayout::FileName);

    const SerialSequenceEnd end = runSerialSequence(context, request, quiet);
    // An interrupted run returns the signal's status here and prints no verdict, even if the
    // sequence also has an outcome.
    if (end.stoppedBy)
        return Quillup::Sequence::StopSignals::exitStatus(*end.stoppedBy);
    // The number serves twice, to choose the verdict's words and as the exit status, so 0 has to
    // stay the good outcome.
    const int outcome = int(end.status.outcome());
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
    // The empty time limit is what lets Netloft run for as long as it needs.
    ProgramRun run(starter, std::nullopt);
    // Declared after the objects it is given, so that it is destroyed before them.
    EthernetUpdate update(strings, prompter, echoClient, run);
    // Stays empty when a signal ends the loop before the update has finished.
    std::optional<EthernetUpdate::Outcome> outcome;
    std::optional<int> stoppedBy;
    QEventLoop loop;
    QObject::connect(&update, &EthernetUpdate::finished, &loop, [&](EthernetUpdate::Outcome result) {
        outcome = result;
        loop.quit();
    });
    Quillup::Sequence::StopSignals stopSignals;
    QObject::connect(&stopSignals, &Quillup::Sequence::StopSignals::received, &loop, [&](int signalNumber) {
        // Only the first signal counts, so Netloft is told to stop, and the message printed, at
        // most once.
        if (stoppedBy)
            return;
        stoppedBy = signalNumber;
        if (run.isRunning()) {
            context.error() << "interrupted; ending Netloft\n";
            context.err.flush();
            run.stop();
        }
        // Quits even when Netloft is not running, so that a signal during the echo check ends the
        // wait as well.
        loop.quit();
    });
    update.start(address, choice, UpdateFiles(Workspace::fromEnvironment(), configuration));
    // The update may be over when start() returns. The quit() has then happened before the loop
    // ran, and exec() would wait for nothing.
    if (update.isRunning())
        loop.exec();
    // Looked at before the outcome: stopping Netloft may also finish the update, and the exit
    // status must still name the signal.
    if (stoppedBy) {
        context.error() << "interrupted\n";
        return Quillup::Sequence::StopSignals::exitStatus(*stoppedBy);
    }
    // An empty outcome compares unequal to Ran as well, so whatever passes this line did start and
    // finish Netloft's run.
    if (outcome != EthernetUpdate::Outcome::Ran)
        return 1;
    // A run without an exit code has no status to pass on, so it becomes 1; the check also has to
    // precede the dereference below.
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
        // Exactly the fitting option is accepted. With --port and --ip both given the command is
        // refused, although the port alone would do.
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
    // Reached by device types that are neither of the two above, whichever options were given.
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
    // Empty after a request for help as well as after wrong usage; the command line holds the exit
    // status for either.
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
    // The order of the conditions keeps the device type from being read out of a document that
    // could not be parsed.
    if (!parGen.isUnreadable() && !addressFitsDevice(context, readDeviceType(parGen), *arguments))
        return ExitUsage;

    // With --strict a finding ends the command here, before any image is compiled and before the
    // device is touched.
    if (!printFindingsBeforeCompile(context, files, arguments->strict))
        return 1;
    PrintingPrompter prompter(context);
    // Compiles from the documents already loaded and checked above. An empty result means that the
    // compile stopped; otherwise it is the device type the images were made for.
    const std::optional<int> deviceType
        = OutputBuilder(prompter).compileDeviceImages(*configuration, files, CompileDiagnostics::MissingFiles::Skip);
    if (!deviceType)
        return 1;
    // Needed although the check ran above, because that one is skipped when ParGen.xml is
    // unreadable. It also ensures that the port or address dereferenced below is set.
    if (!addressFitsDevice(context, *deviceType, *arguments))
        return ExitUsage;
    // Only two device types pass the check above, so whatever is not the serial case here is a
    // device with Ethernet port.
    if (*deviceType == DeviceWithoutEthernet)
        return updateOverSerialPort(context, *arguments->port, *configuration, arguments->choice, arguments->quiet);
    return updateOverEthernet(context, prompter, *arguments->ip, *configuration, arguments->choice);
}

} // namespace Tessaly::Cli
