/*
 * Encodes text in the local 8-bit encoding for standard error; messages first gain a process-wide
 * prefix.
 */
#include "quillup/link/LogLine.h"

#include <QByteArray>

#include <cstdio>

namespace Quillup {

namespace {

QString &messagePrefix()
{
    static QString prefix = QStringLiteral("quillup: ");
    return prefix;
}

} // namespace

void writeLogLine(const QString &line)
{
    // The newline is appended before writing, so a single fwrite carries the complete line.
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void setMessagePrefix(const QString &prefix)
{
    messagePrefix() = prefix;
}

void writeMessage(const QString &message)
{
    writeLogLine(messagePrefix() + message);
}

} // namespace Quillup
