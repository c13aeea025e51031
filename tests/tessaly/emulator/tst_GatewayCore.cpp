#include "EmulatorFixture.h"
#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/GatewayCore.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace Tessaly;
using CanOpen::CanFrameCodec;
using CanOpen::SdoMessage;

namespace {

constexpr qint64 Ms = 1000;

// The core of the fixture's gateway on a fake clock, its frames collected; the
// test plays the other nodes by handing frames back.
struct Core
{
    std::unique_ptr<EmulatorFixture> fixture;
    qint64 now = 0;
    QList<QCanBusFrame> sent;
    std::unique_ptr<GatewayCore> core;
    // Answers each SDO request the gateway sends; nothing leaves it unanswered.
    std::function<std::optional<SdoMessage>(const SdoMessage &request)> node;
    QList<SdoMessage> requests;

    explicit Core(int deviceType, const QString &sdoRows = {})
        : fixture(std::make_unique<EmulatorFixture>(deviceType, sdoRows))
    {
        if (!fixture->image)
            return;
        core = std::make_unique<GatewayCore>(
            *fixture->image, fixture->claims, [this](const QCanBusFrame &frame) { sent.append(frame); },
            [this] { return now; });
    }

    // Moves the clock on, polling at every time the core asked for on the way.
    void advance(qint64 us)
    {
        const qint64 end = now + us;
        for (std::optional<qint64> due = core->nextDue(); due && *due <= end; due = core->nextDue()) {
            now = std::max(now, *due);
            core->poll();
        }
        now = end;
        core->poll();
    }

    // Lets the node answer the SDO requests sent so far, and those its answers
    // bring, up to a number of exchanges (the round robin never ends).
    void exchange(int count)
    {
        for (int done = 0; done < count;) {
            const qsizetype seen = sent.size();
            std::optional<SdoMessage> request;
            for (qsizetype i = seen - 1; i >= 0 && !request; --i) {
                if (const auto sdo = CanFrameCodec::readSdo(sent.at(i));
                    sdo && !sdo->fromServer && sdo->kind != SdoMessage::Kind::Abort)
                    request = sdo;
            }
            if (!request || !node)
                return;
            requests.append(*request);
            const std::optional<SdoMessage> answer = node(*request);
            if (!answer)
                return;
            core->handleFrame(CanFrameCodec::sdo(*answer));
            ++done;
            if (sent.size() == seen)
                return;
        }
    }

    QByteArray modbus(const char *hex) { return core->modbus().process(QByteArray::fromHex(hex)); }
    quint16 reg(int address) const { return core->registers().value(address); }

    QStringList framesOn(quint32 id) const
    {
        QStringList texts;
        for (const QCanBusFrame &frame : sent) {
            if (frame.frameId() == id)
                texts.append(CanFrameCodec::candumpText(frame));
        }
        return texts;
    }
};

// A node that holds one object per index, answering uploads and downloads of it.
struct ObjectStore
{
    QHash<quint16, QByteArray> objects;
    bool sizeIndicated = true;
    QList<SdoMessage> downloads;

    std::optional<SdoMessage> operator()(const SdoMessage &request)
    {
        SdoMessage answer {
            SdoMessage::Kind::UploadResponse, request.node, request.index, request.subindex, {}, 0, true};
        if (!objects.contains(request.index))
            return std::nullopt;
        if (request.kind == SdoMessage::Kind::DownloadRequest) {
            downloads.append(request);
            objects[request.index] = request.data;
            answer.kind = SdoMessage::Kind::DownloadResponse;
        } else {
            answer.data = objects.value(request.index);
        }
        return answer;
    }
};

// Node 5's 32-bit 0x6064 in two ReadWrite rows: 100 from bytes 4 and 3, 101 from
// bytes 2 and 1.
const QString ThirtyTwoBitRows = QStringLiteral(
    "<row conf=\"147\" IndexA=\"100\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x6064\" SubindexB=\"0\" nbyteB=\"4\" "
    "mnemonico=\"\"/>"
    "<row conf=\"81\" IndexA=\"101\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x6064\" SubindexB=\"0\" nbyteB=\"4\" "
    "mnemonico=\"\"/>");

} // namespace

