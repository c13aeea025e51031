#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// The file's bytes, or nothing when it cannot be read; the comparison that uses
// them then shows what was expected.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a test's input file whole. A file that cannot be written fails the running
// test here, with the cause, rather than in a later comparison that reads it.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    const QString why = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
    return QTest::qVerify(written, "writeFile", qPrintable(why), __FILE__, __LINE__);
}
