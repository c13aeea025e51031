#include "canopen/CanBusPacer.h"
#include "canopen/CanFrameCodec.h"

#include <QTest>

using namespace CanOpen;

// The bus at its bit rate: each frame's bits on the wire, one frame at a time.
class tst_CanBusPacer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsTheBitsOnTheWire_data();
    void countsTheBitsOnTheWire();
    void sendsOneFrameAtATime();
    void sharesTheBusWithOtherNodes();
    void measuresTheLoad();
    void boundsTheQueue();
};

void tst_CanBusPacer::countsTheBitsOnTheWire_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    QTest::addColumn<int>("bits");
    // 47 bits of a frame without data plus 8 a byte, and the stuff bits of its pattern.
    QTest::newRow("SYNC") << CanFrameCodec::sync() << 51;
    QTest::newRow("eight zero bytes to 0x000") << QCanBusFrame(0x000, QByteArray(8, '\0')) << 127;
    QTest::newRow("eight 0xFF bytes to 0x7FF") << QCanBusFrame(0x7FF, QByteArray(8, '\xFF')) << 126;
    QTest::newRow("counting PDO") << QCanBusFrame(0x185, QByteArray::fromHex("0102030405060708")) << 120;
    QTest::newRow("SDO upload request") << CanFrameCodec::sdo(
        {SdoMessage::Kind::UploadRequest, 5, 0x6064, 0, {}, 0, false})
                                        << 123;
    // A remote request carries no data, whatever length it asks for.
    QTest::newRow("guarding request") << CanFrameCodec::guardRequest(5) << 49;
}

void tst_CanBusPacer::countsTheBitsOnTheWire()
{
    QFETCH(QCanBusFrame, frame);
    QFETCH(int, bits);
    QCOMPARE(CanBusPacer::bitsOnWire(frame), bits);
}

void tst_CanBusPacer::sendsOneFrameAtATime()
{
    // 250 kbit/s: 4 µs a bit.
    CanBusPacer bus(250000);
    const QCanBusFrame pdo(0x185, QByteArray::fromHex("0102030405060708"));
    QCOMPARE(bus.wireTimeUs(pdo), qint64(480));
    QVERIFY(!bus.nextDue());
    QVERIFY(bus.enqueue(pdo, 1, 1000));
    QVERIFY(bus.enqueue(CanFrameCodec::sync(), 2, 1000));
    QCOMPARE(bus.nextDue(), std::optional<qint64>(1000));
    QVERIFY(bus.poll(999).isEmpty());
    QList<CanBusPacer::Released> released = bus.poll(1000);
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.first().sink, 1);
    // The SYNC follows once the PDO has left the wire.
    QCOMPARE(bus.nextDue(), std::optional<qint64>(1480));
    QVERIFY(bus.poll(1479).isEmpty());
    released = bus.poll(5000);
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.first().sink, 2);
    // A frame queued on an idle bus starts at once.
    QVERIFY(bus.enqueue(CanFrameCodec::sync(), 3, 6000));
    QCOMPARE(bus.nextDue(), std::optional<qint64>(6000));
}

void tst_CanBusPacer::sharesTheBusWithOtherNodes()
{
    CanBusPacer bus(250000);
    // Another node's frame ended at 10 000 µs; ours queued at 9 900 waits for it.
    bus.occupy(QCanBusFrame(0x185, QByteArray(8, '\x01')), 10000);
    QVERIFY(bus.enqueue(CanFrameCodec::sync(), 0, 9900));
    QCOMPARE(bus.nextDue(), std::optional<qint64>(10000));
}

void tst_CanBusPacer::measuresTheLoad()
{
    CanBusPacer bus(250000);
    const QCanBusFrame pdo(0x185, QByteArray::fromHex("0102030405060708"));
    // 1000 PDOs in the first second: 480 ms of it busy.
    for (int i = 0; i < 1000; ++i)
        QVERIFY(bus.enqueue(pdo, 0, qint64(i) * 1000));
    QCOMPARE(bus.poll(1000000).size(), 1000);
    QVERIFY(bus.enqueue(pdo, 0, 1000000));
    bus.poll(1001000);
    QCOMPARE(qRound(bus.load() * 100), 48);
    // As many as the bus can carry: about 2 000 a second at 250 kbit/s, never more.
    CanBusPacer full(250000);
    for (int i = 0; i < 4000; ++i)
        QVERIFY(full.enqueue(pdo, 0, 0));
    const int sent = int(full.poll(1000000).size());
    QCOMPARE(sent, 1000000 / 480 + 1);
    QVERIFY(full.enqueue(pdo, 0, 1000000));
    full.poll(1001000);
    QVERIFY(full.load() > 0.99);
}

void tst_CanBusPacer::boundsTheQueue()
{
    CanBusPacer bus(10000);
    for (int i = 0; i < CanBusPacer::MaxQueued; ++i)
        QVERIFY(bus.enqueue(CanFrameCodec::sync(), 0, 0));
    QVERIFY(!bus.enqueue(CanFrameCodec::sync(), 0, 0));
    QCOMPARE(bus.dropped(), quint64(1));
}

QTEST_GUILESS_MAIN(tst_CanBusPacer)
#include "tst_CanBusPacer.moc"
