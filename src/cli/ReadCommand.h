#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli read --port NAME -o <FILE | ->: reads the configuration image back from
// a device without Ethernet port into FILE (- for standard output), through the
// serial updater's sequence as update runs it, and writes nothing to the device.
// Exit status 0 when the image was read whole, 1 when not (FILE is then left as it was), 2 for wrong usage,
// 128 + the signal's number when a signal ended it.
int runReadCommand(CliContext &context);

// Reads the device's configuration image into file as the read command does,
// printing what the sequence reports; returns its exit status.
int readDeviceImage(CliContext &context, const QString &port, const QString &file);

} // namespace Tessaly::Cli
