#include "tessaly/common/FileSetWriter.h"

#include <QDir>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace Tessaly {

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

bool FileSetWriter::write(const QList<OutputFile> &files, QString *error)
{
    const auto fail = [error](const QString &path, const QString &reason) {
        if (error)
            *error = cannotWrite(path, reason);
        return false;
    };

    // Every temporary file not committed is removed when the set goes out of scope.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    pending.reserve(size_t(files.size()));
    for (const OutputFile &file : files) {
        auto saveFile = std::make_unique<QSaveFile>(file.path);
        // Unbuffered, so that a write the system refuses fails here with its own
        // reason instead of later inside commit().
        if (!saveFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(file.path, saveFile->errorString());
        const QString reason = writeBytes(*saveFile, file.bytes);
        if (!reason.isEmpty())
            return fail(file.path, reason);
        pending.push_back(std::move(saveFile));
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i]->commit())
            return fail(files.at(qsizetype(i)).path, pending[i]->errorString());
    }
    return true;
}

QString FileSetWriter::writeBytes(QSaveFile &file, const QByteArray &bytes)
{
    // A write that the disk cuts short reports no error; the next one fails with the
    // system's reason, such as "No space left on device".
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return file.errorString();
        done += qsizetype(written);
    }
    return {};
}

} // namespace Tessaly
