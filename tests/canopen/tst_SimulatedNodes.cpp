/*
 * Feeds frames and times to SimulatedNodes and compares what comes back through its send callback,
 * which Bus collects in a list. Nodes, objects, PDOs and emergencies are added first; start() then
 * sends the boot-up messages and sets the PDO times, handleFrame() answers a request before it
 * returns, and poll() sends the PDOs that are due. Because take() empties the list, a comparison
 * covers just the frames sent since the previous take().
 */
#include "canopen/SimulatedNodes.h"

#include <QTest>

using namespace CanOpen;

namespace {

QCanBusFrame frame(quint32 id, const char *hex)
{
    return QCanBusFrame(id, QByteArray::fromHex(hex));
}

// The callback captures this, so a Bus has to stay where it was built. frames stands before nodes,
// so it exists before nodes is built and is destroyed after it.
struct Bus
{
    QList<QCanBusFrame> frames;
    SimulatedNodes nodes {[this](const QCanBusFrame &frame) { frames.append(frame); }};

    QStringList take()
    {
        QStringList texts;
        for (const QCanBusFrame &frame : std::as_const(frames))
            texts.append(CanFrameCodec::candumpText(frame));
        frames.clear();
        return texts;
    }
};

} // namespace

// The simulated nodes alone: their answers to SDO, node guarding and NMT, and
// the PDOs on the time handed to them.
class tst_SimulatedNodes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithBootUpAndEmergencies();
    void answersSdo_data();
    void answersSdo();
    void keepsDownloads();
    void followsNmtAndTogglesGuarding();
    void sendsPdosOnTime();
};

void tst_SimulatedNodes::startsWithBootUpAndEmergencies()
{
    Bus bus;
    bus.nodes.addNode(9);
    // Adding an object also adds its node: 5 is not passed to addNode(), yet it boots and is
    // listed.
    bus.nodes.addObject(5, 0x6064, 0, 4);
    bus.nodes.addNode(200); // no node of CANopen: left out
    bus.nodes.addEmergency({5, 0x2310, 0x03, QByteArray::fromHex("0102030405")});
    bus.nodes.start(0);
    // The boot-up messages come in ascending node order, though 9 was added first, and before the
    // emergency. That one goes out on 0x080 + 5, with the error code 0x2310 low byte first, then
    // the register and the five bytes.
    QCOMPARE(
        bus.take(),
        (QStringList {QStringLiteral("705#00"), QStringLiteral("709#00"), QStringLiteral("085#1023030102030405")}));
    QCOMPARE(bus.nodes.nodes(), (QList<quint8> {5, 9}));
    // Without a PDO there is nothing to wait for, so there is no due time.
    QVERIFY(!bus.nodes.nextDue());
}

void tst_SimulatedNodes::answersSdo_data()
{
    QTest::addColumn<QCanBusFrame>("request");
    QTest::addColumn<QStringList>("answer");
    // An object starts out as zeros. 0x43 announces four data bytes, 0x4F in the next row just
    // one.
    QTest::newRow("upload of 4 bytes") << frame(0x605, "4064600000000000")
                                       << QStringList {QStringLiteral("585#4364600000000000")};
    QTest::newRow("upload of 1 byte") << frame(0x605, "4001100000000000")
                                      << QStringList {QStringLiteral("585#4F01100000000000")};
    QTest::newRow("missing object") << frame(0x605, "4000200000000000")
                                    << QStringList {QStringLiteral("585#8000200000000206")};
    QTest::newRow("unknown node") << frame(0x607, "4064600000000000") << QStringList {};
    QTest::newRow("client's abort") << frame(0x605, "8064600000000405") << QStringList {};
    QTest::newRow("another server's answer") << frame(0x585, "4364600001020304") << QStringList {};
}

void tst_SimulatedNodes::answersSdo()
{
    QFETCH(QCanBusFrame, request);
    QFETCH(QStringList, answer);
    Bus bus;
    bus.nodes.addObject(5, 0x6064, 0, 4);
    bus.nodes.addObject(5, 0x1001, 0, 1);
    bus.nodes.handleFrame(request);
    QCOMPARE(bus.take(), answer);
}

void tst_SimulatedNodes::keepsDownloads()
{
    Bus bus;
    bus.nodes.addObject(5, 0x6040, 0, 2);
    bus.nodes.handleFrame(frame(0x605, "2B406000CDAB0000"));
    QCOMPARE(bus.take(), QStringList {QStringLiteral("585#6040600000000000")});
    // object() gives the bytes in the order they had in the frame, CD AB, not swapped as a number
    // would be.
    QCOMPARE(bus.nodes.object(5, 0x6040, 0).toHex(), QByteArray("cdab"));
    bus.nodes.handleFrame(frame(0x605, "4040600000000000"));
    QCOMPARE(bus.take(), QStringList {QStringLiteral("585#4B406000CDAB0000")});
}

