#include "cli/UpdateCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "cli/SerialSequenceRun.h"
#include "quillup/sequence/StopSignals.h"
#include "quillup/sequence/UpdateSequence.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/output/ProjectFileSet.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/settings/DeviceType.h"
#include "tessaly/update/EthernetUpdate.h"
#include "tessaly/update/IcmpEchoClient.h"
#include "tessaly/update/ProcessStarter.h"
#include "tessaly/update/ProgramRun.h"
#include "tessaly/update/UpdateChoice.h"
#include "tessaly/update/UpdateFiles.h"

#include <QEventLoop>

#include <cstdio>
#include <optional>

namespace Tessaly::Cli {

namespace {

constexpr QStringView Usage = u"usage: tessaly-cli update <configuration folder> (--port NAME | --ip ADDRESS) "
                              u"[--option firmware+configuration|firmware|configuration] [--no-read-back]\n";

struct UpdateArguments
{
    QString folder;
    std::optional<QString> port;
    std::optional<QString> ip;
    UpdateChoice choice;
};

std::optional<int> optionIndex(const QString &token)
{
    if (token == u"firmware+configuration")
        return UpdateChoice::FirmwareAndConfiguration;
    if (token == u"firmware")
        return UpdateChoice::Firmware;
    if (token == u"configuration")
        return UpdateChoice::Configuration;
    return std::nullopt;
}

// Nothing, with the reason printed, for arguments that do not fit the usage.
std::optional<UpdateArguments> parseArguments(CliContext &context)
{
    UpdateArguments parsed;
    std::optional<QString> folder;
    bool optionGiven = false;
    const QStringList &arguments = context.arguments;
    const auto refuse = [&context](const QString &reason) {
        context.err << "tessaly-cli update: " << reason << '\n';
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool takesValue = argument == u"--port" || argument == u"--ip" || argument == u"--option";
        if (takesValue && i + 1 >= arguments.size())
            return refuse(argument + QStringLiteral(" needs a value"));
        // An empty name would open a folder (/dev/) or no device at all.
        if (takesValue && arguments.at(i + 1).isEmpty())
            return refuse(argument + QStringLiteral(" needs a value that is not empty"));
        if (argument == u"--port" && !parsed.port) {
            parsed.port = arguments.at(++i);
        } else if (argument == u"--ip" && !parsed.ip) {
            parsed.ip = arguments.at(++i);
        } else if (argument == u"--option" && !optionGiven) {
            const std::optional<int> option = optionIndex(arguments.at(++i));
            if (!option)
                return refuse(QStringLiteral("unknown option ") + arguments.at(i));
            parsed.choice.option = *option;
            optionGiven = true;
        } else if (argument == u"--no-read-back") {
            parsed.choice.readBack = false;
        } else if (!argument.startsWith(u"--") && !folder) {
            folder = argument;
        } else if (takesValue) {
            return refuse(argument + QStringLiteral(" is given twice"));
        } else {
            return refuse(QStringLiteral("unexpected argument ") + argument);
        }
    }
    if (!folder)
        return std::nullopt;
    parsed.folder = *folder;
    return parsed;
}

// The serial updater's sequence in this process, with the configurator's files:
// MASTER's firmware and the configuration's bank.bin. A stop signal ends it after
// the block in flight, with the step under way reported as interrupted.
int updateOverSerialPort(CliContext &context, const QString &port, const ActiveConfiguration &configuration,
                         const UpdateChoice &choice)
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

    return runSerialSequence(context, request);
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
            context.err << "tessaly-cli update: interrupted; ending Netloft\n";
            context.err.flush();
            run.stop();
        }
        loop.quit();
    });
    update.start(address, choice, UpdateFiles(Workspace::fromEnvironment(), configuration));
    if (update.isRunning())
        loop.exec();
    if (stoppedBy) {
        context.err << "tessaly-cli update: interrupted\n";
        return Quillup::Sequence::StopSignals::exitStatus(*stoppedBy);
    }
    if (outcome != EthernetUpdate::Outcome::Ran)
        return 1;
    if (!run.exitCode()) {
        context.err << "tessaly-cli update: Netloft ended abnormally\n";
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
        context.err << "tessaly-cli update: the configuration is for a device without Ethernet port: "
                       "give its serial port with --port NAME, and no --ip\n";
        return false;
    }
    if (deviceType == DeviceWithEthernet) {
        if (arguments.ip && !arguments.port)
            return true;
        context.err << "tessaly-cli update: the configuration is for a device with Ethernet port: "
                       "give its address with --ip ADDRESS, and no --port\n";
        return false;
    }
    context.err << "tessaly-cli update: the configuration's device type " << deviceType << " has no update path\n";
    return false;
}

} // namespace

int runUpdateCommand(CliContext &context)
{
    const std::optional<UpdateArguments> arguments = parseArguments(context);
    if (!arguments) {
        context.err << Usage.toString();
        return ExitUsage;
    }
    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, u"update", arguments->folder);
    if (!configuration)
        return ExitUsage;

    // The device type chooses the path, a serial port or the device's address, and
    // is checked before anything is compiled or written. A ParGen.xml that cannot
    // be read is left to the compile, which reports it.
    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    const ProjectXmlDocument &parGen = files.document(ProjectFileSet::ParGen);
    if (!parGen.isUnreadable() && !addressFitsDevice(context, readDeviceType(parGen), *arguments))
        return ExitUsage;

    PrintingPrompter prompter(context.err);
    const std::optional<int> deviceType
        = OutputBuilder(prompter).compileDeviceImages(*configuration, files, CompileDiagnostics::MissingFiles::Show);
    if (!deviceType)
        return 1;
    if (!addressFitsDevice(context, *deviceType, *arguments))
        return ExitUsage;
    if (*deviceType == DeviceWithoutEthernet)
        return updateOverSerialPort(context, *arguments->port, *configuration, arguments->choice);
    return updateOverEthernet(context, prompter, *arguments->ip, *configuration, arguments->choice);
}

} // namespace Tessaly::Cli
