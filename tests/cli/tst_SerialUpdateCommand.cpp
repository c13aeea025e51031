/*
 * Compiles a golden configuration, sends it with a firmware file to a simulated device and checks
 * exit status, status lines and the flash that results. init() builds a workspace with the
 * configuration under PROJECTS and the firmware under MASTER, then starts a device. Most tests go
 * through run(), which adds the command name and the workspace; the stop signal test starts its
 * own QProcess, because it needs the process id while the update is still going on. The failure
 * tests bring about a fault first and then expect a particular exit status together with the last
 * status line.
 */
#include "CliRun.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/sim/PtyBootLoader.h"
#include "quillup/support/PortLocks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using Quillup::Sim::BootLoaderDevice;
using Quillup::Sim::PtyBootLoader;

// tessaly-cli update of a device without Ethernet port, end to end: the compile,
// then the serial updater's sequence in the command's own process, against the
// simulated boot loader on a pseudo-terminal.
class tst_SerialUpdateCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void updateWritesAndReadsBackBothAreas();
    void firmwareOnlyWithoutReadBack();
    void failureEndsWithItsOutcome_data();
    void failureEndsWithItsOutcome();
    void quietPrintsOnlyAFailure();
    void wrongUsage_data();
    void wrongUsage();
    void stopSignalEndsTheUpdateCleanly_data();
    void stopSignalEndsTheUpdateCleanly();

private:
    // Takes the arguments after the word update, so callers start with the configuration folder.
    CliRun run(const QStringList &arguments) const;
    QByteArray flash(const Quillup::DeviceArea &area, int size);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<PtyBootLoader> m_device;
    QString m_configuration;
    // The bytes init() wrote to the firmware file, kept for comparison with area 0. The stop
    // signal test replaces the file but not this copy.
    QByteArray m_firmware;
};

CliRun tst_SerialUpdateCommand::run(const QStringList &arguments) const
{
    return CliRun::of(QStringList {u"update"_s} + arguments, m_home->path());
}

// Reads size bytes from the start of the area, so callers pass the length of the file they expect
// there and whatever follows it is not compared.
QByteArray tst_SerialUpdateCommand::flash(const Quillup::DeviceArea &area, int size)
{
    QByteArray bytes;
    m_device->withDevice([&](BootLoaderDevice &device) { bytes = device.flash(area.first, size); });
    return bytes;
}

void tst_SerialUpdateCommand::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_configuration = m_home->filePath(u"PROJECTS/Line 4"_s);
    QVERIFY(copyGoldenConfiguration(u"device0_full"_s, m_configuration));
    QVERIFY(QDir().mkpath(m_home->filePath(u"MASTER"_s)));
    // The fixture object outlives a single test, so without this the bytes would be appended to
    // those of the test before.
    m_firmware.clear();
    // The bytes run 3, 10, 17 and so on, modulo 256: i = 36 gives 255 and i = 37 gives 262, stored
    // as 6. As 7 is odd, a value comes back only after 256 bytes, so a block stored at a slightly
    // wrong offset does not match.
    for (int i = 0; i < 1000; ++i)
        m_firmware.append(char(i * 7 + 3));
    QFile firmware(m_home->filePath(u"MASTER/sim40917.sim"_s));
    QVERIFY(firmware.open(QIODevice::WriteOnly));
    firmware.write(m_firmware);
    // Closing flushes the bytes to disk before a command reads the file.
    firmware.close();

    m_device = std::make_unique<PtyBootLoader>();
    QString error;
    QVERIFY2(m_device->start(&error), qPrintable(error));
}

void tst_SerialUpdateCommand::updateWritesAndReadsBackBothAreas()
{
    const CliRun result = run({m_configuration, u"--port"_s, m_device->portName()});

    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    // The compile's messages come first, then the sequence's status lines.
    QVERIFY2(
        result.err.contains("\ntessaly-cli update: INIT: Waiting... | FIRMWARE: Waiting... | PROJECT: Waiting...\n"),
        result.err.constData());
    // Shows that the firmware was read back while the configuration was still waiting, which fixes
    // the order of the two stages.
    QVERIFY2(result.err.contains("INIT: OK | FIRMWARE: Read in Progress... | PROJECT: Waiting...\n"),
             result.err.constData());
    QVERIFY2(result.err.endsWith("INIT: OK | FIRMWARE: OK | PROJECT: OK\ntessaly-cli update: Update ended OK\n"),
             result.err.constData());

    // The compile that is part of the update writes this file, so the flash is compared with what
    // this very run produced.
    QFile bank(m_configuration + u"/bin/bank.bin"_s);
    QVERIFY(bank.open(QIODevice::ReadOnly));
    const QByteArray image = bank.readAll();
    QCOMPARE(flash(*Quillup::DeviceArea::byNumber(0), int(m_firmware.size())), m_firmware);
    QCOMPARE(flash(*Quillup::DeviceArea::byNumber(1), int(image.size())), image);
    // No read-back file is left behind.
    QCOMPARE(QDir(m_configuration + u"/bin"_s).entryList({u"*.b79"_s}, QDir::Files), QStringList());
}

