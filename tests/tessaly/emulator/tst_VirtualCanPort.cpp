/*
 * Checks the virtual CAN bus, which carries frames as text lines over loopback TCP, from the
 * parsing of interface names up to live traffic. The live tests take a URL of their own, let the
 * first peer host the bus and later ones join it, then send frames and compare what the others
 * collected. Raw sockets stand in for a client or host that breaks the line format, and signal
 * spies watch for failures. Because delivery runs through the event loop, arrival is awaited first
 * and absence is checked only afterwards.
 */
#include "BusPeer.h"
#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/CanPort.h"
#include "tessaly/emulator/VirtualCanHub.h"
#include "tessaly/emulator/VirtualCanPort.h"

#include <QCanBus>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Tessaly;
using CanOpen::CanFrameCodec;

// Our client and host of the virtual bus, with each other, with Qt's own client
// (as canbusutil uses it) and with a peer that sends anything.
class tst_VirtualCanPort final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parsesInterfaces_data();
    void parsesInterfaces();
    void hostsAndShares();
    void sharesTheBusWithQtsClient();
    void dropsMalformedLines();
    void tellsAFailedJoinAndALostBus();
    void refusesWhatNoPluginHas();
};

void tst_VirtualCanPort::initTestCase()
{
    // The trailing wildcard switches off every logging category whose name starts with qt.canbus,
    // so that errors provoked on purpose don't fill the test output.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus*=false"));
}

void tst_VirtualCanPort::parsesInterfaces_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("address"); // "host port channel", or the error's start
    QTest::newRow("can0") << QStringLiteral("can0") << QStringLiteral("127.0.0.1 35468 0");
    QTest::newRow("can1") << QStringLiteral("can1") << QStringLiteral("127.0.0.1 35468 1");
    QTest::newRow("URL") << QStringLiteral("tcp://127.0.0.1:35470/can0") << QStringLiteral("127.0.0.1 35470 0");
    // Without a port the URL falls back to the same 35468 that the short names use.
    QTest::newRow("URL without port") << QStringLiteral("tcp://127.0.0.1/can1") << QStringLiteral("127.0.0.1 35468 1");
    QTest::newRow("can9") << QStringLiteral("can9") << QStringLiteral("the virtual bus has no interface can9");
    // 99999 doesn't fit 16 bits. Cut down silently it would become 99999 - 65536 = 34463, a valid
    // but wrong port, so the range has to be checked before narrowing.
    QTest::newRow("port above 65535") << QStringLiteral("tcp://127.0.0.1:99999/can0")
                                      << QStringLiteral("99999 is no TCP port");
    QTest::newRow("port 0") << QStringLiteral("tcp://127.0.0.1:0/can0") << QStringLiteral("0 is no TCP port");
    QTest::newRow("port not a number") << QStringLiteral("tcp://127.0.0.1:abc/can0")
                                       << QStringLiteral("abc is no TCP port");
    // The message quotes the port text, which is empty here, hence the expected leading blank. A
    // colon with nothing after it is an error, unlike a URL that has no colon at all.
    QTest::newRow("empty port") << QStringLiteral("tcp://127.0.0.1:/can0") << QStringLiteral(" is no TCP port");
    QTest::newRow("a name, not an address")
        << QStringLiteral("tcp://localhost:35468/can0") << QStringLiteral("localhost is no IP address");
    QTest::newRow("another scheme") << QStringLiteral("udp://127.0.0.1:35468/can0")
                                    << QStringLiteral("udp://127.0.0.1:35468/can0 is no virtual bus URL");
}

// One column serves both outcomes: a parsed address is rebuilt as text and compared whole, an
// error only by its start. A wrong outcome still fails, since an address for can9 could never
// equal the expected error text.
void tst_VirtualCanPort::parsesInterfaces()
{
    QFETCH(QString, interface);
    QFETCH(QString, address);
    QString error;
    const std::optional<VirtualCanPort::Address> parsed = VirtualCanPort::parse(interface, &error);
    if (parsed)
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(parsed->host.toString()).arg(parsed->port).arg(parsed->channel),
                 address);
    else
        QVERIFY2(error.startsWith(address), qPrintable(error));
}

