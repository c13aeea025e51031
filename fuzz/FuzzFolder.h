#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

// A folder of this process in memory (/dev/shm when there is one), reused by every
// run of a harness, into which the fuzzed bytes are written as files.
class FuzzFolder final
{
public:
    FuzzFolder()
    {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        m_path = base + QStringLiteral("/tessaly-fuzz-%1").arg(::getpid());
        QDir().mkpath(m_path);
    }
    ~FuzzFolder() { QDir(m_path).removeRecursively(); }
    FuzzFolder(const FuzzFolder &) = delete;
    FuzzFolder &operator=(const FuzzFolder &) = delete;

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + u'/' + name; }

    // Writes the file, or removes it when bytes is null, so that a run sees only
    // the files its own input holds.
    void put(const QString &name, QByteArrayView bytes) const
    {
        QFile file(filePath(name));
        if (bytes.isNull()) {
            file.remove();
            return;
        }
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes.data(), bytes.size());
    }

private:
    QString m_path;
};

// Splits an input that holds several files, each after a line "--next-file--".
// The part before the first marker is the first file.
inline QList<QByteArrayView> splitFiles(QByteArrayView input)
{
    static constexpr QByteArrayView Marker = "\n--next-file--\n";
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = input.indexOf(Marker, start);
        if (at < 0) {
            parts.append(input.sliced(start));
            return parts;
        }
        parts.append(input.sliced(start, at - start));
        start = at + Marker.size();
    }
}
