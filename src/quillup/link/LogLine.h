#pragma once

#include <QString>

namespace Quillup {

// One line on standard error, written whole so that lines from the window and
// the worker thread do not interleave; an update can be followed from a terminal.
void writeLogLine(const QString &line);

} // namespace Quillup
