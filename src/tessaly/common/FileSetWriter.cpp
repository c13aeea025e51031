#include "tessaly/common/FileSetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Tessaly {

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A file name beside path that nothing uses yet, hidden where the system hides
// names with a leading dot.
QString freeNameBeside(const QString &path, QStringView purpose)
{
    const QFileInfo info(path);
    for (;;) {
        const QString candidate = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2-%3")
                .arg(info.fileName(), purpose, QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16)));
        const QFileInfo taken(candidate);
        if (!taken.exists() && !taken.isSymLink())
            return candidate;
    }
}

// One file of the set on its way: its new content in a temporary file, and once it
// is in place, where the old one was put aside.
struct Pending
{
    QString path;
    QString temporary;
    QString oldKept;
    bool placed = false;
};

} // namespace

QString FileSetWriter::keepAside(const QString &path, QString *kept)
{
#ifdef Q_OS_WIN
    // Windows refuses to replace a file that another program holds open without
    // sharing its deletion, and then also to remove a second name made for it: such a
    // file is refused before it gets one.
    const HANDLE probe = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                       DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return qt_error_string(int(::GetLastError()));
    ::CloseHandle(probe);
#endif
    // A second name for the old file keeps it in place until the new one replaces it
    // in one step; where the file system has no such names, it moves aside.
    const QString name = freeNameBeside(path, u"old");
    std::error_code failure;
    std::filesystem::create_hard_link(nativePath(path), nativePath(name), failure);
    const QString reason = failure ? rename(path, name) : QString();
    if (reason.isEmpty())
        *kept = name;
    return reason;
}

bool FileSetWriter::write(const QList<OutputFile> &files, QString *error)
{
    std::vector<Pending> pending;
    pending.reserve(size_t(files.size()));
    // Removes what a failure leaves: the temporary files, and puts back the old
    // files of those already replaced, the last first.
    const auto fail = [&](const QString &path, const QString &reason) {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            if (!it->placed)
                QFile::remove(it->temporary);
            if (it->oldKept.isEmpty()) {
                if (it->placed)
                    QFile::remove(it->path);
            } else if (rename(it->oldKept, it->path).isEmpty()) {
                // Renaming a second name onto the first one changes nothing and
                // leaves it: remove it.
                QFile::remove(it->oldKept);
            }
        }
        if (error)
            *error = cannotWrite(path, reason);
        return false;
    };

    for (const OutputFile &file : files) {
        // A folder or a device in the file's place is never moved away.
        const QFileInfo place(file.path);
        if (place.exists() && !place.isSymLink() && !place.isFile())
            return fail(file.path,
                        place.isDir() ? QStringLiteral("Is a directory") : QStringLiteral("Not a regular file"));
        Pending next {file.path, freeNameBeside(file.path, u"new"), {}};
        QFile temporary(next.temporary);
        // Unbuffered, so that a write the system refuses fails here with its own
        // reason. NewOnly never opens a file someone else put there meanwhile.
        if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return fail(file.path, temporary.errorString());
        pending.push_back(next);
        if (place.isFile() && !place.isSymLink())
            temporary.setPermissions(place.permissions());
        QString reason = writeBytes(temporary, file.bytes);
        if (reason.isEmpty() && !temporary.flush())
            reason = temporary.errorString();
        temporary.close();
        if (reason.isEmpty() && temporary.error() != QFileDevice::NoError)
            reason = temporary.errorString();
        if (!reason.isEmpty())
            return fail(file.path, reason);
    }

    for (Pending &file : pending) {
        const QFileInfo old(file.path);
        if (old.exists() || old.isSymLink()) {
            const QString reason = keepAside(file.path, &file.oldKept);
            if (!reason.isEmpty())
                return fail(file.path, reason);
        }
        const QString reason = rename(file.temporary, file.path);
        if (!reason.isEmpty())
            return fail(file.path, reason);
        file.placed = true;
    }
    for (const Pending &file : pending) {
        if (!file.oldKept.isEmpty())
            QFile::remove(file.oldKept);
    }
    return true;
}

QString FileSetWriter::writeBytes(QFileDevice &file, const QByteArray &bytes)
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

QString FileSetWriter::rename(const QString &from, const QString &to)
{
    // Replaces a file at to in one step where the system allows it; a link at from
    // is moved as the link it is.
    std::error_code failure;
    std::filesystem::rename(nativePath(from), nativePath(to), failure);
    return failure ? QString::fromStdString(failure.message()) : QString();
}

} // namespace Tessaly
