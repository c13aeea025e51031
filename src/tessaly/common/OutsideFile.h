#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Tessaly {

// The one way this program reads a file that a person or another program may have
// put in its place: only a regular file (a link to one is fine), and only up to a
// size limit, so that no FIFO, device or endless file can block the program or
// exhaust its memory.
class OutsideFile final
{
public:
    // Project files and Tessaly.xml are a few hundred kilobytes at their largest.
    static constexpr qint64 ProjectFileSizeLimit = 8 * 1024 * 1024;
    // A language file holds at most 2200 lines of text, in UTF-16 twice the bytes.
    static constexpr qint64 LanguageFileSizeLimit = 16 * 1024 * 1024;
    // The largest device image is 30720 bytes.
    static constexpr qint64 DeviceImageSizeLimit = 1024 * 1024;
    // A project file is three levels deep; anything far deeper is not one, and the
    // document parser's time grows faster than the square of the depth.
    static constexpr int NestingDepthLimit = 64;

    enum class Status { Missing, Read, Unreadable };

    static OutsideFile read(const QString &path, qint64 sizeLimit);

    Status status() const { return m_status; }
    const QByteArray &bytes() const { return m_bytes; }
    // Why the file could not be read, in the system's words where it gave any.
    const QString &reason() const { return m_reason; }

private:
    Status m_status = Status::Missing;
    QByteArray m_bytes;
    QString m_reason;
};

// Why an XML text cannot be a project file because its elements nest deeper than
// maximumDepth, or nothing. A quick scan of the raw bytes (UTF-8, or UTF-16 by its
// byte-order mark or its first character) that never blocks the parser's own checks.
std::optional<QString> xmlNestingProblem(const QByteArray &bytes, int maximumDepth);

} // namespace Tessaly
