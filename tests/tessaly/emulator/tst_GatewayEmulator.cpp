#include "BusPeer.h"
#include "EmulatorFixture.h"
#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/GatewayEmulator.h"
#include "tessaly/emulator/ModbusTcpTransport.h"

#include <QModbusReply>
#include <QModbusTcpClient>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>

using namespace Tessaly;
using CanOpen::CanFrameCodec;

namespace {

// Ports of this test's own, on the loopback interface only.
int modbusPort()
{
    static const int port = freeLoopbackPort();
    return port;
}

QString canInterface()
{
    static const QString url = freeVirtualBusUrl();
    return url;
}

struct Answer
{
    bool answered = false;
    int exception = 0; // 0 for a normal answer
    QByteArray data;
};

} // namespace

// Runs the emulator of the fixture's configuration against a peer on the same
// virtual CAN bus, which plays the other nodes, and a Modbus TCP client: the
// shell's wiring end to end. The protocol's cases are tst_GatewayCore's.
class tst_GatewayEmulator final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startsTheNetwork_data();
    void startsTheNetwork();
    void readsAndWritesClientSdoRows_data();
    void readsAndWritesClientSdoRows();
    void tellsChangesFramesAndWrites();
    void survivesBadMastersAndFloods();

private:
    bool start(int deviceType);
    Answer request(QModbusPdu::FunctionCode function, const QByteArray &data);
    int readRegister(int address);
    bool writeRegisters(int first, const QList<quint16> &values);
    QStringList framesOn(quint32 id) const { return m_peer->framesOn(id); }
    void send(const QCanBusFrame &frame) { QVERIFY(m_peer->send(frame)); }

    std::unique_ptr<EmulatorFixture> m_fixture;
    std::unique_ptr<BusPeer> m_peer;
    std::unique_ptr<GatewayEmulator> m_emulator;
    std::unique_ptr<QModbusTcpClient> m_client;
};

void tst_GatewayEmulator::init()
{
    m_peer = std::make_unique<BusPeer>(canInterface());
}

void tst_GatewayEmulator::cleanup()
{
    m_client.reset();
    m_emulator.reset();
    m_peer.reset();
    m_fixture.reset();
}

bool tst_GatewayEmulator::start(int deviceType)
{
    m_fixture = std::make_unique<EmulatorFixture>(deviceType);
    if (!m_fixture->image) {
        qWarning() << m_fixture->messages;
        return false;
    }
    // The peer comes first, so that it hears the gateway's first frames.
    if (!m_peer->join())
        return false;

    GatewayEmulator::Options options;
    options.canInterface = canInterface();
    options.tcpPort = modbusPort();
    m_emulator = std::make_unique<GatewayEmulator>(*m_fixture->image, m_fixture->claims, options);
    QSignalSpy started(m_emulator.get(), &GatewayEmulator::started);
    QString error;
    if (!m_emulator->open(&error)) {
        qWarning() << error;
        return false;
    }
    if (!started.wait(5000))
        return false;

    m_client = std::make_unique<QModbusTcpClient>();
    m_client->setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
    m_client->setConnectionParameter(QModbusDevice::NetworkPortParameter, modbusPort());
    m_client->setTimeout(2000);
    m_client->setNumberOfRetries(0);
    return m_client->connectDevice()
        && QTest::qWaitFor([this] { return m_client->state() == QModbusDevice::ConnectedState; }, 5000);
}

Answer tst_GatewayEmulator::request(QModbusPdu::FunctionCode function, const QByteArray &data)
{
    std::unique_ptr<QModbusReply> reply(m_client->sendRawRequest(QModbusRequest(function, data), 1));
    Answer answer;
    if (!reply || !QTest::qWaitFor([&reply] { return reply->isFinished(); }, 5000))
        return answer;
    answer.answered = reply->error() == QModbusDevice::NoError || reply->error() == QModbusDevice::ProtocolError;
    // The answer's data is the exception code. (QModbusPdu::isException() of what
    // the client library decoded loads an enumeration out of its range.)
    answer.data = reply->rawResult().data();
    answer.exception
        = reply->error() == QModbusDevice::ProtocolError && !answer.data.isEmpty() ? quint8(answer.data.at(0)) : 0;
    return answer;
}

int tst_GatewayEmulator::readRegister(int address)
{
    const Answer answer = request(QModbusPdu::ReadHoldingRegisters,
                                  QByteArray::fromHex(QByteArray::number(address, 16).rightJustified(4, '0') + "0001"));
    if (!answer.answered || answer.exception != 0 || answer.data.size() != 3)
        return -1;
    return quint8(answer.data.at(1)) << 8 | quint8(answer.data.at(2));
}

