/*
 * Exercises the worker that moves blocks between files and the boot loader, using a device
 * simulated in the same process. A test sets the device's flash and faults, starts one operation
 * on the Rig's link and waits until the worker is idle again. It then compares the frames the
 * device recorded, its flash and the files with what was asked for. A start that is accepted says
 * nothing of the outcome: that is read from lastOperationFailed() and its companions after the
 * wait.
 */
#include "quillup/link/Tarm_SER.h"
#include "quillup/sim/BootLoaderDevice.h"
#include "quillup/sim/SimulatedTransport.h"
#include "quillup/support/TestDevice.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using Quillup::LinkTimings;
using Quillup::Tarm_SER;
using Quillup::Sim::BootLoaderDevice;
using Quillup::Sim::SimulatedTransport;

Q_DECLARE_METATYPE(BootLoaderDevice::Faults)

namespace {

constexpr Tarm_SER::StartResult Started = Tarm_SER::StartResult::Started;
constexpr Tarm_SER::StartResult Refused = Tarm_SER::StartResult::Refused;

// The content differs from run to run, so bytes that were not transferred are unlikely to match by
// chance.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A worker on an in-process device, and a folder for its files.
struct Rig
{
    // With portExists false, the transport has no port to open, and each operation that is started
    // fails. The worker is already running when the constructor returns.
    explicit Rig(bool portExists = true, const LinkTimings &timings = fastLinkTimings())
        : link(std::make_unique<SimulatedTransport>(device, portExists), timings)
    {
        link.setPortName(QStringLiteral("sim"));
        link.start();
    }

    // Without content, this just names a path in the folder and creates nothing. An empty but
    // non-null array does create an empty file, a difference the tests of refused files rely on.
    // The file is closed on return, so the worker finds it complete.
    QString file(const QString &name, const QByteArray &content = {}) const
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        if (!content.isNull() && (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Waits up to a minute for the worker to become idle, and returns false if it does not. Idle
    // is also the state after a failure, so callers check for that separately.
    [[nodiscard]] bool finished() const
    {
        return QTest::qWaitFor([this] { return link.State() == Tarm_SER::Idle; }, 60000);
    }

    // Lists the addresses of one command in the order received, repeats included, which is how the
    // tests count retries. Callers ask once the worker is idle.
    QList<qint32> frameAddresses(int command) const
    {
        QList<qint32> addresses;
        for (const BootLoaderDevice::Frame &frame : device.frames()) {
            if (frame.command == command)
                addresses.append(frame.address);
        }
        return addresses;
    }

    // The link is declared last so that it is destroyed first: its transport refers to the device.
    QTemporaryDir folder;
    BootLoaderDevice device;
    Tarm_SER link;
};

} // namespace

class tst_Tarm_SER : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesAndReadsBack_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<qint32>>("blocks");

        // Area 0 is the firmware and area 1 the configuration. The expected blocks start at the
        // area's first address and are 128 bytes apart, and a size that is not a multiple of 128
        // still takes a whole last block.
        QTest::newRow("200 bytes to the configuration")
            << 1 << 200 << QList<qint32> {ConfigurationFirst, ConfigurationFirst + 128};
        QTest::newRow("256 bytes: exactly two blocks")
            << 1 << 256 << QList<qint32> {ConfigurationFirst, ConfigurationFirst + 128};
        QTest::newRow("one byte") << 0 << 1 << QList<qint32> {FirmwareFirst};
        QList<qint32> wholeConfiguration;
        for (qint32 address = ConfigurationFirst; address < ConfigurationArea.last + 1; address += 128)
            wholeConfiguration.append(address);
        QTest::newRow("the whole configuration area") << 1 << 0x4000 << wholeConfiguration;
        QList<qint32> wholeFirmware;
        // The end is exclusive: 0x004000 + 0x20000 = 0x024000, which makes 1024 blocks.
        for (qint32 address = FirmwareFirst; address < 0x024000; address += 128)
            wholeFirmware.append(address);
        QTest::newRow("the whole firmware area") << 0 << 0x20000 << wholeFirmware;
    }
    void writesAndReadsBack()
    {
        QFETCH(int, area);
        QFETCH(int, size);
        QFETCH(QList<qint32>, blocks);
        Rig rig;
        const QByteArray content = randomBytes(size);
        const qint32 first = blocks.first();
        // Two blocks for 200 bytes leave 256 - 200 = 56 zeros at the end.
        const QByteArray padded = content + QByteArray(int(blocks.size()) * 128 - size, '\0');
        // What lies past the written blocks must stay as it was.
        const QByteArray after = rig.device.flash(first + int(padded.size()), 128);

        qint32 length = 0;
        QCOMPARE(rig.link.Start_Write(area, rig.file(QStringLiteral("image.bin"), content), length), Started);
        QCOMPARE(length, size);
        QCOMPARE(rig.link.startAddress(), first);
        // The end address is that of the last byte of the file, not of its padding: for 200 bytes
        // it is first + 199.
        QCOMPARE(rig.link.endAddress(), first + size - 1);
        QVERIFY(rig.finished());
        QVERIFY(!rig.link.lastOperationFailed());
        QCOMPARE(rig.frameAddresses(WriteCommand), blocks);
        QCOMPARE(rig.device.frames().last().data, padded.last(128));
        QCOMPARE(rig.device.flash(first, int(padded.size())), padded);
        QCOMPARE(rig.device.flash(first + int(padded.size()), 128), after);
        // After a complete write, the current address is just past the last block, so for 200
        // bytes it is first + 256.
        QCOMPARE(rig.link.currentAddress(), first + int(padded.size()));

        const QString readBack = rig.file(QStringLiteral("read.b79"));
        // The read asks for the unpadded size but stores whole blocks, so the file is compared
        // with the padded content.
        QCOMPARE(rig.link.Start_Read(area, size, readBack), Started);
        QVERIFY(rig.finished());
        QVERIFY(!rig.link.lastOperationFailed());
        QCOMPARE(rig.frameAddresses(ReadCommand), blocks);
        QCOMPARE(readFile(readBack), padded);
    }

