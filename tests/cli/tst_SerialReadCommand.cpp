/*
 * Runs the read and diff commands of the command-line program against a simulated device and
 * compares exit status, standard output and status lines with the expected ones. init() gives each
 * test a fresh folder and a started device, with the golden image of device0_full at the start of
 * area 1. The tests go through withDevice() both to change the device before a run and to look at
 * its flash and recorded frames afterwards. Image bytes are expected on standard output or in the
 * named file, while progress and errors are expected on standard error.
 */
#include "CliRun.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/sim/PtyBootLoader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Quillup::Sim::BootLoaderDevice;
using Quillup::Sim::PtyBootLoader;

// tessaly-cli read and diff --port against the simulated boot loader on a
// pseudo-terminal: the configuration image read is the one in the device's flash,
// and nothing is written to the device.
class tst_SerialReadCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readGetsTheImageAndWritesNothing();
    void readOntoStandardOutput();
    void diffWithThePortComparesWithTheDevice();
    void areaWithoutImageFailsAndKeepsTheFile();
    void protectedDeviceIsNotRead();

private:
    QByteArray flash() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyBootLoader> m_device;
    // The golden bank.bin as init() read it; a read has to return exactly these bytes, without the
    // filler that follows them in flash.
    QByteArray m_image;
};

// Copies the whole flash out inside withDevice(), so two calls give independent snapshots that can
// be compared.
QByteArray tst_SerialReadCommand::flash() const
{
    QByteArray bytes;
    m_device->withDevice([&](BootLoaderDevice &device) { bytes = device.flash(0, BootLoaderDevice::FlashSize); });
    return bytes;
}

void tst_SerialReadCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QFile image(QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/expected/bank.bin"_s);
    QVERIFY(image.open(QIODevice::ReadOnly));
    m_image = image.readAll();
    m_device = std::make_unique<PtyBootLoader>();
    // Flash after the image that is no part of it: the read must stop at its end.
    QByteArray area = m_image + QByteArray(300, '\x5A');
    // Loading comes before start(), so the image is already in place when a command opens the
    // port.
    m_device->withDevice(
        [&](BootLoaderDevice &device) { device.loadFlash(Quillup::DeviceArea::byNumber(1)->first, area); });
    QString error;
    QVERIFY2(m_device->start(&error), qPrintable(error));
}

void tst_SerialReadCommand::readGetsTheImageAndWritesNothing()
{
    // Taken after init() has loaded the image and before the command runs, so that any difference
    // later comes from the command.
    const QByteArray before = flash();
    const QString file = m_dir->filePath(u"device.bin"_s);
    const CliRun run = CliRun::of({u"read"_s, u"--port"_s, m_device->portName(), u"-o"_s, file});
    QCOMPARE(run.exitCode, 0);
    // The progress line may stand anywhere in the output, but the OK line has to be the last thing
    // printed.
    QVERIFY2(run.err.contains("INIT: OK | FIRMWARE: Not Used | PROJECT: Read in Progress...\n"), run.err.constData());
    QVERIFY2(run.err.endsWith("INIT: OK | FIRMWARE: Not Used | PROJECT: OK\n"), run.err.constData());
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), m_image);
    QCOMPARE(flash(), before);
    // Equal flash contents would not reveal a command that stored the same bytes again, so the
    // recorded frames are searched too. A QVERIFY that fails here returns from the lambda, and the
    // test is still marked as failed.
    m_device->withDevice([](BootLoaderDevice &device) {
        for (const BootLoaderDevice::Frame &frame : device.frames())
            QVERIFY(frame.command != 2);
    });
}

