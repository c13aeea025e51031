#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli compile <configuration folder>: what "Update Device" compiles before
// its dialog opens (bank.bin, bank1_ESP32.bin, bank2_ESP32.bin into the folder's
// bin). Every message of the compile goes to standard error, one per line, and the
// device type to standard output. Exit status 0 when the files were written, 1 when
// the compile stopped.
int runCompileCommand(CliContext &context);

} // namespace Tessaly::Cli
