#include "cli/UpdateCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/settings/DeviceType.h"
#include "tessaly/update/EchoCheck.h"
#include "tessaly/update/IcmpEchoClient.h"
#include "tessaly/update/NetloftParameterFile.h"
#include "tessaly/update/ProcessStarter.h"
#include "tessaly/update/ProgramLookup.h"
#include "tessaly/update/ProgramRun.h"
#include "tessaly/update/UpdateChoice.h"
#include "tessaly/update/UpdateFiles.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <optional>

namespace Tessaly::Cli {

namespace {

constexpr QStringView Usage = u"usage: tessaly-cli update <configuration folder> --ip ADDRESS "
                              u"[--option firmware+configuration|firmware|configuration] [--no-read-back]\n";

struct UpdateArguments
{
    QString folder;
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
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool takesValue = argument == u"--ip" || argument == u"--option";
        if (takesValue && i + 1 >= arguments.size()) {
            context.err << "tessaly-cli update: " << argument << " needs a value\n";
            return std::nullopt;
        }
        if (argument == u"--ip" && !parsed.ip) {
            parsed.ip = arguments.at(++i);
        } else if (argument == u"--option") {
            const std::optional<int> option = optionIndex(arguments.at(++i));
            if (!option) {
                context.err << "tessaly-cli update: unknown option " << arguments.at(i) << '\n';
                return std::nullopt;
            }
            parsed.choice.option = *option;
        } else if (argument == u"--no-read-back") {
            parsed.choice.readBack = false;
        } else if (!argument.startsWith(u"--") && !folder) {
            folder = argument;
        } else {
            context.err << "tessaly-cli update: unexpected argument " << argument << '\n';
            return std::nullopt;
        }
    }
    if (!folder)
        return std::nullopt;
    parsed.folder = *folder;
    return parsed;
}

// Waits on the event loop until sender emits signal.
template<typename Sender, typename Signal> void waitFor(Sender *sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

// The echo check with the update dialog's messages, then Netloft.xml and Netloft.
int updateOverEthernet(CliContext &context, Prompter &prompter, const QString &address,
                       const ActiveConfiguration &configuration, const UpdateChoice &choice)
{
    StringTable strings;
    strings.buildDefaultTable();
    IcmpEchoClient echoClient;
    EchoCheck echoCheck(echoClient);
    bool answered = false;
    QObject::connect(&echoCheck, &EchoCheck::finished, [&answered](bool result) { answered = result; });
    echoCheck.start(address);
    if (echoCheck.isRunning())
        waitFor(&echoCheck, &EchoCheck::finished);
    if (!answered) {
        if (echoCheck.ping_res() == EchoCheck::ReplyWithoutData)
            prompter.warning(strings.text(1536));
        else
            prompter.error(strings.text(1537));
        return 1;
    }

    const Workspace workspace = Workspace::fromEnvironment();
    const UpdateFiles files(workspace, configuration);
    QString error;
    if (!NetloftParameterFile::write(address, choice, files, &error)) {
        prompter.error(error);
        return 1;
    }
    const QString netloft
        = ProgramLookup(workspace.programFolder(), QCoreApplication::applicationDirPath()).find(ProgramLookup::Netloft);
    ProcessStarter starter;
    ProgramRun run(starter, std::nullopt);
    if (!run.Start_Program(netloft, {}, workspace.programFolder())) {
        prompter.error(run.errorText());
        return 1;
    }
    waitFor(&run, &ProgramRun::ended);
    if (!run.exitCode()) {
        context.err << "tessaly-cli update: Netloft ended abnormally\n";
        return 1;
    }
    return *run.exitCode();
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

    PrintingPrompter prompter(context.err);
    const std::optional<int> deviceType = OutputBuilder(prompter).compileDeviceImages(*configuration);
    if (!deviceType)
        return 1;

    if (*deviceType != DeviceWithEthernet) {
        context.err << "tessaly-cli update: the configuration is for a device without Ethernet port, "
                       "which this command cannot update\n";
        return ExitUsage;
    }
    if (!arguments->ip) {
        context.err << "tessaly-cli update: the configuration is for a device with Ethernet port: "
                       "give its address with --ip ADDRESS\n";
        return ExitUsage;
    }
    return updateOverEthernet(context, prompter, *arguments->ip, *configuration, arguments->choice);
}

} // namespace Tessaly::Cli
