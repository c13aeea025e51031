#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QSaveFile;

namespace Tessaly {

// One file of a set that is written together.
struct OutputFile
{
    QString path;
    QByteArray bytes;
};

// Writes several files as one set: each goes into a temporary file beside its
// place, and only when every one of them is written in full are they put in place.
// A full disk or any other failure leaves every old file as it was.
class FileSetWriter
{
public:
    FileSetWriter() = default;
    virtual ~FileSetWriter() = default;
    FileSetWriter(const FileSetWriter &) = delete;
    FileSetWriter &operator=(const FileSetWriter &) = delete;

    // False, with *error naming the file and the system's reason, when any file of
    // the set could not be written; then none was replaced.
    bool write(const QList<OutputFile> &files, QString *error);

protected:
    // Writes bytes into the open temporary file: empty when all went out, else the
    // reason. Tests replace it to fail as a full disk does.
    virtual QString writeBytes(QSaveFile &file, const QByteArray &bytes);
};

} // namespace Tessaly
