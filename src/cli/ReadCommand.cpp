/*
 * Reads a device's configuration image through the serial sequence, into a named file or onto
 * standard output. Both ways end in readDeviceImage, which builds the request and turns the end of
 * the run into an exit status. For standard output the image first goes into a temporary file, and
 * its bytes are passed on only when that status is 0.
 */
#include "cli/ReadCommand.h"

#include "cli/CommandLine.h"
#include "cli/SerialSequenceRun.h"
#include "quillup/sequence/StopSignals.h"
#include "quillup/sequence/UpdateRequest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace Tessaly::Cli {

namespace {

// The image on standard output: read whole into a file of this run first, so that
// a read that fails part way writes nothing.
int readDeviceImageToStandardOutput(CliContext &context, const QString &port)
{
    // The folder and the image in it are removed when this function returns, on the error paths
    // too, so the bytes must be written out before that.
    QTemporaryDir readFolder;
    if (!readFolder.isValid()) {
        context.error() << "cannot make a temporary folder for the image: " << readFolder.errorString() << '\n';
        return 1;
    }
    const QString image = readFolder.filePath(QStringLiteral("bank.bin"));
    const int status = readDeviceImage(context, port, image);
    if (status != 0)
        return status;
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly)) {
        context.error() << "cannot read " << QDir::toNativeSeparators(image) << ": " << file.errorString() << '\n';
        return 1;
    }
    // The image is binary, so it is written as bytes and not through the text stream, which would
    // encode it as text.
    context.writeBytes(file.readAll());
    return 0;
}

} // namespace

int readDeviceImage(CliContext &context, const QString &port, const QString &file)
{
    Quillup::Sequence::UpdateRequest request;
    request.portName = port;
    request.readConfigurationInto = file;
    // The last argument is quiet: status lines are wanted here, and on standard error they do not
    // mix with an image on standard output.
    const SerialSequenceEnd end = runSerialSequence(context, request, false);
    // The signal is looked at before success, so a run that was interrupted never returns 0.
    // SIGINT, number 2, gives 128 + 2 = 130.
    if (end.stoppedBy)
        return Quillup::Sequence::StopSignals::exitStatus(*end.stoppedBy);
    if (!end.succeeded && !end.failureReason.isEmpty())
        context.error() << end.failureReason << '\n';
    return end.succeeded ? 0 : 1;
}

int runReadCommand(CliContext &context)
{
    CommandLine line(context, QStringLiteral("--port NAME -o <FILE | ->"),
                     QStringLiteral("Reads the configuration image back from a device without Ethernet port, through "
                                    "the sequence,\nwaits and limits of update, and writes nothing to the device. "
                                    "FILE is replaced only once the\nimage was read whole. Status lines go to "
                                    "standard error. Exit status 0 when the image was read;\n1 when the device did "
                                    "not answer, is protected, holds no image or a block kept failing; 2 for\nwrong "
                                    "usage; 128 + the signal's number when INT, TERM or HUP ended it."));
    line.addOption(QStringLiteral("port"), QStringLiteral("NAME"),
                   QStringLiteral("the serial port of the device (ttyUSB0 or /dev/ttyUSB0)"));
    line.addOption(QStringLiteral("output"), QStringLiteral("FILE"),
                   QStringLiteral("the image file, replaced when it exists; - for standard output"), u'o');
    if (!line.parse())
        return line.exitStatus();
    if (!line.isSet(QStringLiteral("port")))
        return line.refuse(QStringLiteral("--port NAME is needed: the serial port of the device"));
    if (!line.isSet(QStringLiteral("output")))
        return line.refuse(QStringLiteral("-o FILE is needed: where the image goes (- for standard output)"));
    const QString port = line.value(QStringLiteral("port"));
    const QString output = line.value(QStringLiteral("output"));
    // Only a bare - means standard output; ./- is passed on as an ordinary file name.
    if (output == u"-")
        return readDeviceImageToStandardOutput(context, port);
    return readDeviceImage(context, port, output);
}

} // namespace Tessaly::Cli
