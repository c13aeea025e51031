/*
 * Checks that writing a set of files is all or nothing: either each file gets its new bytes, or
 * each keeps its old ones and no temporary file stays behind. Before each test function and each
 * data row, init() puts the same three old files into one temporary directory, which lives as long
 * as the test object. The tests then write a new set through a plain writer or one that fails at a
 * chosen file, and compare error text, contents and directory listing. Two further tests cover the
 * function that writes a single file.
 */
#include "support/FullDiskWriter.h"
#include "support/TestFiles.h"
#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/FileSetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Tessaly::FileSetWriter;
using Tessaly::OutputFile;

namespace {

// A file-set writer whose system refuses to put the failAt-th new file (from 0) in
// place, as a file locked by another program makes it do.
class LockedFileWriter final : public FileSetWriter
{
public:
    explicit LockedFileWriter(QString lockedPath)
        : m_lockedPath(std::move(lockedPath))
    {
    }

protected:
    QString rename(const QString &from, const QString &to) override
    {
        // Both conditions matter. The path alone would also block moving the old file back to the
        // same place, and the test could then not tell a working rollback from a broken one. A
        // non-empty return value is the failure reason that ends up in the error message.
        if (to == m_lockedPath && from.contains(u".new-"_s))
            return u"Permission denied"_s;
        return FileSetWriter::rename(from, to);
    }

private:
    QString m_lockedPath;
};

} // namespace

class tst_FileSetWriter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writesEveryFile();
    void failureLeavesEveryOldFile_data();
    void failureLeavesEveryOldFile();
    void failedRenamePutsEveryOldFileBack_data();
    void failedRenamePutsEveryOldFileBack();
    void linkIsReplacedNotWrittenThrough();
    void singleFileNamesTheSystemsReason();
#ifdef Q_OS_WIN
    void fileHeldOpenKeepsEveryOldFile();
#endif

private:
    QByteArray read(const QString &name) const;
    QList<OutputFile> newSet() const;

    QTemporaryDir m_dir;
    // The order counts: failAt indexes this list as well as the set from newSet(), and the
    // held-file test compares it with a directory listing sorted by name.
    const QStringList m_names = {u"bank.bin"_s, u"bank1_ESP32.bin"_s, u"bank2_ESP32.bin"_s};
};

void tst_FileSetWriter::init()
{
    // Also brings back a file that an earlier row removed or a test replaced, so no row depends on
    // the one before.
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
    // For failAt 1 the error must name bank1_ESP32.bin, while all three files, not just that one,
    // must still hold their old bytes.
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

void tst_FileSetWriter::failedRenamePutsEveryOldFileBack_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("firstIsNew");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(m_names.at(i))) << i << false;
    // Here the first file has no old version to return to, so undoing the set has to leave it
    // absent instead of restoring it.
    QTest::newRow("a file that did not exist before") << 2 << true;
}

void tst_FileSetWriter::failedRenamePutsEveryOldFileBack()
{
    QFETCH(int, failAt);
    QFETCH(bool, firstIsNew);
    if (firstIsNew)
        QVERIFY(QFile::remove(m_dir.filePath(m_names.first())));

    QString error;
    LockedFileWriter writer(m_dir.filePath(m_names.at(failAt)));
    QVERIFY(!writer.write(newSet(), &error));
    QCOMPARE(error,
             u"Cannot write "_s + QDir::toNativeSeparators(m_dir.filePath(m_names.at(failAt)))
                 + u": Permission denied"_s);
    for (const QString &name : m_names) {
        if (firstIsNew && name == m_names.first())
            QVERIFY(!QFile::exists(m_dir.filePath(name)));
        else
            QCOMPARE(read(name), "old " + name.toUtf8());
    }
    // Neither the new files nor the old ones kept aside are left behind.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), m_names.size() - (firstIsNew ? 1 : 0));
}

void tst_FileSetWriter::linkIsReplacedNotWrittenThrough()
{
    const QString target = m_dir.filePath(u"elsewhere.txt"_s);
    QFile other(target);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("not ours");
    other.close();
    const QString link = m_dir.filePath(u"Netloft.xml"_s);
    QVERIFY(QFile::link(target, link));

    QString error;
    QVERIFY2(Tessaly::writeFileAtomically(link, "<Netloft/>", &error), qPrintable(error));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(read(u"Netloft.xml"_s), QByteArray("<Netloft/>"));
    QCOMPARE(read(u"elsewhere.txt"_s), QByteArray("not ours"));
}

void tst_FileSetWriter::singleFileNamesTheSystemsReason()
{
    QString error;
    const QString path = m_dir.filePath(u"missing folder/bank.bin"_s);
    QVERIFY(!Tessaly::writeFileAtomically(path, "bytes", &error));
    // The reason's wording depends on the system, so only the prefix is fixed, and the next check
    // rules out Qt's generic text.
    QVERIFY2(error.startsWith(u"Cannot write "_s + QDir::toNativeSeparators(path) + u": "_s), qPrintable(error));
    QVERIFY2(!error.endsWith(u"Unknown error"_s), qPrintable(error));
}

#ifdef Q_OS_WIN
// Windows refuses to replace a file that another program holds open without sharing
// its deletion, as an editor or the running updater may hold an image.
void tst_FileSetWriter::fileHeldOpenKeepsEveryOldFile()
{
    const QString heldPath = m_dir.filePath(m_names.at(1));
    QFile held(heldPath);
    QVERIFY(held.open(QIODevice::ReadOnly));

    QString error;
    QVERIFY(!FileSetWriter().write(newSet(), &error));
    QVERIFY2(error.startsWith(u"Cannot write "_s + QDir::toNativeSeparators(heldPath) + u": "_s), qPrintable(error));
    held.close();
    for (const QString &name : m_names)
        QCOMPARE(read(name), "old " + name.toUtf8());
    // The name filters skip the files left by the link test but still catch leftovers starting
    // with bank or .bank.
    QCOMPARE(QDir(m_dir.path()).entryList({u"bank*"_s, u".bank*"_s}, QDir::Files | QDir::Hidden), m_names);
}
#endif

QTEST_GUILESS_MAIN(tst_FileSetWriter)
#include "tst_FileSetWriter.moc"
