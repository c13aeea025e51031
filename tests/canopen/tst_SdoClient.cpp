/*
 * Drives an SdoClient through start(), handleFrame() and poll(), with a lambda collecting the
 * frames it sends and plain numbers as the time, so no test needs a bus or has to wait. A transfer
 * opens with start(), which sends the request at once and sets a deadline, and it closes with a
 * Result from either handleFrame() or poll(). The frames follow the CANopen numbering: requests to
 * node n go out on 0x600 + n, answers arrive on 0x580 + n.
 */
#include "canopen/SdoClient.h"

#include <QTest>

using namespace CanOpen;

namespace {

QCanBusFrame frame(quint32 id, const char *hex)
{
    return QCanBusFrame(id, QByteArray::fromHex(hex));
}

// Gives candump text such as 605#4040600000000000, so that a failed comparison shows identifier
// and bytes.
QStringList texts(const QList<QCanBusFrame> &frames)
{
    QStringList result;
    for (const QCanBusFrame &frame : frames)
        result.append(CanFrameCodec::candumpText(frame));
    return result;
}

} // namespace

// The expedited client alone: what ends a transfer, what it ignores, and what it
// sends on the bus, on the time handed to it.
class tst_SdoClient final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsATransfer_data();
    void endsATransfer();
    void ignoresWhatIsNoAnswer_data();
    void ignoresWhatIsNoAnswer();
    void timesOut();
};

void tst_SdoClient::endsATransfer_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QCanBusFrame>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("abortCode");
    QTest::addColumn<QStringList>("sent"); // after the request
    // Byte 0 is the command, bytes 1 and 2 the index with its low byte first, byte 3 the subindex.
    // 0x4B marks an expedited answer with two of its four data bytes unused, which leaves 34 12.
    QTest::newRow("expedited upload of 2 bytes")
        << true << frame(0x585, "4B40600034120000") << true << QByteArray::fromHex("3412") << 0u << QStringList {};
    // 0x42 is expedited but gives no size, so all four data bytes count.
    QTest::newRow("upload without size indication")
        << true << frame(0x585, "4240600001020304") << true << QByteArray::fromHex("01020304") << 0u << QStringList {};
    QTest::newRow("server's abort") << true << frame(0x585, "8040600000000206") << false << QByteArray()
                                    << CanFrameCodec::AbortObjectMissing << QStringList {};
    // A segmented answer: the object does not fit a frame, and the client aborts it on the bus.
    QTest::newRow("segmented upload answer")
        << true << frame(0x585, "4140600010000000") << false << QByteArray() << CanFrameCodec::AbortLengthMismatch
        << QStringList {QStringLiteral("605#8040600010000706")};
    QTest::newRow("download answered") << false << frame(0x585, "6040600000000000") << true << QByteArray() << 0u
                                       << QStringList {};
    QTest::newRow("download aborted") << false << frame(0x585, "8040600001000106") << false << QByteArray()
                                      << 0x06010001u << QStringList {};
}

void tst_SdoClient::endsATransfer()
{
    QFETCH(bool, upload);
    QFETCH(QCanBusFrame, answer);
    QFETCH(bool, ok);
    QFETCH(QByteArray, data);
    QFETCH(quint32, abortCode);
    QFETCH(QStringList, sent);
    QList<QCanBusFrame> frames;
    SdoClient client([&frames](const QCanBusFrame &frame) { frames.append(frame); }, 1000);
    // Time 0 plus the time-out of 1000 gives the deadline checked below. The tag 7 has to come
    // back in the result.
    client.start({5, 0x6040, 0, upload, upload ? QByteArray() : QByteArray::fromHex("CDAB"), 7}, 0);
    QCOMPARE(texts(frames),
             QStringList {upload ? QStringLiteral("605#4040600000000000") : QStringLiteral("605#2B406000CDAB0000")});
    QVERIFY(client.busy());
    QCOMPARE(client.deadline(), std::optional<qint64>(1000));
    const std::optional<SdoClient::Result> result = client.handleFrame(answer);
    QVERIFY(result);
    QCOMPARE(result->ok, ok);
    QCOMPARE(result->data.toHex(), data.toHex());
    QCOMPARE(result->abortCode, abortCode);
    QCOMPARE(result->transfer.tag, 7);
    // The request is frame 0, so mid(1) leaves what the answer itself triggered: the abort after a
    // segmented answer, otherwise nothing.
    QCOMPARE(texts(frames.mid(1)), sent);
    QVERIFY(!client.busy());
    QVERIFY(!client.deadline());
    // The answer has ended the transfer: no time-out follows.
    QVERIFY(!client.poll(5000));
}

void tst_SdoClient::ignoresWhatIsNoAnswer_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    QTest::newRow("another node's answer") << frame(0x586, "4B40600034120000");
    QTest::newRow("another index") << frame(0x585, "4B41600034120000");
    QTest::newRow("another subindex") << frame(0x585, "4B40600134120000");
    QTest::newRow("a download answer to an upload") << frame(0x585, "6040600000000000");
    QTest::newRow("a request of another client") << frame(0x605, "4040600000000000");
    QTest::newRow("a frame of 7 bytes") << frame(0x585, "4B406000341200");
    QTest::newRow("an unknown command") << frame(0x585, "E040600000000000");
}

void tst_SdoClient::ignoresWhatIsNoAnswer()
{
    QFETCH(QCanBusFrame, frame);
    SdoClient client([](const QCanBusFrame &) {}, 1000);
    QVERIFY(!client.handleFrame(frame)); // idle
    client.start({5, 0x6040, 0, true, {}, 0}, 0);
    // Now a transfer is open, and the frame must neither end it nor fail it.
    QVERIFY(!client.handleFrame(frame));
    QVERIFY(client.busy());
}

void tst_SdoClient::timesOut()
{
    QList<QCanBusFrame> frames;
    SdoClient client([&frames](const QCanBusFrame &frame) { frames.append(frame); }, 2000);
    // Started at 500 with a time-out of 2000, the transfer is due at 2500: at 2499 poll() returns
    // nothing, at 2500 itself it ends the transfer.
    client.start({9, 0x1001, 0, true, {}, 3}, 500);
    QVERIFY(!client.poll(2499));
    const std::optional<SdoClient::Result> result = client.poll(2500);
    QVERIFY(result);
    QVERIFY(!result->ok);
    QCOMPARE(result->abortCode, CanFrameCodec::AbortTimeout);
    // The time-out also aborts on the bus; the code 0x05040000 stands low byte first as 00 00 04
    // 05.
    QCOMPARE(texts(frames),
             (QStringList {QStringLiteral("609#4001100000000000"), QStringLiteral("609#8001100000000405")}));
    // A late answer belongs to no transfer.
    QVERIFY(!client.handleFrame(frame(0x589, "4F01100001000000")));
}

QTEST_GUILESS_MAIN(tst_SdoClient)
#include "tst_SdoClient.moc"