void tst_SimulatedNodes::followsNmtAndTogglesGuarding()
{
    Bus bus;
    bus.nodes.addNode(5);
    bus.nodes.addNode(6);
    // A guarding request is a remote frame: it carries no data, and its payload only sets the
    // length asked for, one byte.
    QCanBusFrame guard5(QCanBusFrame::RemoteRequestFrame);
    guard5.setFrameId(0x705);
    guard5.setPayload(QByteArray(1, '\0'));
    // Each call that is answered flips the toggle bit, so an extra call would shift the values
    // expected after it.
    const auto guard = [&] {
        bus.nodes.handleFrame(guard5);
        return bus.take();
    };
    // Pre-operational at the start; the toggle bit alternates answer by answer.
    QCOMPARE(guard(), QStringList {QStringLiteral("705#7F")});
    QCOMPARE(guard(), QStringList {QStringLiteral("705#FF")});
    QCOMPARE(guard(), QStringList {QStringLiteral("705#7F")});
    bus.nodes.handleFrame(CanFrameCodec::nmt(NmtCommand::StartRemoteNode, 0));
    // The answer is the state in the low seven bits plus the toggle in bit 7. Operational is 0x05,
    // and this fourth answer has the bit set, which gives 0x85.
    QCOMPARE(guard(), QStringList {QStringLiteral("705#85")});
    // A command to another node leaves node 5 as it is.
    bus.nodes.handleFrame(CanFrameCodec::nmt(NmtCommand::StopRemoteNode, 6));
    QCOMPARE(guard(), QStringList {QStringLiteral("705#05")});
    bus.nodes.handleFrame(CanFrameCodec::nmt(NmtCommand::StopRemoteNode, 5));
    QCOMPARE(guard(), QStringList {QStringLiteral("705#84")});
    bus.nodes.handleFrame(CanFrameCodec::nmt(NmtCommand::EnterPreOperational, 5));
    QCOMPARE(guard(), QStringList {QStringLiteral("705#7F")});
    // A reset sends the boot-up message and starts the toggle afresh.
    bus.nodes.handleFrame(CanFrameCodec::nmt(NmtCommand::ResetNode, 0));
    QCOMPARE(bus.take(), (QStringList {QStringLiteral("705#00"), QStringLiteral("706#00")}));
    // Seven answers went out before the reset, so without the fresh start this one would have the
    // toggle set and read FF.
    QCOMPARE(guard(), QStringList {QStringLiteral("705#7F")});
    bus.nodes.handleFrame(CanFrameCodec::nmt(NmtCommand::ResetCommunication, 5));
    QCOMPARE(bus.take(), QStringList {QStringLiteral("705#00")});
    // Node 7 is not on the bus.
    QCanBusFrame guard7 = guard5;
    guard7.setFrameId(0x707);
    bus.nodes.handleFrame(guard7);
    QCOMPARE(bus.take(), QStringList {});
}

void tst_SimulatedNodes::sendsPdosOnTime()
{
    Bus bus;
    bus.nodes.addPdo(0x185, 3);
    bus.nodes.start(1000);
    // A PDO brings no node with it, so start() sends no boot-up message here.
    QCOMPARE(bus.take(), QStringList {});
    QCOMPARE(bus.nodes.nextDue(), std::optional<qint64>(1000 + SimulatedNodes::PdoPeriodUs));
    bus.nodes.poll(1000 + SimulatedNodes::PdoPeriodUs - 1);
    QCOMPARE(bus.take(), QStringList {});
    // Byte k of send n is n + k.
    bus.nodes.poll(1000 + SimulatedNodes::PdoPeriodUs);
    QCOMPARE(bus.take(), QStringList {QStringLiteral("185#000102")});
    // A late call sends once, not a burst of the periods missed.
    bus.nodes.poll(1000 + 5 * SimulatedNodes::PdoPeriodUs + 10);
    QCOMPARE(bus.take(), QStringList {QStringLiteral("185#010203")});
    // The next time counts from the late call: 1000 + 5 periods + 10, plus one period. The delay
    // of 10 stays in the schedule.
    QCOMPARE(bus.nodes.nextDue(), std::optional<qint64>(1000 + 6 * SimulatedNodes::PdoPeriodUs + 10));
}

QTEST_GUILESS_MAIN(tst_SimulatedNodes)
#include "tst_SimulatedNodes.moc"