bool tst_GatewayEmulator::writeRegisters(int first, const QList<quint16> &values)
{
    QByteArray data;
    const auto word = [&data](int value) {
        data.append(char(value >> 8));
        data.append(char(value & 0xFF));
    };
    word(first);
    word(int(values.size()));
    data.append(char(2 * values.size()));
    for (quint16 value : values)
        word(value);
    const Answer answer = request(QModbusPdu::WriteMultipleRegisters, data);
    return answer.answered && answer.exception == 0;
}

void tst_GatewayEmulator::startsTheNetwork_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::newRow("bank.bin") << 0;
    QTest::newRow("ESP32 banks") << 1;
}

void tst_GatewayEmulator::startsTheNetwork()
{
    QFETCH(int, deviceType);
    QVERIFY(start(deviceType));
    QTRY_COMPARE(framesOn(0x701), QStringList {QStringLiteral("701#00")});
    QTRY_COMPARE(framesOn(0x000), QStringList {QStringLiteral("000#0100")});
    // A master's write to the start register starts it again.
    QVERIFY(writeRegisters(20, {1}));
    QTRY_COMPARE(framesOn(0x000).size(), 2);
}

void tst_GatewayEmulator::readsAndWritesClientSdoRows_data()
{
    startsTheNetwork_data();
}

void tst_GatewayEmulator::readsAndWritesClientSdoRows()
{
    QFETCH(int, deviceType);
    QByteArray position = QByteArray::fromHex("01020304");
    QByteArray controlWord = QByteArray::fromHex("3412");
    bool abortPosition = false;
    QList<CanOpen::SdoMessage> downloads;
    m_peer->responder = [&](const QCanBusFrame &frame) {
        const std::optional<CanOpen::SdoMessage> sdo = CanFrameCodec::readSdo(frame);
        if (!sdo || sdo->fromServer || sdo->node != 5)
            return;
        CanOpen::SdoMessage answer {CanOpen::SdoMessage::Kind::UploadResponse, 5, sdo->index, 0, {}, 0, true};
        if (sdo->kind == CanOpen::SdoMessage::Kind::DownloadRequest) {
            downloads.append(*sdo);
            controlWord = sdo->data;
            answer.kind = CanOpen::SdoMessage::Kind::DownloadResponse;
        } else if (sdo->index == 0x6064 && abortPosition) {
            answer.kind = CanOpen::SdoMessage::Kind::Abort;
            answer.abortCode = CanFrameCodec::AbortObjectMissing;
        } else {
            answer.data = sdo->index == 0x6064 ? position : controlWord;
        }
        send(CanFrameCodec::sdo(answer));
    };
    QVERIFY(start(deviceType));
    // Hi Byte k is byte k of the object in CANopen order.
    QTRY_COMPARE(readRegister(100), 0x0403);
    QTRY_COMPARE(readRegister(102), 0x1234);
    // Node 9 never answers: its row fails at each time-out and its register stays.
    QTRY_VERIFY(m_emulator->counters().sdoFailed >= 1);
    QCOMPARE(readRegister(104), 0);
    // The request of a row that timed out is aborted on the bus.
    QTRY_VERIFY(framesOn(0x609).contains(QStringLiteral("609#8001100000000405")));

    // A write downloads the object: the selected bytes from the register.
    QVERIFY(writeRegisters(102, {0xABCD}));
    QTRY_COMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first().index, quint16(0x6040));
    QCOMPARE(downloads.first().data, QByteArray::fromHex("CDAB"));
    QCOMPARE(readRegister(102), 0xABCD);

    // An abort leaves the register as it was.
    const quint64 failed = m_emulator->counters().sdoFailed;
    position = QByteArray::fromHex("FFFFFFFF");
    abortPosition = true;
    QTRY_VERIFY(m_emulator->counters().sdoFailed > failed + 1);
    QCOMPARE(readRegister(100), 0x0403);
    m_peer->responder = nullptr;
}