// The gateway's protocol on a fake clock, without a bus: every case is exact in
// time and in frames.
class tst_GatewayCore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsTheNetwork_data();
    void startsTheNetwork();
    void producesSyncOnTime();
    void readsClientSdoRows_data();
    void readsClientSdoRows();
    void timesOutInTenthsOfAMillisecond();
    void writesClientSdoRows();
    void writesAThirtyTwoBitObject_data();
    void writesAThirtyTwoBitObject();
    void fillsReceivePdos_data();
    void fillsReceivePdos();
    void sendsTransmitPdosFromAddressStart();
    void sendsTransmitPdosAsMapped();
    void fillsEmergencyBytes_data();
    void fillsEmergencyBytes();
    void guardsNodes();
    void countsWhatItDoesNotTake_data();
    void countsWhatItDoesNotTake();
    void noticesItsOwnNodeId_data();
    void noticesItsOwnNodeId();
};

void tst_GatewayCore::startsTheNetwork_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::newRow("bank.bin") << 0;
    QTest::newRow("ESP32 banks") << 1;
}

void tst_GatewayCore::startsTheNetwork()
{
    QFETCH(int, deviceType);
    Core gateway(deviceType);
    QVERIFY(gateway.core);
    QVERIFY(gateway.sent.isEmpty());
    gateway.core->start();
    QCOMPARE(gateway.framesOn(0x701), QStringList {QStringLiteral("701#00")});
    QCOMPARE(gateway.framesOn(0x000), QStringList {QStringLiteral("000#0100")});
    // Only a non-zero value written to the start register starts the network again.
    QCOMPARE(gateway.modbus("0600140000").toHex(), QByteArray("0600140000"));
    QCOMPARE(gateway.framesOn(0x000).size(), 1);
    gateway.modbus("0600140001");
    QCOMPARE(gateway.framesOn(0x000).size(), 2);
}

void tst_GatewayCore::producesSyncOnTime()
{
    Core gateway(1);
    gateway.core->start();
    gateway.advance(49 * Ms);
    QCOMPARE(gateway.framesOn(0x080).size(), 0);
    gateway.advance(1 * Ms);
    QCOMPARE(gateway.framesOn(0x080), QStringList {QStringLiteral("080#")});
    gateway.advance(100 * Ms);
    QCOMPARE(gateway.framesOn(0x080).size(), 3);
}

void tst_GatewayCore::readsClientSdoRows_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("sizeIndicated");
    QTest::addColumn<int>("register100");
    QTest::addColumn<bool>("read");
    // Hi Byte k is byte k of the object in CANopen order.
    QTest::newRow("four bytes") << QByteArray::fromHex("01020304") << true << 0x0403 << true;
    QTest::newRow("without size indication") << QByteArray::fromHex("01020304") << false << 0x0403 << true;
    // A shorter answer is a failed read: the register keeps its value.
    QTest::newRow("one byte of four") << QByteArray::fromHex("01") << true << 0xBBAA << false;
    QTest::newRow("three bytes of four") << QByteArray::fromHex("010203") << true << 0xBBAA << false;
}

void tst_GatewayCore::readsClientSdoRows()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, sizeIndicated);
    QFETCH(int, register100);
    QFETCH(bool, read);
    Core gateway(1);
    gateway.core->registers().setValue(100, 0xBBAA);
    gateway.node = [&](const SdoMessage &request) -> std::optional<SdoMessage> {
        if (request.index != 0x6064)
            return std::nullopt;
        QCanBusFrame frame = CanFrameCodec::sdo({SdoMessage::Kind::UploadResponse, 5, 0x6064, 0, answer, 0, true});
        if (!sizeIndicated) {
            QByteArray payload = frame.payload();
            payload[0] = char(0x42);
            return CanFrameCodec::readSdo(QCanBusFrame(frame.frameId(), payload));
        }
        return CanFrameCodec::readSdo(frame);
    };
    gateway.core->start();
    gateway.exchange(1);
    QCOMPARE(gateway.reg(100), quint16(register100));
    QCOMPARE(gateway.core->counters().sdoRead, quint64(read ? 1 : 0));
    QCOMPARE(gateway.core->counters().sdoFailed, quint64(read ? 0 : 1));
}

