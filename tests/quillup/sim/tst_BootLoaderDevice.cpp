/*
 * Feeds hand-written frames to the simulated boot loader and compares its replies, its flash and
 * its log of frames with literal values. Each test starts with a fresh device, since flash, log
 * and fault counters carry over from one receive() to the next.
 */
#include "quillup/sim/BootLoaderDevice.h"

#include <QTest>

using Quillup::Sim::BootLoaderDevice;

// The simulator is checked against literal frames, so that the worker's tests,
// which trust it, rest on the protocol and not on the updater's own codec.
class tst_BootLoaderDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersReadRequests()
    {
        BootLoaderDevice device;
        device.setProtectionWord(7);
        // The frame is address 00004000, command 03 and length 0080, that is 128 bytes, closed by
        // a carriage return. The reply's last two digits are the XOR of its data bytes: 128 times
        // FF cancels to 00, while the 07 below remains.
        QCOMPARE(device.receive("00004000030080\r"), QByteArray(QByteArray("FF").repeated(128) + "00"));
        QCOMPARE(device.receive("0003F000030080\r"), QByteArray("00000007" + QByteArray("FF").repeated(124) + "07"));
    }

    void storesAcknowledgedWrites()
    {
        BootLoaderDevice device;
        // A frame may reach the device in pieces.
        const QByteArray frame = "00024080020080" + QByteArray("01").repeated(128) + "00\r";
        // The first 100 characters hold no carriage return, so there is no reply yet.
        QCOMPARE(device.receive(frame.first(100)), QByteArray());
        QCOMPARE(device.receive(frame.sliced(100)), QByteArray("02 O.K.\r"));
        QCOMPARE(device.flash(0x024080, 128), QByteArray(128, '\x01'));
        QCOMPARE(device.frames().size(), 1);
        QCOMPARE(device.frames().at(0).address, 0x024080);
    }

    void refusesBadWrites_data()
    {
        QTest::addColumn<QByteArray>("frame");
        const QByteArray ones = QByteArray("01").repeated(128);
        QTest::newRow("wrong checksum") << QByteArray("00024000020080" + ones + "01\r");
        QTest::newRow("below the firmware area") << QByteArray("00003F80020080" + ones + "00\r");
        QTest::newRow("past the configuration area") << QByteArray("00028000020080" + ones + "00\r");
        // 254 digits are 127 bytes, one fewer than the header announces.
        QTest::newRow("short data") << QByteArray("00024000020080" + ones.first(254) + "00\r");
    }
    void refusesBadWrites()
    {
        QFETCH(QByteArray, frame);
        BootLoaderDevice device;
        // All of the flash is compared, so a refused write that landed elsewhere would show too.
        const QByteArray before = device.flash(0, BootLoaderDevice::FlashSize);
        QCOMPARE(device.receive(frame), QByteArray("02 ERR.\r"));
        QCOMPARE(device.flash(0, BootLoaderDevice::FlashSize), before);
    }

    void injectsFaults()
    {
        BootLoaderDevice device;
        device.faults().armedAfterFrames = 1;
        device.faults().wrongChecksums = 1;
        device.faults().silentAfterFrames = 3;
        const QByteArray good = QByteArray("FF").repeated(128) + "00";
        // Frame 1 passes before the faults are armed, frame 2 gets the single wrong checksum,
        // frame 3 is good again. Silence counts from the first frame, so frame 4 is recorded but
        // not answered.
        QCOMPARE(device.receive("00004000030080\r"), good);
        QVERIFY(device.receive("00004000030080\r") != good);
        QCOMPARE(device.receive("00004000030080\r"), good);
        QCOMPARE(device.receive("00004000030080\r"), QByteArray());
        QCOMPARE(device.frames().size(), 4);
    }
};

QTEST_GUILESS_MAIN(tst_BootLoaderDevice)
#include "tst_BootLoaderDevice.moc"
