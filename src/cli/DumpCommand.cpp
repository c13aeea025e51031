/*
 * Hands one image path to ImageDump and turns its two results, the optional listing and the
 * consistent flag, into output and exit status.
 */
#include "cli/DumpCommand.h"

#include "cli/CommandLine.h"
#include "tessaly/output/ImageDump.h"

namespace Tessaly::Cli {

int runDumpCommand(CliContext &context)
{
    CommandLine line(context, QStringLiteral("<bank.bin | bank1_ESP32.bin | bank2_ESP32.bin>"),
                     QStringLiteral("Lists every section, record and field of a device image in decimal and "
                                    "hexadecimal, and verifies\nthe checksum of bank1. Exit status 0; 1 when the file "
                                    "cannot be read, is none of the three images or\nis not consistent; 2 for wrong "
                                    "usage."));
    line.addArgument(QStringLiteral("image"), QStringLiteral("bank.bin, bank1_ESP32.bin or bank2_ESP32.bin"));
    // Also false after --help, so the status is asked of the line.
    if (!line.parse())
        return line.exitStatus();
    QString error;
    bool consistent = false;
    const std::optional<QString> listing
        = ImageDump::listFile(line.argument(QStringLiteral("image")), &error, &consistent);
    // Without a listing only the error is printed. An inconsistent image still has one, so its
    // listing is printed and the status alone becomes 1.
    if (!listing) {
        context.error() << error << '\n';
        return 1;
    }
    context.out << *listing;
    // The findings are in the listing; scripts gate on the status.
    return consistent ? 0 : 1;
}

} // namespace Tessaly::Cli