void tst_SerialUpdateCommand::firmwareOnlyWithoutReadBack()
{
    const CliRun result
        = run({m_configuration, u"--port"_s, m_device->portName(), u"--option"_s, u"firmware"_s, u"--no-read-back"_s});

    QCOMPARE(result.exitCode, 0);
    // With the read-back switched off, its progress text must not turn up for any stage.
    QVERIFY(!result.err.contains("Read in Progress"));
    QVERIFY2(result.err.endsWith("INIT: OK | FIRMWARE: OK | PROJECT: Not Used\ntessaly-cli update: Update ended OK\n"),
             result.err.constData());
    QCOMPARE(flash(*Quillup::DeviceArea::byNumber(0), int(m_firmware.size())), m_firmware);
}

// A failed update ends with Quillup's exit status and the configurator's words
// for it.
void tst_SerialUpdateCommand::failureEndsWithItsOutcome_data()
{
    // The fault column holds this test's own keywords, which failureEndsWithItsOutcome() turns
    // into a device state, a port name or a removed file. A row with a new keyword needs a branch
    // there, or the update simply runs without a fault.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("end");

    QTest::newRow("protected") << u"protected"_s << 4
                               << QByteArray("INIT: PROTECTION | FIRMWARE: PROTECTION | PROJECT: PROTECTION\n"
                                             "tessaly-cli update: Update failed: the device is protected\n");
    QTest::newRow("no such port") << u"no such port"_s << 3
                                  << QByteArray("INIT: Device Not Found | FIRMWARE: Waiting... | PROJECT: Waiting...\n"
                                                "tessaly-cli update: Update failed: device not found\n");
    // INIT ends OK and the firmware stage fails after its read, so the configuration is left
    // waiting and its stage does not start.
    QTest::newRow("not verified") << u"forgetful"_s << 12
                                  << QByteArray("INIT: OK | FIRMWARE: Error After Read | PROJECT: Waiting...\n"
                                                "tessaly-cli update: Update failed: FIRMWARE not verified\n");
    QTest::newRow("no firmware") << u"no firmware"_s << 10
                                 << QByteArray("INIT: OK | FIRMWARE: File Firmware not found | PROJECT: Waiting...\n"
                                               "tessaly-cli update: Update failed: FIRMWARE file not found\n");
}

void tst_SerialUpdateCommand::quietPrintsOnlyAFailure()
{
    CliRun result = run({m_configuration, u"--port"_s, m_device->portName(), u"-q"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(!result.err.contains("INIT:"), result.err.constData());

    // Set after the first run has succeeded, so the same device serves both the quiet success and
    // the quiet failure.
    m_device->withDevice([](BootLoaderDevice &device) { device.setProtectionWord(5); });
    result = run({m_configuration, u"--quiet"_s, u"--port"_s, m_device->portName()});
    QCOMPARE(result.exitCode, 4);
    // A count of one means that the progress lines stay suppressed and just the final status line
    // is printed with the failure.
    QCOMPARE(result.err.count("INIT:"), 1);
    QVERIFY2(result.err.endsWith("tessaly-cli update: INIT: PROTECTION | FIRMWARE: PROTECTION | PROJECT: PROTECTION\n"
                                 "tessaly-cli update: Update failed: the device is protected\n"),
             result.err.constData());
}

void tst_SerialUpdateCommand::failureEndsWithItsOutcome()
{
    QFETCH(QString, fault);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, end);

    QString port = m_device->portName();
    if (fault == u"protected")
        m_device->withDevice([](BootLoaderDevice &device) { device.setProtectionWord(5); });
    // A path inside the temporary folder where nothing was created, so it cannot happen to be a
    // port of the machine.
    if (fault == u"no such port")
        port = m_home->filePath(u"no-such-port"_s);
    if (fault == u"forgetful") {
        m_device->withDevice([](BootLoaderDevice &device) {
            // The fault has to start late enough to leave the link start intact, since the row
            // expects INIT: OK, and early enough to fall into the firmware stage.
            device.faults().armedAfterFrames = 3;
            device.faults().unstoredWrites = 1;
        });
    }
    if (fault == u"no firmware")
        QVERIFY(QFile::remove(m_home->filePath(u"MASTER/sim40917.sim"_s)));

    const CliRun result = run({m_configuration, u"--port"_s, port});
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.endsWith(end), result.err.constData());
}

