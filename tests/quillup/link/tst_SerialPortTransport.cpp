/*
 * Runs the link worker over a real serial port class against a simulated boot loader on a
 * pseudo-terminal. A test waits for the port to open, starts one operation, polls the worker until
 * it is idle again and then compares files and device flash. Waiting goes through qWaitFor, which
 * keeps the event loop running meanwhile. The last test needs no simulator, because its port does
 * not exist.
 */
#include "quillup/link/SerialPortTransport.h"
#include "quillup/link/Tarm_SER.h"
#include "quillup/sim/PtyBootLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Quillup::SerialPortTransport;
using Quillup::Tarm_SER;
using Quillup::Sim::BootLoaderDevice;
using Quillup::Sim::PtyBootLoader;

namespace {

// Since 31 is odd, 256 consecutive offsets give different values, and i / 256 shifts each further
// run: offsets 0, 128 and 256 hold 0, 128 and 1. A block stored at the wrong place therefore
// shows.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + i / 256);
    return bytes;
}

// The real serial port code against the simulator on a pseudo-terminal, with the
// device's own time-outs.
struct PtyRig
{
    PtyRig()
    {
        QString error;
        if (!line.start(&error))
            qFatal("cannot start the simulator: %s", qPrintable(error));
        link.setPortName(line.portName());
        link.start();
    }

    [[nodiscard]] bool finished() const
    {
        return QTest::qWaitFor([this] { return link.State() == Tarm_SER::Idle; }, 20000);
    }

    QTemporaryDir folder;
    // Declared before the link, so that the link is destroyed first, while its far end still
    // exists.
    PtyBootLoader line;
    Tarm_SER link {std::make_unique<SerialPortTransport>()};
};

} // namespace

class tst_SerialPortTransport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A pseudo-terminal cannot assert DTR; the port is in use all the same.
    void writesAndReadsThroughAPseudoTerminal()
    {
        PtyRig rig;
        QVERIFY(QTest::qWaitFor([&] { return rig.link.Port_Open() == Tarm_SER::PortState::Open; }, 5000));
        const QByteArray content = pattern(1000);
        const QString image = rig.folder.filePath(QStringLiteral("bank.bin"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        // Closing flushes the buffered bytes, so the worker finds the complete file.
        file.close();

        qint32 length = 0;
        QCOMPARE(rig.link.Start_Write(1, image, length), Tarm_SER::StartResult::Started);
        QVERIFY(rig.finished());
        QVERIFY(!rig.link.lastOperationFailed());
        // 1000 bytes fill seven blocks of 128 and 104 bytes of an eighth; 24 zeros complete it to
        // 1024.
        const QByteArray padded = content + QByteArray(24, '\0');
        QByteArray stored;
        rig.line.withDevice([&](BootLoaderDevice &device) { stored = device.flash(0x024000, 1024); });
        QCOMPARE(stored, padded);

        const QString readBack = rig.folder.filePath(QStringLiteral("read.b79"));
        // The length is still 1000, yet whole blocks are read, so the file is expected to hold the
        // padding too.
        QCOMPARE(rig.link.Start_Read(1, length, readBack), Tarm_SER::StartResult::Started);
        QVERIFY(rig.finished());
        QVERIFY(!rig.link.lastOperationFailed());
        QFile back(readBack);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), padded);
    }

    // When the far end goes away, the port reports an error (with Qt 6.4 often
    // under a misleading text); the operation fails at once instead of waiting out
    // ten acknowledgement time-outs of 11 s each.
    void failsWhenTheFarEndCloses()
    {
        PtyRig rig;
        QVERIFY(QTest::qWaitFor([&] { return rig.link.Port_Open() == Tarm_SER::PortState::Open; }, 5000));
        rig.line.withDevice([](BootLoaderDevice &device) { device.faults().unplugAfterFrames = 3; });
        const QString image = rig.folder.filePath(QStringLiteral("image.bin"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pattern(4096)) == 4096);
        file.close();

        qint32 length = 0;
        QCOMPARE(rig.link.Start_Write(0, image, length), Tarm_SER::StartResult::Started);
        // The 20 s limit in finished() is far below the 110 s of ten time-outs, so a worker that
        // waited them out would fail here.
        QVERIFY(rig.finished());
        QVERIFY(rig.link.lastOperationFailed());
        // Three blocks went through and the address stays at the fourth, 0x004180.
        QCOMPARE(rig.link.currentAddress(), 0x004000 + 3 * 128);
    }

    void reportsAPortThatDoesNotExist()
    {
        Tarm_SER link(std::make_unique<SerialPortTransport>());
        const QTemporaryDir folder;
        link.setPortName(folder.filePath(QStringLiteral("ttyNone")));
        link.start();
        QVERIFY(QTest::qWaitFor([&] { return link.Port_Open() != Tarm_SER::PortState::Opening; }, 5000));
        QCOMPARE(link.Port_Open(), Tarm_SER::PortState::Failed);
        // Starting succeeds even on a failed port; the operation then ends by itself with the
        // value 0.
        QCOMPARE(link.Start_Protection_Read(), Tarm_SER::StartResult::Started);
        QVERIFY(QTest::qWaitFor([&] { return link.State() == Tarm_SER::Idle; }, 5000));
        QCOMPARE(link.Protection_Value(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SerialPortTransport)
#include "tst_SerialPortTransport.moc"
