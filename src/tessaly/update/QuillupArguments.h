#pragma once

#include <QStringList>

namespace Tessaly {

class UpdateFiles;
struct UpdateChoice;

// The serial updater's command line, one argument per entry: the port's system
// location (/dev/ttyUSB0, \\.\COM3), the four operation codes, the firmware file and
// the configuration's bin folder ending in a separator. Passed as a list, so blanks
// and quotes in the paths reach the updater unchanged.
QStringList quillupArguments(const QString &portLocation, const UpdateChoice &choice, const UpdateFiles &files);

} // namespace Tessaly