    void readsWholeAreaWhenSizeIsZero()
    {
        Rig rig;
        const QByteArray image = randomBytes(0x4000);
        rig.device.loadFlash(ConfigurationFirst, image);
        // The file already exists with other content, which the read must replace rather than add
        // to. A size of 0 asks for the area up to its last address.
        const QString readBack = rig.file(QStringLiteral("read.b79"), QByteArray("stale content"));
        QCOMPARE(rig.link.Start_Read(1, 0, readBack), Started);
        QCOMPARE(rig.link.endAddress(), ConfigurationArea.last);
        QVERIFY(rig.finished());
        QCOMPARE(readFile(readBack), image);
    }

    // A failed block goes out again unchanged, at the same address.
    void repeatsFailedBlocks_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<BootLoaderDevice::Faults>("faults");
        QTest::addColumn<int>("repeats");

        BootLoaderDevice::Faults checksum;
        // The first block passes undisturbed and the fault strikes the second, so a retry that
        // wrongly started over from the first block would show in the addresses.
        checksum.armedAfterFrames = 1;
        checksum.wrongChecksums = 1;
        QTest::newRow("data reply with a wrong checksum") << ReadCommand << checksum << 1;
        BootLoaderDevice::Faults refused;
        refused.armedAfterFrames = 1;
        refused.refusals = 2;
        QTest::newRow("refused write") << WriteCommand << refused << 2;
        BootLoaderDevice::Faults unanswered;
        unanswered.armedAfterFrames = 1;
        unanswered.missingAcknowledgements = 1;
        QTest::newRow("write without acknowledgement") << WriteCommand << unanswered << 1;
        BootLoaderDevice::Faults pieces;
        // A reply that arrives five characters at a time must be put together, not taken for a
        // failed one, hence no repeats.
        pieces.replyPieceSize = 5;
        QTest::newRow("read replies in pieces") << ReadCommand << pieces << 0;
        QTest::newRow("acknowledgements in pieces") << WriteCommand << pieces << 0;
    }
    void repeatsFailedBlocks()
    {
        QFETCH(int, command);
        QFETCH(BootLoaderDevice::Faults, faults);
        QFETCH(int, repeats);
        Rig rig;
        const QByteArray content = randomBytes(3 * 128);
        const QString image = rig.file(QStringLiteral("image.bin"), content);
        const QString readBack = rig.file(QStringLiteral("read.b79"));
        if (command == ReadCommand)
            rig.device.loadFlash(ConfigurationFirst, content);
        rig.device.faults() = faults;

        qint32 length = 0;
        // One of the two operations is started, depending on the row; 384 bytes are three blocks.
        QCOMPARE(command == WriteCommand ? rig.link.Start_Write(1, image, length)
                                         : rig.link.Start_Read(1, 384, readBack),
                 Started);
        QVERIFY(rig.finished());
        QVERIFY(!rig.link.lastOperationFailed());

        // With two refusals, the expected addresses are the first block once, the second three
        // times and the third once.
        QList<qint32> expected {ConfigurationFirst};
        for (int i = 0; i < repeats; ++i)
            expected.append(ConfigurationFirst + 128);
        expected << ConfigurationFirst + 128 << ConfigurationFirst + 256;
        QCOMPARE(rig.frameAddresses(command), expected);
        if (command == WriteCommand) {
            // Frame 0 is the first block, so frames 1 to repeats + 1 are all the attempts at the
            // second. Each must carry the same 128 bytes.
            for (int i = 1; i <= repeats + 1; ++i)
                QCOMPARE(rig.device.frames().at(i).data, content.sliced(128, 128));
            QCOMPARE(rig.device.flash(ConfigurationFirst, 384), content);
        } else {
            QCOMPARE(readFile(readBack), content);
        }
    }

    // A device that stops answering is sent the block again until it has said
    // nothing for the silence limit; then the operation fails at that block,
    // instead of running on.
    void givesUpOnSilentDevice_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("write") << WriteCommand;
        QTest::newRow("read") << ReadCommand;
    }
    void givesUpOnSilentDevice()
    {
        QFETCH(int, command);
        Rig rig;
        // Of the eight blocks in 1024 bytes, two are answered. The third, 256 bytes in, is where
        // the operation must stop.
        rig.device.faults().silentAfterFrames = 2;
        const QString image = rig.file(QStringLiteral("image.bin"), randomBytes(1024));
        qint32 length = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(command == WriteCommand ? rig.link.Start_Write(0, image, length)
                                         : rig.link.Start_Read(0, 1024, rig.file(QStringLiteral("read.b79"))),
                 Started);
        QVERIFY(rig.finished());
        // Giving up sooner than the silence limit would be as wrong as not giving up.
        QCOMPARE_GE(elapsed.elapsed(), fastLinkTimings().silenceLimitMs);
        QVERIFY(rig.link.lastOperationFailed());
        QVERIFY(rig.link.deviceStoppedAnswering());
        // The current address stays at the block that failed, so a caller can report where the
        // device stopped.
        QCOMPARE(rig.link.currentAddress(), FirmwareFirst + 256);
        const QList<qint32> addresses = rig.frameAddresses(command);
        QCOMPARE(addresses.mid(0, 2), (QList<qint32> {FirmwareFirst, FirmwareFirst + 128}));
        QCOMPARE_GT(addresses.count(FirmwareFirst + 256), 1);
        // Apart from the first two, all frames are attempts at the silent block; none went to a
        // later address.
        QCOMPARE(addresses.count(FirmwareFirst + 256), addresses.size() - 2);

        // The worker takes the next operation as usual.
        rig.device.faults().silentAfterFrames = -1;
        // A new operation must also clear the failure and the silence recorded by the one before.
        QCOMPARE(rig.link.Start_Write(0, image, length), Started);
        QVERIFY(rig.finished());
        QVERIFY(!rig.link.lastOperationFailed());
        QVERIFY(!rig.link.deviceStoppedAnswering());
    }

    // A device that answers, if only with refusals, is not silent however long its
    // refusals take; a block refused ten times in a row fails all the same.
    void keepsRetryingWhileTheDeviceAnswers_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("fails");
        QTest::newRow("six refusals, longer than the silence limit") << 6 << false;
        QTest::newRow("ten refusals") << 10 << true;
    }
    void keepsRetryingWhileTheDeviceAnswers()
    {
        QFETCH(int, refusals);
        QFETCH(bool, fails);
        LinkTimings timings = fastLinkTimings();
        // Each refusal comes after 100 ms, so six of them take about 600 ms, twice the silence
        // limit. The write succeeds only if each answer starts the silence anew.
        timings.silenceLimitMs = 300;
        Rig rig(true, timings);
        rig.device.faults().armedAfterFrames = 1;
        rig.device.faults().refusals = refusals;
        rig.device.faults().replyDelayMs = 100;
        const QByteArray content = randomBytes(3 * 128);
        qint32 length = 0;
        QCOMPARE(rig.link.Start_Write(1, rig.file(QStringLiteral("image.bin"), content), length), Started);
        QVERIFY(rig.finished());
        QCOMPARE(rig.link.lastOperationFailed(), fails);
        QVERIFY(!rig.link.deviceStoppedAnswering());
        // Six refusals mean seven attempts, the last one accepted. With ten, the tenth refusal
        // ends the operation and there is no eleventh attempt.
        QCOMPARE(rig.frameAddresses(WriteCommand).count(ConfigurationFirst + 128), fails ? 10 : refusals + 1);
        if (!fails)
            QCOMPARE(rig.device.flash(ConfigurationFirst, 384), content);
    }

    void failsAtOnceWhenThePortIsLost()
    {
        Rig rig;
        rig.device.faults().unplugAfterFrames = 2;
        qint32 length = 0;
        QCOMPARE(rig.link.Start_Write(0, rig.file(QStringLiteral("image.bin"), randomBytes(1024)), length), Started);
        QVERIFY(rig.finished());
        QVERIFY(rig.link.lastOperationFailed());
        // Two frames were answered and the third met the lost port. A retry would have made it
        // four or more, so the loss must not be treated like a missing reply.
        QCOMPARE(rig.device.frames().size(), 3);
    }

    void sendsNothingWhenThePortDidNotOpen()
    {
        Rig rig(false);
        qint32 length = 0;
        // The start is accepted although the port cannot be opened; the failure becomes known
        // through the state of the link after the wait.
        QCOMPARE(rig.link.Start_Write(0, rig.file(QStringLiteral("image.bin"), randomBytes(300)), length), Started);
        QVERIFY(rig.finished());
        QCOMPARE(rig.link.Port_Open(), Tarm_SER::PortState::Failed);
        QVERIFY(rig.link.lastOperationFailed());
        QVERIFY(rig.device.frames().isEmpty());
    }

    void refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("size");
        // The areas hold 0x20000 and 0x4000 bytes, and these sizes are one above. The size of -1
        // further down stands for a file that does not exist.
        QTest::newRow("firmware one byte too large") << 0 << 0x20001;
        QTest::newRow("configuration one byte too large") << 1 << 0x4001;
        QTest::newRow("empty file") << 1 << 0;
        QTest::newRow("no such area") << 2 << 16;
        QTest::newRow("missing file") << 1 << -1;
    }
    void refusesWhatDoesNotFit()
    {
        QFETCH(int, area);
        QFETCH(int, size);
        Rig rig;
        const QString image = size < 0 ? rig.file(QStringLiteral("missing.bin"))
                                       : rig.file(QStringLiteral("image.bin"), QByteArray(size, '\x55'));
        qint32 length = 0;
        QCOMPARE(rig.link.Start_Write(area, image, length), Refused);
        QCOMPARE(rig.link.State(), Tarm_SER::Idle);
        // Reading is tried for positive sizes alone: 0 would be a valid request for the whole
        // area, and the row with -1 concerns a missing input file.
        if (size > 0)
            QCOMPARE(rig.link.Start_Read(area, size, rig.file(QStringLiteral("read.b79"))), Refused);
        // Gives the worker time to send something, so that an empty frame list means more than
        // that it had not got round to it.
        QTest::qWait(50);
        QVERIFY(rig.device.frames().isEmpty());
    }

    void readsTheProtectionWord_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("wrongChecksum");
        QTest::addColumn<qint32>("value");
        QTest::newRow("7") << 7u << false << false << 7;
        QTest::newRow("0") << 0u << false << false << 0;
        QTest::newRow("other") << 0x12345678u << false << false << 0x12345678;
        // The word is handed over as a signed number with its bits unchanged, so this value is
        // negative.
        QTest::newRow("most significant bit") << 0x80000007u << false << false << qint32(0x80000007u);
        // The result is the same as for a word that really is 0. Protection_Value() alone does not
        // tell the two apart.
        QTest::newRow("no reply gives 0") << 0x12345678u << true << false << 0;
        QTest::newRow("wrong checksum still gives the word read") << 0x12u << false << true << 0x12;
    }
    void readsTheProtectionWord()
    {
        QFETCH(quint32, word);
        QFETCH(bool, silent);
        QFETCH(bool, wrongChecksum);
        QFETCH(qint32, value);
        Rig rig;
        rig.device.setProtectionWord(word);
        rig.device.faults().silentProtection = silent;
        rig.device.faults().wrongChecksums = wrongChecksum ? 1 : 0;
        QCOMPARE(rig.link.Start_Protection_Read(), Started);
        QVERIFY(rig.finished());
        QCOMPARE(rig.link.Protection_Value(), value);
        // One request is all that is sent, even after silence or a wrong checksum; unlike a data
        // block, the protection word is not asked for again.
        QCOMPARE(rig.frameAddresses(ReadCommand), QList<qint32> {Quillup::ProtectionWordAddress});
    }

    void refusesAnOperationWhileBusy()
    {
        // The unanswered protection read keeps the worker busy for a whole second.
        LinkTimings slow = fastLinkTimings();
        slow.replyTimeoutMs = 1000;
        Rig rig(true, slow);
        rig.device.faults().silentProtection = true;
        QCOMPARE(rig.link.Start_Protection_Read(), Started);
        qint32 length = 0;
        // The ten-byte image would fit its area, so being busy is the one reason to refuse it.
        QCOMPARE(rig.link.Start_Write(1, rig.file(QStringLiteral("image.bin"), QByteArray(10, 'x')), length), Refused);
        QCOMPARE(rig.link.Start_Protection_Read(), Refused);
        QVERIFY(rig.finished());
        QCOMPARE(rig.link.Protection_Value(), 0);
        // The one frame is the protection read: the refused operations were not queued for later.
        QCOMPARE(rig.device.frames().size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Tarm_SER)
#include "tst_Tarm_SER.moc"
