#include "cli/UpdateCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"
#include "quillup/sequence/UpdateSequence.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/output/ImageLayout.h"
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

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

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
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool takesValue = argument == u"--port" || argument == u"--ip" || argument == u"--option";
        if (takesValue && i + 1 >= arguments.size()) {
            context.err << "tessaly-cli update: " << argument << " needs a value\n";
            return std::nullopt;
        }
        if (argument == u"--port" && !parsed.port) {
            parsed.port = arguments.at(++i);
        } else if (argument == u"--ip" && !parsed.ip) {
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
    explicit SerialProgressPrinter(QTextStream &err)
        : m_err(err)
        , m_bar(stderrIsTerminal())
    {
    }

    void status(const Quillup::Sequence::UpdateStatus &status)
    {
        clearBar();
        m_err << status.line() << '\n';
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
    QTextStream &m_err;
    const bool m_bar;
    bool m_shown = false;
    int m_percent = -1;
};

// The serial updater's sequence in this process, with the configurator's files:
// MASTER's firmware and the configuration's bank.bin.
int updateOverSerialPort(CliContext &context, const QString &port, const ActiveConfiguration &configuration,
                         const UpdateChoice &choice)
{
    const UpdateFiles files(Workspace::fromEnvironment(), configuration);
    Quillup::Sequence::UpdateRequest request;
    request.portName = port;
    request.writeFirmware = choice.writesFirmware();
    request.readFirmware = choice.writesFirmware() && choice.readBack;
    request.writeConfiguration = choice.writesConfiguration();
    request.readConfiguration = choice.writesConfiguration() && choice.readBack;
    request.firmwareFile = files.masterFile(UpdateFiles::SerialFirmware);
    request.imageFile = files.binFile(BankBinLayout::FileName);

    Quillup::Sequence::UpdateSequence sequence(request);
    SerialProgressPrinter printer(context.err);
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::statusChanged,
                     [&printer](const Quillup::Sequence::UpdateStatus &status) { printer.status(status); });
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::progressChanged,
                     [&printer](int percent) { printer.progress(percent); });
    bool succeeded = false;
    QEventLoop loop;
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::finished, &loop, [&](bool result) {
        succeeded = result;
        loop.quit();
    });
    sequence.start();
    if (sequence.isRunning())
        loop.exec();
    printer.clearBar();
    context.err.flush();
    return succeeded ? 0 : 1;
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

    // The device type chooses the path: a serial port, or the device's address.
    if (*deviceType == DeviceWithoutEthernet) {
        if (!arguments->port || arguments->ip) {
            context.err << "tessaly-cli update: the configuration is for a device without Ethernet port: "
                           "give its serial port with --port NAME, and no --ip\n";
            return ExitUsage;
        }
        return updateOverSerialPort(context, *arguments->port, *configuration, arguments->choice);
    }
    if (*deviceType == DeviceWithEthernet) {
        if (!arguments->ip || arguments->port) {
            context.err << "tessaly-cli update: the configuration is for a device with Ethernet port: "
                           "give its address with --ip ADDRESS, and no --port\n";
            return ExitUsage;
        }
        return updateOverEthernet(context, prompter, *arguments->ip, *configuration, arguments->choice);
    }
    context.err << "tessaly-cli update: the configuration's device type " << *deviceType << " has no update path\n";
    return ExitUsage;
}

} // namespace Tessaly::Cli
