#include "canopen/CanFrameCodec.h"

#include <QTest>

using namespace CanOpen;
using Kind = SdoMessage::Kind;

Q_DECLARE_METATYPE(SdoMessage)

class tst_CanFrameCodec final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtFrames_data();
    void builtFrames();
    void sdoRoundTrip_data();
    void sdoRoundTrip();
    void readsReceivedSdo_data();
    void readsReceivedSdo();
    void rejectsMalformedFrames_data();
    void rejectsMalformedFrames();
    void readsServiceFrames();
};

// Each built frame in the candump form, which shows its COB-ID, type and bytes.
void tst_CanFrameCodec::builtFrames_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    QTest::addColumn<QString>("expected");
    QTest::newRow("NMT start all") << CanFrameCodec::nmt(NmtCommand::StartRemoteNode, 0) << "000#0100";
    QTest::newRow("NMT reset node 5") << CanFrameCodec::nmt(NmtCommand::ResetNode, 5) << "000#8105";
    QTest::newRow("SYNC") << CanFrameCodec::sync() << "080#";
    QTest::newRow("boot-up") << CanFrameCodec::bootUp(1) << "701#00";
    QTest::newRow("guard request") << CanFrameCodec::guardRequest(5) << "705#R1";
    QCanBusFrame remote(QCanBusFrame::RemoteRequestFrame);
    remote.setFrameId(0x185);
    QTest::newRow("remote request of length 0") << remote << "185#R";
    QTest::newRow("guard answer, toggle clear")
        << CanFrameCodec::guardAnswer(5, NodeState::Operational, false) << "705#05";
    QTest::newRow("guard answer, toggle set")
        << CanFrameCodec::guardAnswer(127, NodeState::PreOperational, true) << "77F#FF";
    QTest::newRow("EMCY") << CanFrameCodec::emergency({6, 0x2310, 0x03, QByteArray::fromHex("0102030405")})
                          << "086#1023030102030405";
    QTest::newRow("upload request") << CanFrameCodec::sdo({Kind::UploadRequest, 5, 0x6064, 2, {}, 0, false})
                                    << "605#4064600200000000";
    QTest::newRow("upload response, 1 byte")
        << CanFrameCodec::sdo({Kind::UploadResponse, 5, 0x1001, 0, QByteArray::fromHex("AA"), 0, true})
        << "585#4F011000AA000000";
    QTest::newRow("upload response, 2 bytes")
        << CanFrameCodec::sdo({Kind::UploadResponse, 5, 0x6040, 0, QByteArray::fromHex("3412"), 0, true})
        << "585#4B40600034120000";
    QTest::newRow("upload response, 4 bytes")
        << CanFrameCodec::sdo({Kind::UploadResponse, 5, 0x6064, 0, QByteArray::fromHex("01020304"), 0, true})
        << "585#4364600001020304";
    QTest::newRow("download request, 2 bytes")
        << CanFrameCodec::sdo({Kind::DownloadRequest, 9, 0x2000, 1, QByteArray::fromHex("D204"), 0, false})
        << "609#2B002001D2040000";
    QTest::newRow("download request, 3 bytes")
        << CanFrameCodec::sdo({Kind::DownloadRequest, 9, 0x2000, 1, QByteArray::fromHex("010203"), 0, false})
        << "609#2700200101020300";
    QTest::newRow("download response") << CanFrameCodec::sdo({Kind::DownloadResponse, 9, 0x2000, 1, {}, 0, true})
                                       << "589#6000200100000000";
    QTest::newRow("abort by the client") << CanFrameCodec::sdo(
        {Kind::Abort, 5, 0x6064, 0, {}, CanFrameCodec::AbortTimeout, false})
                                         << "605#8064600000000405";
    QTest::newRow("abort by the server") << CanFrameCodec::sdo(
        {Kind::Abort, 5, 0x6064, 0, {}, CanFrameCodec::AbortObjectMissing, true})
                                         << "585#8064600000000206";
}

void tst_CanFrameCodec::builtFrames()
{
    QFETCH(QCanBusFrame, frame);
    QFETCH(QString, expected);
    QVERIFY(frame.isValid());
    QCOMPARE(CanFrameCodec::candumpText(frame), expected);
}

void tst_CanFrameCodec::sdoRoundTrip_data()
{
    QTest::addColumn<SdoMessage>("message");
    QTest::newRow("upload request") << SdoMessage {Kind::UploadRequest, 1, 0x1000, 0, {}, 0, false};
    QTest::newRow("upload response") << SdoMessage {Kind::UploadResponse, 127, 0xFFFF, 255, "\x01\x02\x03", 0, true};
    QTest::newRow("download request") << SdoMessage {Kind::DownloadRequest, 64, 0x6040, 0, "\x0F", 0, false};
    QTest::newRow("download response") << SdoMessage {Kind::DownloadResponse, 64, 0x6040, 0, {}, 0, true};
    QTest::newRow("abort") << SdoMessage {Kind::Abort, 3, 0x2000, 7, {}, 0x08000020, true};
}

void tst_CanFrameCodec::sdoRoundTrip()
{
    QFETCH(SdoMessage, message);
    const std::optional<SdoMessage> read = CanFrameCodec::readSdo(CanFrameCodec::sdo(message));
    QVERIFY(read);
    QCOMPARE(*read, message);
}

