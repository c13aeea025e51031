#include "cli/ReadCommand.h"

#include "cli/SerialSequenceRun.h"
#include "quillup/sequence/StopSignals.h"
#include "quillup/sequence/UpdateRequest.h"

namespace Tessaly::Cli {

int readDeviceImage(CliContext &context, QStringView command, const QString &port, const QString &file)
{
    Quillup::Sequence::UpdateRequest request;
    request.portName = port;
    request.readConfigurationInto = file;
    const SerialSequenceEnd end = runSerialSequence(context, request, false);
    if (end.stoppedBy)
        return Quillup::Sequence::StopSignals::exitStatus(*end.stoppedBy);
    if (!end.succeeded && !end.failureReason.isEmpty())
        context.err << "tessaly-cli " << command.toString() << ": " << end.failureReason << '\n';
    return end.succeeded ? 0 : 1;
}

int runReadCommand(CliContext &context)
{
    QString port;
    QString file;
    const QStringList &arguments = context.arguments;
    bool valid = true;
    for (qsizetype i = 0; valid && i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--port" && i + 1 < arguments.size() && port.isEmpty())
            port = arguments.at(++i);
        else if (argument == u"-o" && i + 1 < arguments.size() && file.isEmpty())
            file = arguments.at(++i);
        else
            valid = false;
    }
    if (!valid || port.isEmpty() || file.isEmpty()) {
        context.err << "usage: tessaly-cli read --port NAME -o FILE\n";
        return ExitUsage;
    }
    return readDeviceImage(context, u"read", port, file);
}

} // namespace Tessaly::Cli
