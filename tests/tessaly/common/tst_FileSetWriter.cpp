#include "support/FullDiskWriter.h"
#include "support/TestFiles.h"
#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/FileSetWriter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Tessaly::FileSetWriter;
using Tessaly::OutputFile;

class tst_FileSetWriter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writesEveryFile();
    void failureLeavesEveryOldFile_data();
    void failureLeavesEveryOldFile();
    void singleFileNamesTheSystemsReason();

private:
    QByteArray read(const QString &name) const;
    QList<OutputFile> newSet() const;

    QTemporaryDir m_dir;
    const QStringList m_names = {u"bank.bin"_s, u"bank1_ESP32.bin"_s, u"bank2_ESP32.bin"_s};
};

void tst_FileSetWriter::init()
{
    for (const QString &name : m_names)
        writeFile(m_dir.filePath(name), "old " + name.toUtf8());
}

QByteArray tst_FileSetWriter::read(const QString &name) const
{
    return readFile(m_dir.filePath(name));
}

QList<OutputFile> tst_FileSetWriter::newSet() const
{
    QList<OutputFile> files;
    for (const QString &name : m_names)
        files.append({m_dir.filePath(name), "new " + name.toUtf8()});
    return files;
}

void tst_FileSetWriter::writesEveryFile()
{
    QString error;
    QVERIFY(FileSetWriter().write(newSet(), &error));
    for (const QString &name : m_names)
        QCOMPARE(read(name), "new " + name.toUtf8());
}

void tst_FileSetWriter::failureLeavesEveryOldFile_data()
{
    QTest::addColumn<int>("failAt");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(m_names.at(i))) << i;
}

void tst_FileSetWriter::failureLeavesEveryOldFile()
{
    QFETCH(int, failAt);
    QString error;
    FullDiskWriter writer(failAt);
    QVERIFY(!writer.write(newSet(), &error));
    QCOMPARE(error,
             u"Cannot write "_s + QDir::toNativeSeparators(m_dir.filePath(m_names.at(failAt)))
                 + u": No space left on device"_s);
    for (const QString &name : m_names)
        QCOMPARE(read(name), "old " + name.toUtf8());
    // No temporary file is left behind.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), m_names.size());
}

void tst_FileSetWriter::singleFileNamesTheSystemsReason()
{
    QString error;
    const QString path = m_dir.filePath(u"missing folder/bank.bin"_s);
    QVERIFY(!Tessaly::writeFileAtomically(path, "bytes", &error));
    QVERIFY2(error.startsWith(u"Cannot write "_s + QDir::toNativeSeparators(path) + u": "_s), qPrintable(error));
    QVERIFY2(!error.endsWith(u"Unknown error"_s), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_FileSetWriter)
#include "tst_FileSetWriter.moc"