void tst_GatewayCore::timesOutInTenthsOfAMillisecond()
{
    // 200 tenths of a millisecond: 20 ms, where 200 ms would be the other unit.
    Core gateway(1);
    gateway.core->start();
    QCOMPARE(gateway.framesOn(0x605).size(), 1);
    gateway.advance(19 * Ms + 900);
    QCOMPARE(gateway.core->counters().sdoFailed, quint64(0));
    gateway.advance(100);
    QCOMPARE(gateway.core->counters().sdoFailed, quint64(1));
    // The request is aborted on the bus, and the next row asked at once.
    QCOMPARE(gateway.framesOn(0x605),
             (QStringList {QStringLiteral("605#4064600000000000"), QStringLiteral("605#8064600000000405"),
                           QStringLiteral("605#4040600000000000")}));
    // Node 9, which never answers, fails at each time-out and its register stays.
    gateway.advance(20 * Ms);
    gateway.advance(20 * Ms);
    QCOMPARE(gateway.framesOn(0x609),
             (QStringList {QStringLiteral("609#4001100000000000"), QStringLiteral("609#8001100000000405")}));
    QCOMPARE(gateway.reg(104), quint16(0));
}

void tst_GatewayCore::writesClientSdoRows()
{
    Core gateway(1);
    ObjectStore node;
    node.objects = {{0x6064, QByteArray::fromHex("01020304")}, {0x6040, QByteArray::fromHex("3412")}};
    gateway.node = std::ref(node);
    gateway.core->start();
    gateway.exchange(2);
    QCOMPARE(gateway.reg(102), quint16(0x1234));

    // A write downloads NByte bytes, the selected ones from the register.
    QCOMPARE(gateway.modbus("060066ABCD").toHex(), QByteArray("060066abcd"));
    gateway.advance(20 * Ms); // node 9's time-out
    gateway.exchange(1);
    QCOMPARE(node.downloads.size(), 1);
    QCOMPARE(node.downloads.first().index, quint16(0x6040));
    QCOMPARE(node.downloads.first().data.toHex(), QByteArray("cdab"));
    QCOMPARE(gateway.reg(102), quint16(0xABCD));
    QCOMPARE(gateway.core->counters().sdoWritten, quint64(1));

    // An abort leaves the register as it was.
    gateway.node = [](const SdoMessage &request) -> std::optional<SdoMessage> {
        return SdoMessage {SdoMessage::Kind::Abort,           request.node, request.index, 0, {},
                           CanFrameCodec::AbortObjectMissing, true};
    };
    const quint64 failed = gateway.core->counters().sdoFailed;
    gateway.exchange(2);
    QVERIFY(gateway.core->counters().sdoFailed >= failed + 2);
    QCOMPARE(gateway.reg(100), quint16(0x0403));
    QCOMPARE(gateway.reg(102), quint16(0xABCD));
}

void tst_GatewayCore::writesAThirtyTwoBitObject_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("answerBetween");
    QTest::addColumn<QStringList>("downloads");
    // One request: one download of the combined value.
    QTest::newRow("function 16") << QStringList {QStringLiteral("10006400020411112222")} << false
                                 << QStringList {QStringLiteral("11112222")};
    // Two function 6 writes, as many PLCs write a 32-bit value: both words end on the node.
    QTest::newRow("two function 6, the first answered")
        << QStringList {QStringLiteral("0600641111"), QStringLiteral("0600652222")} << true
        << QStringList {QStringLiteral("11110b0a"), QStringLiteral("11112222")};
    QTest::newRow("two function 6 while a read is out")
        << QStringList {QStringLiteral("0600641111"), QStringLiteral("0600652222")} << false
        << QStringList {QStringLiteral("11112222")};
}

void tst_GatewayCore::writesAThirtyTwoBitObject()
{
    QFETCH(QStringList, requests);
    QFETCH(bool, answerBetween);
    QFETCH(QStringList, downloads);
    Core gateway(1, ThirtyTwoBitRows);
    QVERIFY(gateway.core);
    ObjectStore node;
    node.objects = {{0x6064, QByteArray::fromHex("0a0b0c0d")}};
    gateway.node = std::ref(node);
    gateway.core->start();
    gateway.exchange(2);
    QCOMPARE(gateway.reg(100), quint16(0x0d0c));
    QCOMPARE(gateway.reg(101), quint16(0x0b0a));
    // The next read is out when the master writes.
    for (const QString &request : std::as_const(requests)) {
        QVERIFY(ModbusRequestHandler::exceptionOf(gateway.modbus(request.toLatin1().constData())) == 0);
        if (answerBetween)
            gateway.exchange(1);
    }
    gateway.exchange(4);
    QStringList written;
    for (const SdoMessage &download : std::as_const(node.downloads)) {
        QCOMPARE(download.data.size(), 4);
        // Shown as the master's words: bytes 4 and 3, then 2 and 1.
        QByteArray words = download.data;
        std::reverse(words.begin(), words.end());
        written.append(QString::fromLatin1(words.toHex()));
    }
    QCOMPARE(written, downloads);
    QCOMPARE(node.objects.value(0x6064).toHex(), QByteArray("22221111"));
    QCOMPARE(gateway.reg(100), quint16(0x1111));
    QCOMPARE(gateway.reg(101), quint16(0x2222));
}

