/*
 * Checks the English text that FrameMeaning gives for CAN frames, depending on whether the gateway
 * sent or received them. describes_data turns short text frames into table rows, and describes
 * runs once per row against a gateway image that EmulatorFixture compiles for device type 1.
 */
#include "EmulatorFixture.h"
#include "tessaly/emulator/FrameMeaning.h"

#include <QTest>

using namespace Tessaly;

class tst_FrameMeaning final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describes_data();
    void describes();
};

void tst_FrameMeaning::describes_data()
{
    QTest::addColumn<QCanBusFrame>("frame");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("meaning");
    // Splits at '#': "000#8105" becomes identifier 0x000 with the bytes 81 05. The text also names
    // the row, so a failure shows its frame.
    const auto row = [](const char *candump, bool sent, const char *meaning) {
        const QByteArray text(candump);
        const qsizetype hash = text.indexOf('#');
        QCanBusFrame frame(text.left(hash).toUInt(nullptr, 16), QByteArray::fromHex(text.mid(hash + 1)));
        // "R1" is a remote request of length 1; it carries no data, so the zero bytes only set the
        // length.
        if (text.mid(hash + 1).startsWith('R')) {
            frame.setFrameType(QCanBusFrame::RemoteRequestFrame);
            frame.setPayload(QByteArray(text.mid(hash + 2).toInt(), '\0'));
        }
        QTest::newRow(candump) << frame << sent << QString::fromUtf8(meaning);
    };
    // The fixture receives PDO 0x185 (row 1) and sends 0x205 and 0x206 (rows 1 and 2).
    row("701#00", true, "Boot-up of node 1");
    // The first byte is the command and the second the node, where 0 addresses all nodes.
    row("000#0100", true, "NMT command 0x01 to all nodes");
    row("000#8105", true, "NMT command 0x81 to node 5");
    row("080#", true, "SYNC");
    row("085#1023030102030405", false, "EMCY from node 5");
    row("605#4064600000000000", true, "SDO to node 5");
    row("585#4364600001020304", false, "SDO from node 5");
    row("185#0102030405060708", false, "RPDO 1");
    row("206#EFBE", true, "TPDO 2");
    // A COB-ID is a PDO only in its direction.
    row("205#112233", false, "Frame the gateway does not take");
    row("705#R1", true, "Node guarding request to node 5");
    row("705#85", false, "State of node 5");
    row("123#01", false, "Frame the gateway does not take");
    row("000#0900", true, "Frame the gateway does not take");
}

void tst_FrameMeaning::describes()
{
    QFETCH(QCanBusFrame, frame);
    QFETCH(bool, sent);
    QFETCH(QString, meaning);
    const EmulatorFixture fixture(1);
    QVERIFY2(fixture.image, qPrintable(fixture.messages.join(u'\n')));
    QCOMPARE(FrameMeaning(*fixture.image).describe(frame, sent).toEnglish(), meaning);
}

QTEST_GUILESS_MAIN(tst_FrameMeaning)
#include "tst_FrameMeaning.moc"
