/*
 * Starts the real quillup program against a simulated boot loader, stops it with a signal in the
 * middle of a write or a read, and checks that it tidies up. The program's status lines on
 * standard error tell the test when to send the signal. Afterwards the exit code, the last status
 * line, the temporary files and the port lock are examined.
 */
#include "quillup/sim/PtyBootLoader.h"
#include "quillup/support/PortLocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using Quillup::Sim::PtyBootLoader;

// The quillup program as the configurator starts it, against the simulated boot
// loader on a pseudo-terminal as slow as the real line: what a stop signal leaves.
class tst_QuillupProgram final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stopSignalEndsTheUpdateCleanly_data();
    void stopSignalEndsTheUpdateCleanly();
};

void tst_QuillupProgram::stopSignalEndsTheUpdateCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    // The test waits for this text in the error output before it sends the signal.
    QTest::addColumn<QByteArray>("stopAt");
    QTest::addColumn<QByteArray>("lastLine");

    // Only firmware work is asked for, which is why the project part reads Not Used from start to
    // end.
    QTest::newRow("TERM mid-write") << SIGTERM << QByteArray("FIRMWARE: Write in Progress")
                                    << QByteArray("INIT: OK | FIRMWARE: Interrupted | PROJECT: Not Used");
    QTest::newRow("INT mid-read") << SIGINT << QByteArray("FIRMWARE: Read in Progress")
                                  << QByteArray("INIT: OK | FIRMWARE: Interrupted | PROJECT: Not Used");
}

void tst_QuillupProgram::stopSignalEndsTheUpdateCleanly()
{
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, stopAt);
    QFETCH(QByteArray, lastLine);

    QTemporaryDir folder;
    PtyBootLoader device(true);
    QString error;
    QVERIFY2(device.start(&error), qPrintable(error));
    const QString firmware = folder.filePath(u"sim40917.sim"_s);
    QFile file(firmware);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 16 KiB: a few seconds each way at 115200 bit/s.
    file.write(QByteArray(16 * 1024, '\x33'));
    file.close();
    // The program gets an empty temporary folder of its own, so whatever it leaves there can be
    // recognised.
    const QString temporary = folder.filePath(u"tmp"_s);
    QVERIFY(QDir().mkpath(temporary));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMPDIR"_s, temporary);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    QByteArray err;
    // Output arrives in pieces while the test waits, so it is gathered here and searched as a
    // whole.
    connect(&process, &QProcess::readyReadStandardError, this, [&] { err += process.readAllStandardError(); });
    process.start(QStringLiteral(QUILLUP),
                  {device.portName(), u"FW"_s, u"FR"_s, u"NO"_s, u"NO"_s, firmware, folder.path() + u'/'});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(err.contains(stopAt), err.constData(), 30000);
    // Lets the write or read get going, so the signal does not land just as it begins.
    QTest::qWait(300);
    // While the port is open, its lock is there.
    QVERIFY(!portLocks(device.portName()).isEmpty());
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(10000));
    // Picks up what came in with the end of the process and was not yet gathered.
    err += process.readAllStandardError();

    // The program must catch the signal and leave by itself. Dying from it would be reported as
    // CrashExit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 143 for SIGTERM, which is 15, and 130 for SIGINT, which is 2.
    QCOMPARE(process.exitCode(), 128 + signalNumber);
    QVERIFY2(err.endsWith(QByteArray(lastLine + '\n')), err.constData());
    // Hidden files are listed too, so a leftover whose name starts with a dot is also found.
    QCOMPARE(QDir(temporary).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(folder.path()).entryList({u"*.b79"_s}, QDir::Files), QStringList());
    QCOMPARE(portLocks(device.portName()), QStringList());
}

QTEST_GUILESS_MAIN(tst_QuillupProgram)
#include "tst_QuillupProgram.moc"