void tst_SerialUpdateCommand::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("neither") << QStringList();
    // The golden configuration is for a device without Ethernet, so an address is refused even
    // though it is well formed.
    QTest::newRow("--ip for a serial device") << QStringList {u"--ip"_s, u"127.0.0.1"_s};
    QTest::newRow("both") << QStringList {u"--port"_s, u"ttyUSB0"_s, u"--ip"_s, u"127.0.0.1"_s};
}

void tst_SerialUpdateCommand::wrongUsage()
{
    QFETCH(QStringList, arguments);
    const CliRun result = run(QStringList {m_configuration} + arguments);
    // Status 2 stands for wrong usage, apart from the statuses 3, 4, 10 and 12 of a failed update.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("--port NAME"), result.err.constData());
}

void tst_SerialUpdateCommand::stopSignalEndsTheUpdateCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    // The signal is sent once this text has appeared on standard error, so stopAt selects the
    // stage that is interrupted and lastLine has to name that same stage.
    QTest::addColumn<QByteArray>("stopAt");
    QTest::addColumn<QByteArray>("lastLine");

    QTest::newRow("INT mid-write") << SIGINT << QByteArray("FIRMWARE: Write in Progress")
                                   << QByteArray("INIT: OK | FIRMWARE: Interrupted | PROJECT: Waiting...");
    QTest::newRow("TERM mid-read") << SIGTERM << QByteArray("FIRMWARE: Read in Progress")
                                   << QByteArray("INIT: OK | FIRMWARE: Interrupted | PROJECT: Waiting...");
    QTest::newRow("HUP while the link starts")
        << SIGHUP << QByteArray("INIT: Waiting...")
        << QByteArray("INIT: Interrupted | FIRMWARE: Waiting... | PROJECT: Waiting...");
}

// Against a device on a line as slow as the real one: the signal comes while blocks
// go out or come back.
void tst_SerialUpdateCommand::stopSignalEndsTheUpdateCleanly()
{
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, stopAt);
    QFETCH(QByteArray, lastLine);

    // Replaces the device of init(), so the port name has to be asked for again after this line.
    m_device = std::make_unique<PtyBootLoader>(true);
    QString error;
    QVERIFY2(m_device->start(&error), qPrintable(error));
    // 16 KiB: a few seconds each way at 115200 bit/s.
    QFile firmware(m_home->filePath(u"MASTER/sim40917.sim"_s));
    QVERIFY(firmware.open(QIODevice::WriteOnly));
    firmware.write(QByteArray(16 * 1024, '\x5A'));
    firmware.close();
    // TMPDIR points the command at an empty folder of its own, where a leftover temporary file
    // shows up at once.
    const QString temporary = m_home->filePath(u"tmp"_s);
    QVERIFY(QDir().mkpath(temporary));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TESSALY_HOME"_s, m_home->path());
    environment.insert(u"TMPDIR"_s, temporary);
    process.setProcessEnvironment(environment);
    QByteArray err;
    // Collects standard error as it arrives; the lambda runs while the QTRY macro below processes
    // events, which is how that macro sees err grow.
    connect(&process, &QProcess::readyReadStandardError, this, [&] { err += process.readAllStandardError(); });
    process.start(QStringLiteral(TESSALY_CLI), {u"update"_s, m_configuration, u"--port"_s, m_device->portName()});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(err.contains(stopAt), err.constData(), 30000);
    // Lets the stage get under way after its status line. The wait has to stay shorter than the
    // stage, or the signal would land in the next one and lastLine would not match.
    QTest::qWait(300);
    // While the port is open, its lock is there.
    QVERIFY(!portLocks(m_device->portName()).isEmpty());
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(10000));
    // Fetches what came in after the last readyRead signal, so that the final line is complete.
    err += process.readAllStandardError();

    // A process killed by the signal itself would give CrashExit; NormalExit shows that the
    // command caught it and ended on its own.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Follows the shell's convention: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143,
    // SIGHUP is 1 and gives 129.
    QCOMPARE(process.exitCode(), 128 + signalNumber);
    QVERIFY2(err.endsWith(QByteArray(lastLine + '\n')), err.constData());
    // No read-back file, here or in the workspace, and the port's lock is released.
    QCOMPARE(QDir(temporary).entryList(QDir::Files | QDir::Hidden), QStringList());
    QDirIterator workspace(m_home->path(), {u"*.b79"_s}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!workspace.hasNext());
    QCOMPARE(portLocks(m_device->portName()), QStringList());
}

QTEST_GUILESS_MAIN(tst_SerialUpdateCommand)
#include "tst_SerialUpdateCommand.moc"
