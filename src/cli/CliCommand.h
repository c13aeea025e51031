#pragma once

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

namespace Tessaly::Cli {

// What one sub-command of tessaly-cli sees: its name, its own arguments (after the
// command name) and the two output streams. Exit status 2 means wrong usage.
struct CliContext
{
    QString command;
    QStringList arguments;
    QTextStream &out;
    QTextStream &err;

    // Standard error after the prefix every message of the command carries,
    // "tessaly-cli <command>: ", so that a script's log tells whose message it is.
    QTextStream &error() const
    {
        err << "tessaly-cli " << command << ": ";
        return err;
    }

    // Bytes as they are, after what the stream holds: a file with its own byte-order
    // mark and line ends. A failed write is found when the program ends.
    void writeBytes(const QByteArray &bytes) const
    {
        out.flush();
        out.device()->write(bytes);
    }
};

constexpr int ExitUsage = 2;

} // namespace Tessaly::Cli