// What a window over the engine watches: the registers that change, every frame
// with its direction, the guarded nodes, and a write as a master makes it.
void tst_GatewayEmulator::tellsChangesFramesAndWrites()
{
    QVERIFY(start(1));
    QSignalSpy changed(m_emulator.get(), &GatewayEmulator::registerChanged);
    QSignalSpy seen(m_emulator.get(), &GatewayEmulator::frameSeen);
    const auto changedAddresses = [&changed] {
        QSet<int> addresses;
        for (const QList<QVariant> &arguments : std::as_const(changed))
            addresses.insert(arguments.at(0).toInt());
        return addresses;
    };
    const auto seenFrames = [&seen](bool sent) {
        QStringList frames;
        for (const QList<QVariant> &arguments : std::as_const(seen)) {
            if (arguments.at(1).toBool() == sent)
                frames.append(CanFrameCodec::candumpText(arguments.at(0).value<QCanBusFrame>()));
        }
        return frames;
    };
    QCOMPARE(m_emulator->guardedNodes().size(), 1);
    QCOMPARE(m_emulator->guardedNodes().first().node, quint8(5));
    QVERIFY(!m_emulator->guardedNodes().first().alive);

    send(QCanBusFrame(0x185, QByteArray::fromHex("0102030400000000")));
    QTRY_COMPARE(changedAddresses(), (QSet<int> {300, 301}));
    QVERIFY(seenFrames(false).contains(QStringLiteral("185#0102030400000000")));
    // The same values again are no change; a register that keeps its value is not told.
    changed.clear();
    send(QCanBusFrame(0x185, QByteArray::fromHex("0102AAAA00000000")));
    QTRY_COMPARE(changedAddresses(), QSet<int> {301});

    // A write of a register the master may only read is answered as the master's would be.
    QCOMPARE(m_emulator->writeRegister(100, 1), 2);
    QCOMPARE(m_emulator->registers().value(100), quint16(0));
    // One the master may write sends what the master's write would send.
    changed.clear();
    QCOMPARE(m_emulator->writeRegister(401, 0x33), 0);
    QCOMPARE(changedAddresses(), QSet<int> {401});
    QTRY_VERIFY(seenFrames(true).contains(QStringLiteral("205#000033")));
    QTRY_VERIFY(framesOn(0x205).contains(QStringLiteral("205#000033")));
    QCOMPARE(m_emulator->counters().requests, quint64(2));
}

void tst_GatewayEmulator::survivesBadMastersAndFloods()
{
    QVERIFY(start(1));
    // Garbage, half a request and a master that leaves mid-request.
    QTcpSocket garbage;
    garbage.connectToHost(QStringLiteral("127.0.0.1"), modbusPort());
    QVERIFY(garbage.waitForConnected(2000));
    garbage.write(QByteArray(300, '\xFF'));
    // What is no Modbus closes its connection.
    QTRY_COMPARE(garbage.state(), QAbstractSocket::UnconnectedState);
    QTcpSocket half;
    half.connectToHost(QStringLiteral("127.0.0.1"), modbusPort());
    QVERIFY(half.waitForConnected(2000));
    half.write(QByteArray::fromHex("0001000000060103"));
    QVERIFY(half.waitForBytesWritten(2000));
    half.abort();
    // As many masters as the device takes, besides the test's client.
    std::vector<std::unique_ptr<QTcpSocket>> masters;
    for (int i = 0; i < ModbusTcpTransport::MaxConnections - 1; ++i) {
        masters.push_back(std::make_unique<QTcpSocket>());
        masters.back()->connectToHost(QStringLiteral("127.0.0.1"), modbusPort());
    }
    // One closed while the gateway still counted the master that left tries again.
    const auto allConnected = [&masters] {
        bool all = true;
        for (const auto &master : masters) {
            if (master->state() == QAbstractSocket::UnconnectedState)
                master->connectToHost(QStringLiteral("127.0.0.1"), modbusPort());
            all = all && master->state() == QAbstractSocket::ConnectedState;
        }
        return all;
    };
    QTRY_VERIFY(allConnected());
    for (const auto &master : masters)
        master->write(QByteArray::fromHex("000100000006010300640001"));
    QTRY_VERIFY(std::all_of(masters.cbegin(), masters.cend(),
                            [](const auto &socket) { return socket->bytesAvailable() >= 11; }));
    QCOMPARE(masters.front()->readAll(), QByteArray::fromHex("00010000000501030200") + QByteArray::fromHex("00"));

    // Frames of unknown COB-IDs and of wrong lengths are counted.
    for (int i = 0; i < 10000; ++i)
        send(QCanBusFrame(0x123, QByteArray::fromHex("01")));
    send(QCanBusFrame(0x085, QByteArray::fromHex("0102")));
    QTRY_VERIFY_WITH_TIMEOUT(m_emulator->counters().framesUnknown >= 10000, 20000);
    QTRY_COMPARE(m_emulator->counters().framesIgnored, quint64(1));
    // And the gateway still serves.
    QCOMPARE(readRegister(100), 0);
}

QTEST_GUILESS_MAIN(tst_GatewayEmulator)
#include "tst_GatewayEmulator.moc"
