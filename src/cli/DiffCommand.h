#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli diff A (B | --port NAME) [--format text|json]: the differences in
// meaning between two configurations, each a folder, a bank.bin, or the two ESP32
// banks; with --port, B is read from the device on that port as read does. Exit status 0
// when they agree, 1 when they differ, 2 for wrong usage or a side that cannot be
// read (a damaged image, a folder that does not compile).
int runDiffCommand(CliContext &context);

} // namespace Tessaly::Cli
