/*
 * Encodes a log line and pushes it to standard error.
 */
#include "quillup/link/LogLine.h"

#include <QByteArray>

#include <cstdio>

namespace Quillup {

void writeLogLine(const QString &line)
{
    // The newline joins the buffer so one fwrite carries both.
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace Quillup