void tst_VirtualCanPort::hostsAndShares()
{
    const QString url = freeVirtualBusUrl();
    BusPeer first(url);
    // The order of joining decides the roles: the first peer finds nobody on the port and hosts
    // the bus, the later ones become its clients.
    QVERIFY(first.join());
    QVERIFY(first.port().hostsTheBus());
    BusPeer second(url);
    QVERIFY(second.join());
    QVERIFY(!second.port().hostsTheBus());
    BusPeer third(url);
    QVERIFY(third.join());
    // The exact counts below need every peer to be listening before the first frame goes out.
    QVERIFY(first.settle({&second, &third}));
    QVERIFY(second.settle({&first}));
    // Each frame reaches every other client of the channel, never its sender.
    QVERIFY(second.send(QCanBusFrame(0x185, QByteArray::fromHex("0102"))));
    // A guard request for node 5 is a remote frame on 0x700 + 5 = 0x705, which reads as "705#R1".
    QVERIFY(first.send(CanFrameCodec::guardRequest(5)));
    QTRY_COMPARE(third.frames.size(), 2);
    QTRY_COMPARE(first.framesOn(0x185), QStringList {QStringLiteral("185#0102")});
    QTRY_COMPARE(second.framesOn(0x705), QStringList {QStringLiteral("705#R1")});
    // One frame each, while the third peer got two: neither sender heard its own.
    QCOMPARE(first.frames.size(), 1);
    QCOMPARE(second.frames.size(), 1);
    // A client of the other channel hears none of them.
    BusPeer other(url.chopped(1) + u'1');
    QVERIFY(other.join());
    // The URL ends in its channel digit, so swapping the last character gives the other channel on
    // the same host and port.
    BusPeer otherToo(url.chopped(1) + u'1');
    QVERIFY(otherToo.join());
    QVERIFY(otherToo.settle({&other}));
    QVERIFY(first.send(QCanBusFrame(0x186, QByteArray::fromHex("03"))));
    // The arrival at the third peer shows that the frame was distributed. Looking at the other
    // channel before that would prove nothing.
    QTRY_COMPARE(third.frames.size(), 3);
    QVERIFY(other.frames.isEmpty());
}

void tst_VirtualCanPort::sharesTheBusWithQtsClient()
{
    const QString url = freeVirtualBusUrl();
    BusPeer ours(url);
    QVERIFY(ours.join());
    QString error;
    // The caller owns the device that createDevice returns, and gets null with the reason in error
    // if there is none.
    std::unique_ptr<QCanBusDevice> qt(QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), url, &error));
    QVERIFY2(qt && qt->connectDevice(), qPrintable(error));
    // connectDevice only starts the connection; the state changes later, from the event loop.
    QTRY_COMPARE(qt->state(), QCanBusDevice::ConnectedState);
    QList<QCanBusFrame> heard;
    // One signal can stand for several frames, so the queue is read until it is empty.
    connect(qt.get(), &QCanBusDevice::framesReceived, this, [&] {
        while (qt->framesAvailable() > 0)
            heard.append(qt->readFrame());
    });
    // Qt's client joins its channel with its first line; ours answers what it sends.
    QVERIFY(qt->writeFrame(CanFrameCodec::guardRequest(5)));
    QTRY_COMPARE(ours.framesOn(0x705), QStringList {QStringLiteral("705#R1")});
    QVERIFY(ours.send(CanFrameCodec::guardAnswer(5, CanOpen::NodeState::Operational, true)));
    QTRY_COMPARE(heard.size(), 1);
    // The answer's byte is the toggle bit 0x80 plus 5 for Operational, together 0x85.
    QCOMPARE(CanFrameCodec::candumpText(heard.first()), QStringLiteral("705#85"));
    // The list of heard frames is destroyed before the device, being declared after it, so the
    // device is closed while the list still exists.
    qt->disconnectDevice();
}

