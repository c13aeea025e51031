#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli compile <configuration folder> [--strict]: what "Update Device"
// compiles before its dialog opens (bank.bin, bank1_ESP32.bin, bank2_ESP32.bin into
// the folder's bin), after the findings the wizard lists first. Every finding and
// message goes to standard error, one per line, and the device type to standard
// output. Exit status 0 when the files were written, 1 when the compile stopped or,
// with --strict, when there was a finding.
int runCompileCommand(CliContext &context);

} // namespace Tessaly::Cli
