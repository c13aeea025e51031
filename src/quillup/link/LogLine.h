#pragma once

#include <QString>

namespace Quillup {

// One line on standard error, written whole so that lines from the window and
// the worker thread do not interleave; an update can be followed from a terminal.
void writeLogLine(const QString &line);

// A message of the serial link on standard error, after the prefix of the program
// that runs the link: "quillup: " unless it set its own, as tessaly-cli update sets
// "tessaly-cli update: ", so that every message of a command carries its name. Set
// once before the link starts; the worker thread only reads it.
void setMessagePrefix(const QString &prefix);
void writeMessage(const QString &message);

} // namespace Quillup
