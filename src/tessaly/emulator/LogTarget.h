#pragma once

#include <QString>

namespace Tessaly {

class ActiveConfiguration;

// Where the emulator's log may go. It is never written over a file of the
// configuration: its project files, the device images in its bin folder or an EDS
// file. Files are compared by identity, so a hard link or a symbolic link to one
// of them (a dangling link too, by the path it names) is refused like the file
// itself. A FIFO is refused as well: opening one without a reader would block
// before the run starts.
class LogTarget final
{
public:
    // Why the log may not be written to path; empty when it may.
    static QString refusal(const ActiveConfiguration &configuration, const QString &path);
};

} // namespace Tessaly
