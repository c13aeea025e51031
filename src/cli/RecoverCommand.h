#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli recover <bank.bin | bank1_ESP32.bin bank2_ESP32.bin> -o <new folder>:
// writes the nine project files back from a configuration's device images into a
// new folder, and on standard error what the images did not carry. Exit status 1
// when an image cannot be read or is damaged, or the folder exists or cannot be
// written: nothing is written then.
int runRecoverCommand(CliContext &context);

} // namespace Tessaly::Cli
