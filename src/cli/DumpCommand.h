#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli dump <file>: a readable listing of bank.bin, bank1_ESP32.bin or
// bank2_ESP32.bin on standard output. Exit status 1 when the file cannot be read or
// is no device image.
int runDumpCommand(CliContext &context);

} // namespace Tessaly::Cli
