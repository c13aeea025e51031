/*
 * Checks which paths LogTarget refuses as a log file for a given configuration, and how
 * EmulatorLog keeps a limited number of lines in memory. The path test builds a small project in a
 * temporary folder, makes the kind of file or link its row names, and compares the refusal with
 * the one expected. It relies on POSIX hard links and FIFOs, which Qt does not create.
 */
#include "TestFiles.h"
#include "tessaly/emulator/EmulatorLog.h"
#include "tessaly/emulator/LogTarget.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Tessaly;

// Where the emulator's log may go, and what it keeps in memory.
class tst_LogTarget final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesTheConfigurationsFiles_data();
    void refusesTheConfigurationsFiles();
    void keepsTheLastLines();
};

void tst_LogTarget::refusesTheConfigurationsFiles_data()
{
    QTest::addColumn<QString>("how"); // what the log path is
    QTest::addColumn<QString>("refusal"); // the start of the reason, empty for none
    QTest::newRow("a new file") << QStringLiteral("new") << QString();
    QTest::newRow("a file beside") << QStringLiteral("other") << QString();
    QTest::newRow("ParGen.xml") << QStringLiteral("ParGen.xml") << QStringLiteral("is ");
    // This path leads through bin, which the test creates, back to the same file, so comparing the
    // path texts would not be enough.
    QTest::newRow("another spelling") << QStringLiteral("./bin/../ParGen.xml") << QStringLiteral("is ");
    // A hard link has a path of its own and no target to follow; only the identity of the file
    // gives it away.
    QTest::newRow("a hard link to ParGen.xml") << QStringLiteral("hard link") << QStringLiteral("is ");
    QTest::newRow("a link to sdo.xml") << QStringLiteral("link") << QStringLiteral("is ");
    QTest::newRow("a dangling link to NodeGuard.xml") << QStringLiteral("dangling") << QStringLiteral("is ");
    QTest::newRow("bin/bank.bin") << QStringLiteral("bin/bank.bin") << QStringLiteral("is ");
    // Neither ESP32 bank is written by the test, so a path is refused for its place in the
    // configuration even when no file is there yet.
    QTest::newRow("bin/bank1_ESP32.bin") << QStringLiteral("bin/bank1_ESP32.bin") << QStringLiteral("is ");
    QTest::newRow("bin/bank2_ESP32.bin") << QStringLiteral("bin/bank2_ESP32.bin") << QStringLiteral("is ");
    QTest::newRow("an EDS file") << QStringLiteral("gateway.EDS") << QStringLiteral("is an EDS file");
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("is a FIFO");
}

void tst_LogTarget::refusesTheConfigurationsFiles()
{
    QFETCH(QString, how);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    ActiveConfiguration configuration;
    configuration.setProjectFolder(dir.path());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    writeFile(configuration.parGenFile(), "<ParGen/>");
    writeFile(configuration.sdoFile(), "<sdo/>");
    writeFile(dir.filePath(QStringLiteral("bin/bank.bin")), "bank");
    writeFile(dir.filePath(QStringLiteral("other")), "other");
    QString path = dir.filePath(how);
    if (how == u"hard link") {
        QVERIFY(::link(QFile::encodeName(configuration.parGenFile()).constData(), QFile::encodeName(path).constData())
                == 0);
    } else if (how == u"link") {
        QVERIFY(QFile::link(configuration.sdoFile(), path));
    } else if (how == u"dangling") {
        // The node guard file is never written, so the link's target does not exist and must be
        // recognised from where the link points.
        QVERIFY(QFile::link(configuration.nodeGuardFile(), path));
    } else if (how == u"fifo") {
        // Nothing reads from this FIFO, so a blocking open for writing would hang the test.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    const QString reason = LogTarget::refusal(configuration, path);
    // A refusal opens with the path in native spelling, which is why the expected words are
    // searched for rather than compared from the start.
    if (refusal.isEmpty())
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    else
        QVERIFY2(reason.contains(refusal) && reason.startsWith(QDir::toNativeSeparators(path)), qPrintable(reason));
}

void tst_LogTarget::keepsTheLastLines()
{
    EmulatorLog log(QStringLiteral("can0"));
    QVERIFY(!log.isOpen());
    // Keeping lines is enough to make the log open; no file is involved.
    log.keep(2);
    QVERIFY(log.isOpen());
    log.comment(QStringLiteral("one"));
    QCOMPARE(log.kept(), QByteArray("# one\n"));
    log.comment(QStringLiteral("two"));
    log.frame(QCanBusFrame(0x185, QByteArray::fromHex("01")));
    log.comment(QStringLiteral("four"));
    // Four lines were logged with room for two, so "one" and "two" are dropped. That both are
    // counted also shows that the earlier kept() call did not empty the log.
    const QByteArray kept = log.kept();
    QVERIFY2(kept.startsWith("# 2 older lines dropped\n"), kept.constData());
    // The frame's line has more text before the channel, so only its end is compared.
    QVERIFY2(kept.contains(" can0 185#01\n# four\n"), kept.constData());
    // The note about dropped lines comes on top of the two kept: three lines in all.
    QCOMPARE(kept.count('\n'), 3);
}

QTEST_GUILESS_MAIN(tst_LogTarget)
#include "tst_LogTarget.moc"
