#include "cli/DumpCommand.h"

#include "tessaly/output/ImageDump.h"

namespace Tessaly::Cli {

int runDumpCommand(CliContext &context)
{
    if (context.arguments.size() != 1) {
        context.err << "usage: tessaly-cli dump <bank.bin | bank1_ESP32.bin | bank2_ESP32.bin>\n";
        return ExitUsage;
    }
    QString error;
    bool consistent = false;
    const std::optional<QString> listing = ImageDump::listFile(context.arguments.first(), &error, &consistent);
    if (!listing) {
        context.err << error << '\n';
        return 1;
    }
    context.out << *listing;
    // The findings are in the listing; scripts gate on the status.
    return consistent ? 0 : 1;
}

} // namespace Tessaly::Cli
