#pragma once

#include <QTextStream>

namespace Tessaly::Cli {

// Standard output of tessaly-cli, checked before the program ends: a map, a listing
// or a language file that did not reach its file (a full disk, a closed pipe
// reader, /dev/full) is an error, never exit 0 with a cut file.
class StandardOutput final
{
public:
    StandardOutput();
    Q_DISABLE_COPY_MOVE(StandardOutput)

    QTextStream &stream() { return m_stream; }

    // Writes out what is buffered. 0 when all of it was written; else 1 with
    // "<who>: cannot write to standard output: <cause>" on err.
    int finish(QTextStream &err, const QString &who);

private:
    QTextStream m_stream;
};

} // namespace Tessaly::Cli
