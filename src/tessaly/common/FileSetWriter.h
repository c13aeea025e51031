#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QFileDevice;

namespace Tessaly {

// One file of a set that is written together.
struct OutputFile
{
    QString path;
    QByteArray bytes;
};

// Writes several files as one set: each goes into a temporary file beside its
// place, and only when every one of them is written in full are they put in place.
// The old files are kept aside until the last new one is in place; a failure on
// the way (a full disk, a rename the system refuses) puts every old file back.
// A path that is a symbolic link is replaced by the new file, never written
// through: what the link points at stays as it was.
class FileSetWriter
{
public:
    FileSetWriter() = default;
    virtual ~FileSetWriter() = default;
    FileSetWriter(const FileSetWriter &) = delete;
    FileSetWriter &operator=(const FileSetWriter &) = delete;

    // False, with *error naming the file and the system's reason, when any file of
    // the set could not be written; then every old file is as it was.
    bool write(const QList<OutputFile> &files, QString *error);

protected:
    // Writes bytes into the open temporary file: empty when all went out, else the
    // reason. Tests replace it to fail as a full disk does.
    virtual QString writeBytes(QFileDevice &file, const QByteArray &bytes);
    // Renames from to to, replacing a file at to: empty when done, else the reason.
    // Tests replace it to fail as a locked file does.
    virtual QString rename(const QString &from, const QString &to);

private:
    QString keepAside(const QString &path, QString *kept);
};

} // namespace Tessaly