void tst_VirtualCanPort::dropsMalformedLines()
{
    const QString url = freeVirtualBusUrl();
    BusPeer host(url);
    QVERIFY(host.join());
    BusPeer listener(url);
    QVERIFY(listener.join());
    QVERIFY(host.settle({&listener}));
    QVERIFY(listener.settle({&host}));
    QTcpSocket hostile;
    // A plain socket on the host's port gets round our client code and can send any bytes.
    hostile.connectToHost(QHostAddress::LocalHost, VirtualCanPort::parse(url, nullptr)->port);
    QVERIFY(hostile.waitForConnected(5000));
    // After joining can0, the socket sends bad lines and ends with a good one. Identifiers are
    // decimal, so 389##0A0B is 0x185 with the data 0A0B. Being last, it arrives only if the host
    // read on past everything before it.
    hostile.write("connect:can0\ncan0:garbage\ncan0:389#01\ncan0:\n" + QByteArray(100000, 'x')
                  + "\ncan0:" + QByteArray(200, '1') + "\ncan0:389##0A0B\n");
    QTRY_COMPARE(listener.framesOn(0x185), QStringList {QStringLiteral("185#0A0B")});
    QCOMPARE(listener.frames.size(), 1);
    // The host counted each and lives on; so does a client handed a bad line.
    QVERIFY(listener.send(QCanBusFrame(0x123, {})));
    QTRY_COMPARE(host.framesOn(0x123).size(), 1);

    // A host that sends garbage to a client: each line is counted by the client and dropped.
    QTcpServer rogue;
    // With no port given the system picks a free one, which serverPort then tells.
    QVERIFY(rogue.listen(QHostAddress::LocalHost));
    VirtualCanPort client({QHostAddress::LocalHost, rogue.serverPort(), 0});
    QSignalSpy joined(&client, &CanPort::connected);
    QVERIFY(client.open(nullptr));
    QVERIFY(joined.wait(5000));
    // The client can report its connection before the server has taken it up, so the pending
    // socket is awaited separately.
    QTRY_VERIFY(rogue.hasPendingConnections());
    QTcpSocket *toClient = rogue.nextPendingConnection();
    QSignalSpy received(&client, &CanPort::frameReceived);
    // Lines to a client carry no channel prefix. Four are bad: the word, the single #, the empty
    // line and the 5000 letters. The fifth is a frame, which makes one signal and a malformed
    // count of 4.
    toClient->write("garbage\n389#01\n\n" + QByteArray(5000, 'y') + "\n389##01\n");
    QVERIFY(received.wait(5000));
    QCOMPARE(received.size(), 1);
    QCOMPARE(client.malformed(), quint64(4));
}

void tst_VirtualCanPort::tellsAFailedJoinAndALostBus()
{
    // Another machine's address hosts nothing of ours: the join fails with the reason.
    // (A refused loopback port is hosted instead, so the test takes a port that
    // refuses nothing: one that accepts and closes at once.)
    QTcpServer closer;
    QVERIFY(closer.listen(QHostAddress::LocalHost));
    connect(&closer, &QTcpServer::newConnection, this, [&closer] {
        while (QTcpSocket *socket = closer.nextPendingConnection())
            socket->abort();
    });
    VirtualCanPort port({QHostAddress::LocalHost, closer.serverPort(), 0});
    QSignalSpy failed(&port, &CanPort::failed);
    // open succeeds here although the join fails: the outcome comes later, through a signal.
    QVERIFY(port.open(nullptr));
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().toString(), QStringLiteral("the virtual bus closed"));

    // The host goes: its clients are told.
    const QString url = freeVirtualBusUrl();
    auto host = std::make_unique<BusPeer>(url);
    QVERIFY(host->join());
    BusPeer client(url);
    QVERIFY(client.join());
    // The spy must exist before the host is destroyed, or the signal could pass unseen.
    QSignalSpy lost(&client.port(), &CanPort::failed);
    host.reset();
    QVERIFY(lost.wait(5000));
    QVERIFY(!client.port().isConnected());
}

// A bad virtual interface already fails in create, which returns null. For Qt's plugins create
// returns a port even when the plugin is unknown, and the refusal comes from open.
void tst_VirtualCanPort::refusesWhatNoPluginHas()
{
    QString error;
    QVERIFY(!CanPort::create(QStringLiteral("virtualcan"), QStringLiteral("can9"), 0, &error));
    QVERIFY2(error.contains(u"no interface can9"), qPrintable(error));
    // An interface the plugin does not list is refused before a device is made.
    const std::unique_ptr<CanPort> passthru
        = CanPort::create(QStringLiteral("passthrucan"), QStringLiteral("x"), 250000, &error);
    QVERIFY(passthru);
    QVERIFY(!passthru->open(&error));
    // Which text appears depends on whether this machine's Qt has the plugin, so either is
    // accepted.
    QVERIFY2(error.contains(u"no interface x") || error.contains(u"no CAN plugin"), qPrintable(error));
    const std::unique_ptr<CanPort> none
        = CanPort::create(QStringLiteral("nosuchplugin"), QStringLiteral("can0"), 0, &error);
    QVERIFY(!none->open(&error));
    QVERIFY2(error.startsWith(u"no CAN plugin nosuchplugin"), qPrintable(error));
}

// Sockets and signals need just a core application with an event loop, no display.
QTEST_GUILESS_MAIN(tst_VirtualCanPort)
#include "tst_VirtualCanPort.moc"
