#pragma once

#include "cli/CliCommand.h"

namespace Tessaly::Cli {

// tessaly-cli update <configuration folder> (--port NAME | --ip ADDRESS)
//                    [--option firmware+configuration|firmware|configuration] [--no-read-back]
// Checks that the address given fits the configuration's device type, compiles the
// configuration as compile does, then updates the device the way the update dialog
// would, without a window. A device without Ethernet port: the serial updater's
// sequence runs in this process on the port (its name or its device path),
// printing each status line. A device with Ethernet port: the dialog's own job
// (echo check, Netloft.xml, Netloft), waited for without a time limit. Messages go
// to standard error. INT, TERM and HUP end the update after the block in flight
// (or end a started Netloft) with the interrupted status printed. Exit status: 0
// when every step asked for ended OK; over a serial port Quillup's status of the
// outcome otherwise (UpdateOutcome), which the last line names; over Ethernet
// Netloft's own; 1 when the compile stopped, a firmware file is missing, the
// device did not answer the echo check or Netloft could not be started; 2 for
// wrong usage; 128 + the signal's number when a signal ended it.
int runUpdateCommand(CliContext &context);

} // namespace Tessaly::Cli
