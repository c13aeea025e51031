#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli emulate <configuration folder> [--can PLUGIN:INTERFACE] [--modbus
// tcp:ADDRESS:PORT | --modbus rtu:DEVICE] [--simulate-nodes [--emcy NODE:CODE]...]
// [--log FILE] [--duration SECONDS] [--bus-rate unlimited]: compiles the configuration in memory and plays
// its gateway from the decoded image until SIGINT or SIGTERM (exit 0) or for the
// duration. "--can list" prints the CAN plugins and interfaces. Exit status 1 when
// the compile stops, the image cannot be decoded or a port or bus cannot be
// opened; 2 for wrong usage. A build without Qt Serial Bus has the command only to
// say that it has no emulator (EmulatorAbsent.cpp).
int runEmulateCommand(CliContext &context);

} // namespace Tessaly::Cli
