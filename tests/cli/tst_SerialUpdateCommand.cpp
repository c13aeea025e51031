#include "CliRun.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/sim/PtyBootLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
    void protectedDeviceFails();
    void portThatIsNoPortFails();
    void wrongUsage_data();
    void wrongUsage();

private:
    CliRun run(const QStringList &arguments) const;
    QByteArray flash(const Quillup::DeviceArea &area, int size);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<PtyBootLoader> m_device;
    QString m_configuration;
    QByteArray m_firmware;
};

CliRun tst_SerialUpdateCommand::run(const QStringList &arguments) const
{
    return CliRun::of(QStringList {u"update"_s} + arguments, m_home->path());
}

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
    m_firmware.clear();
    for (int i = 0; i < 1000; ++i)
        m_firmware.append(char(i * 7 + 3));
    QFile firmware(m_home->filePath(u"MASTER/sim40917.sim"_s));
    QVERIFY(firmware.open(QIODevice::WriteOnly));
    firmware.write(m_firmware);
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
    QVERIFY2(result.err.contains("\nINIT: Waiting... | FIRMWARE: Waiting... | PROJECT: Waiting...\n"),
             result.err.constData());
    QVERIFY2(result.err.contains("INIT: OK | FIRMWARE: Read in Progress... | PROJECT: Waiting...\n"),
             result.err.constData());
    QVERIFY2(result.err.endsWith("INIT: OK | FIRMWARE: OK | PROJECT: OK\n"), result.err.constData());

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
    QVERIFY(!result.err.contains("Read in Progress"));
    QVERIFY2(result.err.endsWith("INIT: OK | FIRMWARE: OK | PROJECT: Not Used\n"), result.err.constData());
    QCOMPARE(flash(*Quillup::DeviceArea::byNumber(0), int(m_firmware.size())), m_firmware);
}

void tst_SerialUpdateCommand::protectedDeviceFails()
{
    m_device->withDevice([](BootLoaderDevice &device) { device.setProtectionWord(5); });
    const CliRun result = run({m_configuration, u"--port"_s, m_device->portName()});

    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.endsWith("INIT: PROTECTION | FIRMWARE: PROTECTION | PROJECT: PROTECTION\n"),
             result.err.constData());
}

void tst_SerialUpdateCommand::portThatIsNoPortFails()
{
    const CliRun result = run({m_configuration, u"--port"_s, m_home->filePath(u"no-such-port"_s)});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("INIT: Device Not Found"), result.err.constData());
}

void tst_SerialUpdateCommand::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("neither") << QStringList();
    QTest::newRow("--ip for a serial device") << QStringList {u"--ip"_s, u"127.0.0.1"_s};
    QTest::newRow("both") << QStringList {u"--port"_s, u"ttyUSB0"_s, u"--ip"_s, u"127.0.0.1"_s};
}

void tst_SerialUpdateCommand::wrongUsage()
{
    QFETCH(QStringList, arguments);
    const CliRun result = run(QStringList {m_configuration} + arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("--port NAME"), result.err.constData());
}

QTEST_GUILESS_MAIN(tst_SerialUpdateCommand)
#include "tst_SerialUpdateCommand.moc"
