#pragma once

#include <QStringList>
#include <QTextStream>

namespace Tessaly::Cli {

// What one sub-command of tessaly-cli sees: its own arguments (after the command
// name) and the two output streams. Exit status 2 means wrong usage.
struct CliContext
{
    QStringList arguments;
    QTextStream &out;
    QTextStream &err;
};

constexpr int ExitUsage = 2;

} // namespace Tessaly::Cli