void tst_SerialReadCommand::readOntoStandardOutput()
{
    // Uses the joined spellings --port=NAME and -o-, where the other tests pass name and value as
    // separate arguments.
    const CliRun run = CliRun::of({u"read"_s, u"--port="_s + m_device->portName(), u"-o-"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, m_image);
    QVERIFY2(run.err.endsWith("INIT: OK | FIRMWARE: Not Used | PROJECT: OK\n"), run.err.constData());
    // The dash has to mean standard output; taken as a file name, it would leave a file called "-"
    // in the working directory.
    QVERIFY(!QFile::exists(u"-"_s));
}

void tst_SerialReadCommand::diffWithThePortComparesWithTheDevice()
{
    const QString folder = m_dir->filePath(u"Line7"_s);
    QVERIFY(copyGoldenConfiguration(u"device0_full"_s, folder));
    const CliRun same = CliRun::of({u"diff"_s, folder, u"--port"_s, m_device->portName()});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.out, QByteArray("A and B agree\n"));

    QFile guard(folder + u"/NodeGuard.xml"_s);
    QVERIFY(guard.open(QIODevice::ReadOnly));
    QByteArray text = guard.readAll();
    guard.close();
    // Puts the digit 1 in front of the value in each LifeTimeFactor attribute, so a value of 3
    // would become 13. The number changes while the XML stays well formed, and diff reports a
    // differing row instead of a parse error.
    text.replace("LifeTimeFactor=\"", "LifeTimeFactor=\"1");
    QVERIFY(guard.open(QIODevice::WriteOnly | QIODevice::Truncate) && guard.write(text) == text.size());
    guard.close();
    const CliRun changed = CliRun::of({u"diff"_s, folder, u"--port"_s, m_device->portName()});
    // Status 1 here means that the two sides differ, against 0 for agreement above.
    QCOMPARE(changed.exitCode, 1);
    QVERIFY2(changed.out.contains("NodeGuard.xml row 1 LifeTimeFactor: "), changed.out.constData());
}

void tst_SerialReadCommand::areaWithoutImageFailsAndKeepsTheFile()
{
    // Overwrites the first 256 bytes of the area, and with them the header that init() had loaded.
    m_device->withDevice([](BootLoaderDevice &device) {
        device.loadFlash(Quillup::DeviceArea::byNumber(1)->first, QByteArray(256, '\xFF'));
    });
    const QString file = m_dir->filePath(u"device.bin"_s);
    QFile kept(file);
    // The output file exists beforehand with seven known bytes, so a command that truncates it
    // before checking the device would be caught.
    QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("earlier") == 7);
    kept.close();
    const CliRun run = CliRun::of({u"read"_s, u"--port"_s, m_device->portName(), u"-o"_s, file});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.endsWith("tessaly-cli read: the configuration area does not start with the header of a "
                              "configuration image\n"),
             run.err.constData());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));

    // Onto standard output, a read that fails writes nothing there.
    const CliRun piped = CliRun::of({u"read"_s, u"--port"_s, m_device->portName(), u"-o"_s, u"-"_s});
    QCOMPARE(piped.exitCode, 1);
    QCOMPARE(piped.out, QByteArray());
}

void tst_SerialReadCommand::protectedDeviceIsNotRead()
{
    // The word is set on the running device, after init() has started it, so the command meets the
    // protection when it connects.
    m_device->withDevice([](BootLoaderDevice &device) { device.setProtectionWord(5); });
    const QString file = m_dir->filePath(u"device.bin"_s);
    const CliRun run = CliRun::of({u"read"_s, u"--port"_s, m_device->portName(), u"-o"_s, file});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.endsWith("INIT: PROTECTION | FIRMWARE: PROTECTION | PROJECT: PROTECTION\n"), run.err.constData());
    QVERIFY(!QFileInfo::exists(file));
    // Reading the protection word itself is allowed: a frame with command 3 passes at
    // ProtectionWordAddress or above and fails the test at a lower address.
    m_device->withDevice([](BootLoaderDevice &device) {
        for (const BootLoaderDevice::Frame &frame : device.frames())
            QVERIFY(frame.command != 3 || frame.address >= Quillup::ProtectionWordAddress);
    });
}

QTEST_GUILESS_MAIN(tst_SerialReadCommand)
#include "tst_SerialReadCommand.moc"
