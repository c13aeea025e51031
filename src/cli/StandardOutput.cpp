#include "cli/StandardOutput.h"

#include <QFileDevice>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Tessaly::Cli {

StandardOutput::StandardOutput()
    : m_stream(stdout)
{
}

int StandardOutput::finish(QTextStream &err, const QString &who)
{
    m_stream.flush();
    // The stream writes through a QFile on stdout, which keeps the cause of the
    // first write that failed, even when the last flush had nothing left to write.
    auto *file = qobject_cast<QFileDevice *>(m_stream.device());
    const bool flushed = file && file->flush();
    if (flushed && file->error() == QFileDevice::NoError && m_stream.status() == QTextStream::Ok
        && !std::ferror(stdout))
        return 0;
    const QString reason = file && file->error() != QFileDevice::NoError ? file->errorString()
                                                                         : QString::fromLocal8Bit(std::strerror(EIO));
    err << who << ": cannot write to standard output: " << reason << '\n';
    err.flush();
    return 1;
}

} // namespace Tessaly::Cli