void tst_GatewayCore::fillsReceivePdos_data()
{
    startsTheNetwork_data();
}

void tst_GatewayCore::fillsReceivePdos()
{
    QFETCH(int, deviceType);
    Core gateway(deviceType);
    gateway.core->start();
    gateway.core->handleFrame(QCanBusFrame(0x185, QByteArray::fromHex("0102030405060708")));
    QCOMPARE(gateway.reg(300), quint16(0x0102));
    QCOMPARE(gateway.reg(301), quint16(0x0304));
    // A frame shorter than the PDO is counted and changes nothing.
    gateway.core->handleFrame(QCanBusFrame(0x185, QByteArray::fromHex("AABBCCDDEEFF00")));
    QCOMPARE(gateway.core->counters().framesIgnored, quint64(1));
    QCOMPARE(gateway.reg(300), quint16(0x0102));

    // Only the ESP32 device watches the PDO's time-out (300 ms); the registers keep their values.
    gateway.advance(300 * Ms);
    QCOMPARE(gateway.core->stalePdos(), 0);
    gateway.advance(1 * Ms);
    QCOMPARE(gateway.core->stalePdos(), deviceType == 1 ? 1 : 0);
    QCOMPARE(gateway.reg(301), quint16(0x0304));
    gateway.core->handleFrame(QCanBusFrame(0x185, QByteArray::fromHex("1112131415161718")));
    QCOMPARE(gateway.core->stalePdos(), 0);
}

void tst_GatewayCore::sendsTransmitPdosFromAddressStart()
{
    Core gateway(0);
    gateway.core->start();
    // Low half, then high half of each register from Address Start.
    gateway.modbus("1000C800020411223344");
    QCOMPARE(gateway.framesOn(0x205), QStringList {QStringLiteral("205#221144")});
    gateway.modbus("0600D2BEEF");
    QCOMPARE(gateway.framesOn(0x206), QStringList {QStringLiteral("206#EFBE")});
    // The packed image has no timers: nothing more is sent.
    gateway.advance(1000 * Ms);
    QCOMPARE(gateway.framesOn(0x206).size(), 1);
}

void tst_GatewayCore::sendsTransmitPdosAsMapped()
{
    Core gateway(1);
    gateway.core->start();
    // 0x205 goes on change; the same value again changes nothing.
    gateway.modbus("0601901122");
    QCOMPARE(gateway.framesOn(0x205), QStringList {QStringLiteral("205#112200")});
    gateway.modbus("0601901122");
    QCOMPARE(gateway.framesOn(0x205).size(), 1);
    // Register 401 goes out on every write, changed or not.
    gateway.modbus("0601910033");
    gateway.modbus("0601910033");
    QCOMPARE(gateway.framesOn(0x205).mid(1),
             (QStringList {QStringLiteral("205#112233"), QStringLiteral("205#112233")}));
    // 0x206 goes every 100 ms with what its registers hold.
    gateway.modbus("06019ACAFE");
    QCOMPARE(gateway.framesOn(0x206).size(), 0);
    gateway.advance(100 * Ms);
    QCOMPARE(gateway.framesOn(0x206), QStringList {QStringLiteral("206#CAFE")});
}

void tst_GatewayCore::fillsEmergencyBytes_data()
{
    startsTheNetwork_data();
}

void tst_GatewayCore::fillsEmergencyBytes()
{
    QFETCH(int, deviceType);
    Core gateway(deviceType);
    gateway.core->start();
    // Another error code of the node is not listed: nothing changes.
    gateway.core->handleFrame(CanFrameCodec::emergency({5, 0x5000, 0x01, QByteArray::fromHex("0102030405")}));
    QCOMPARE(gateway.core->counters().framesUnknown, quint64(1));
    QCOMPARE(gateway.reg(500), quint16(0));
    gateway.core->handleFrame(CanFrameCodec::emergency({5, 0x2310, 0x03, QByteArray::fromHex("0A0B0C0D0E")}));
    QCOMPARE(gateway.reg(500), quint16(0x0A0B));
    QCOMPARE(gateway.reg(501), quint16(0x000E));
}