// What other devices send: sizes not indicated, a segmented answer.
void tst_CanFrameCodec::readsReceivedSdo_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("expedited, size not indicated") << 0x585u << QByteArray::fromHex("4200200111223344")
                                                   << int(Kind::UploadResponse) << QByteArray::fromHex("11223344");
    QTest::newRow("segmented upload response")
        << 0x585u << QByteArray::fromHex("4100200108000000") << int(Kind::SegmentedUploadResponse) << QByteArray();
}

void tst_CanFrameCodec::readsReceivedSdo()
{
    QFETCH(quint32, id);
    QFETCH(QByteArray, payload);
    QFETCH(int, kind);
    QFETCH(QByteArray, data);
    const std::optional<SdoMessage> read = CanFrameCodec::readSdo(QCanBusFrame(id, payload));
    QVERIFY(read);
    QCOMPARE(int(read->kind), kind);
    QCOMPARE(read->data, data);
    QCOMPARE(read->index, quint16(0x2000));
    QCOMPARE(read->subindex, quint8(1));
}

void tst_CanFrameCodec::rejectsMalformedFrames_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    QTest::newRow("SDO of 7 bytes") << QCanBusFrame(0x605, QByteArray::fromHex("40646000000000"));
    QTest::newRow("SDO of 9 bytes") << QCanBusFrame(0x605, QByteArray::fromHex("404060000000000000"));
    QTest::newRow("SDO with an unknown command") << QCanBusFrame(0x605, QByteArray::fromHex("E064600000000000"));
    QTest::newRow("SDO to node 0") << QCanBusFrame(0x600, QByteArray::fromHex("4064600000000000"));
    QTest::newRow("segmented download") << QCanBusFrame(0x605, QByteArray::fromHex("2164600004000000"));
    QCanBusFrame extended(0x605, QByteArray::fromHex("4064600000000000"));
    extended.setExtendedFrameFormat(true);
    QTest::newRow("SDO with an extended identifier") << extended;
    QTest::newRow("EMCY of 7 bytes") << QCanBusFrame(0x085, QByteArray::fromHex("10230301020304"));
    QTest::newRow("NMT of 3 bytes") << QCanBusFrame(0x000, QByteArray::fromHex("010000"));
    QTest::newRow("NMT with an unknown command") << QCanBusFrame(0x000, QByteArray::fromHex("0300"));
    QTest::newRow("node state of 2 bytes") << QCanBusFrame(0x705, QByteArray::fromHex("0500"));
    QTest::newRow("node state unknown") << QCanBusFrame(0x705, QByteArray::fromHex("06"));
}

void tst_CanFrameCodec::rejectsMalformedFrames()
{
    QFETCH(QCanBusFrame, frame);
    QVERIFY(!CanFrameCodec::readSdo(frame));
    QVERIFY(!CanFrameCodec::readEmergency(frame));
    QVERIFY(!CanFrameCodec::readNmt(frame));
    QVERIFY(!CanFrameCodec::readNodeState(frame));
    QVERIFY(!CanFrameCodec::readGuardRequest(frame));
}

void tst_CanFrameCodec::readsServiceFrames()
{
    const std::optional<EmergencyMessage> emergency
        = CanFrameCodec::readEmergency(CanFrameCodec::emergency({6, 0x5000, 0x01, QByteArray::fromHex("0A0B0C0D0E")}));
    QVERIFY(emergency);
    QCOMPARE(emergency->node, quint8(6));
    QCOMPARE(emergency->errorCode, quint16(0x5000));
    QCOMPARE(emergency->errorRegister, quint8(0x01));
    QCOMPARE(emergency->manufacturer, QByteArray::fromHex("0A0B0C0D0E"));

    const std::optional<NmtMessage> nmt = CanFrameCodec::readNmt(CanFrameCodec::nmt(NmtCommand::StopRemoteNode, 9));
    QVERIFY(nmt);
    QCOMPARE(nmt->command, NmtCommand::StopRemoteNode);
    QCOMPARE(nmt->node, quint8(9));

    // The toggle bit alternates; the state is the rest of the byte.
    const std::optional<NodeStateMessage> answer
        = CanFrameCodec::readNodeState(CanFrameCodec::guardAnswer(5, NodeState::Stopped, true));
    QVERIFY(answer);
    QCOMPARE(answer->node, quint8(5));
    QCOMPARE(answer->state, NodeState::Stopped);
    QVERIFY(answer->toggle);
    const std::optional<NodeStateMessage> bootUp = CanFrameCodec::readNodeState(CanFrameCodec::bootUp(7));
    QVERIFY(bootUp);
    QCOMPARE(bootUp->state, NodeState::BootUp);

    QCOMPARE(CanFrameCodec::readGuardRequest(CanFrameCodec::guardRequest(33)), std::optional<quint8>(33));
    // A data frame on the same COB-ID is an answer, not a request.
    QVERIFY(!CanFrameCodec::readGuardRequest(CanFrameCodec::bootUp(33)));
    QVERIFY(CanFrameCodec::isSync(CanFrameCodec::sync()));
}

QTEST_GUILESS_MAIN(tst_CanFrameCodec)
#include "tst_CanFrameCodec.moc"