void tst_GatewayCore::guardsNodes()
{
    Core gateway(1);
    gateway.core->start();
    QCOMPARE(gateway.core->guardedNodes().size(), 1);
    QVERIFY(!gateway.core->guardedNodes().first().alive);
    // Every 50 ms a request with the length of the answer it asks for.
    gateway.advance(50 * Ms);
    QCOMPARE(gateway.framesOn(0x705), QStringList {QStringLiteral("705#R1")});
    QCOMPARE(gateway.sent.last().payload().size(), 1);
    gateway.core->handleFrame(CanFrameCodec::guardAnswer(5, CanOpen::NodeState::Operational, false));
    QCOMPARE(gateway.reg(12), quint16(1));
    QCOMPARE(gateway.reg(13), quint16(0));
    QCOMPARE(gateway.core->nodesAlive(), 1);
    // Guard time x life time factor (200 ms) after the answer the node still counts;
    // a boot-up message is no answer.
    gateway.advance(200 * Ms);
    QCOMPARE(gateway.reg(12), quint16(1));
    gateway.core->handleFrame(CanFrameCodec::bootUp(5));
    // Past it without an answer the node is lost.
    gateway.advance(50 * Ms);
    QCOMPARE(gateway.reg(12), quint16(0));
    QCOMPARE(gateway.core->nodesAlive(), 0);
    QCOMPARE(gateway.framesOn(0x705).size(), 6);
}

void tst_GatewayCore::countsWhatItDoesNotTake_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    QTest::addColumn<int>("unknown");
    QTest::addColumn<int>("ignored");
    QTest::newRow("unknown COB-ID") << QCanBusFrame(0x123, QByteArray::fromHex("01")) << 1 << 0;
    QTest::newRow("emergency of a wrong length") << QCanBusFrame(0x085, QByteArray::fromHex("0102")) << 0 << 1;
    QTest::newRow("node state of a wrong length") << QCanBusFrame(0x705, QByteArray::fromHex("0505")) << 0 << 1;
    QCanBusFrame extended(0x185, QByteArray::fromHex("0102030405060708"));
    extended.setExtendedFrameFormat(true);
    QTest::newRow("extended frame") << extended << 1 << 0;
    QCanBusFrame remote(QCanBusFrame::RemoteRequestFrame);
    remote.setFrameId(0x185);
    QTest::newRow("remote request") << remote << 1 << 0;
    QTest::newRow("SDO answer nobody asked for")
        << CanFrameCodec::sdo({SdoMessage::Kind::UploadResponse, 7, 0x1000, 0, QByteArray(4, '\0'), 0, true}) << 1 << 0;
}

void tst_GatewayCore::countsWhatItDoesNotTake()
{
    QFETCH(QCanBusFrame, frame);
    QFETCH(int, unknown);
    QFETCH(int, ignored);
    Core gateway(1);
    gateway.core->start();
    gateway.core->handleFrame(frame);
    QCOMPARE(gateway.core->counters().framesIn, quint64(1));
    QCOMPARE(gateway.core->counters().framesUnknown, quint64(unknown));
    QCOMPARE(gateway.core->counters().framesIgnored, quint64(ignored));
}

void tst_GatewayCore::noticesItsOwnNodeId_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    QTest::addColumn<bool>("duplicate");
    // The gateway is node 1.
    QTest::newRow("boot-up of node 1") << CanFrameCodec::bootUp(1) << true;
    QTest::newRow("state of node 1") << CanFrameCodec::guardAnswer(1, CanOpen::NodeState::Operational, false) << true;
    QTest::newRow("SDO answer of node 1")
        << CanFrameCodec::sdo({SdoMessage::Kind::UploadResponse, 1, 0x1000, 0, QByteArray(4, '\0'), 0, true}) << true;
    QTest::newRow("boot-up of node 5") << CanFrameCodec::bootUp(5) << false;
    QTest::newRow("SDO request to node 1")
        << CanFrameCodec::sdo({SdoMessage::Kind::UploadRequest, 1, 0x1000, 0, {}, 0, false}) << false;
}

void tst_GatewayCore::noticesItsOwnNodeId()
{
    QFETCH(QCanBusFrame, frame);
    QFETCH(bool, duplicate);
    Core gateway(1);
    gateway.core->start();
    gateway.core->handleFrame(frame);
    QCOMPARE(gateway.core->duplicateNodeId(), duplicate);
}

QTEST_GUILESS_MAIN(tst_GatewayCore)
#include "tst_GatewayCore.moc"
