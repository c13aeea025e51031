/*
 * Tests the transmit PDO table: the messages of its row checks, the columns each device type
 * shows, and a table of 32 frames that together fill a block of registers. Without an Ethernet
 * port a frame claims registers from its address start, and those must fit the address range and
 * not overlap an earlier row's. With the port these checks fall away and the timer is checked
 * instead, if On Timer is ticked. Small helper functions build the rows.
 */
#include "TableFixture.h"

#include "tessaly/settings/DeviceType.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QTest>

using namespace Tessaly;

class tst_TransmitPdoTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data();
    void checks();
    void columnsFollowDeviceType();
    void fullTableOfEightByteFrames();
};

namespace {

// Cob-ID, Dimension, Address Start, On Change, On Timer, Timer (ms), Mnemonic.
QStringList frame(const QString &addressStart, const QString &dimension = QStringLiteral("2"))
{
    return {"0x181", dimension, addressStart, "", "", "", "Frame"};
}

// Builds a row for the timer checks. Its address start is empty, which passes only while that
// column is hidden.
QStringList timed(const QString &onTimer, const QString &timer)
{
    return {"0x181", "8", "", "Y", onTimer, timer, "Frame"};
}

} // namespace

void tst_TransmitPdoTable::checks_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");

    const QString ok;
    // The blank at the end belongs to the message and is compared too.
    const QString used2 = "Error row 2!! Address is already used ";
    QTest::newRow("cob-id 0x181") << 0 << QList<QStringList> {frame("10")} << ok;
    QTest::newRow("cob-id 0x57F") << 0 << QList<QStringList> {with(frame("10"), 1, "0x57F")} << ok;
    QTest::newRow("cob-id 0x180") << 0 << QList<QStringList> {with(frame("10"), 1, "0x180")}
                                  << "Error row 1!! Cob-ID must be between 0x181 and 0x57F";
    // 1408 is 0x580, one above the highest Cob-ID, here given in decimal and for the other device
    // type.
    QTest::newRow("cob-id 1408") << 1 << QList<QStringList> {with(frame("10"), 1, "1408")}
                                 << "Error row 1!! Cob-ID must be between 0x181 and 0x57F";
    QTest::newRow("dimension 0") << 0 << QList<QStringList> {frame("10", "0")}
                                 << "Error row 1!! Dimension must be between 1 and 8";
    // Both rows start at register 10, but the bad dimension in row 1 is reported rather than the
    // overlap in row 2.
    QTest::newRow("dimension 9 before any register is claimed")
        << 0 << QList<QStringList> {frame("10", "9"), frame("10")} << "Error row 1!! Dimension must be between 1 and 8";

    // Device without Ethernet port: the frame's registers.
    QTest::newRow("address start 65534, dimension 3") << 0 << QList<QStringList> {frame("65534", "3")} << ok;
    QTest::newRow("address start 65535, dimension 2") << 0 << QList<QStringList> {frame("65535", "2")} << ok;
    // The start itself is in range, but 2 registers from 65535 would reach 65536, so a different
    // message is given than for a start out of range.
    QTest::newRow("address start 65535, dimension 3")
        << 0 << QList<QStringList> {frame("65535", "3")}
        << "Error row 1!! Adress start plus number registers must be minus of 65536";
    // 0xFFFD is 65533; 8 bytes take 4 registers, so the last would be 65536.
    QTest::newRow("address start 0xFFFD, dimension 8")
        << 0 << QList<QStringList> {frame("0xFFFD", "8")}
        << "Error row 1!! Adress start plus number registers must be minus of 65536";
    QTest::newRow("address start 65536") << 0 << QList<QStringList> {frame("65536")}
                                         << "Error row 1!! Adress start must be between 0 and 65535";
    QTest::newRow("address start empty") << 0 << QList<QStringList> {frame("")}
                                         << "Error row 1!! Adress start must be between 0 and 65535";
    // The first frame holds registers 10 to 13, so 12 is taken. The message names the later row,
    // not the one that claimed the register first.
    QTest::newRow("overlap inside an earlier frame")
        << 0 << QList<QStringList> {frame("10", "8"), frame("12", "2")} << used2;
    // 14 is the first register after 10 to 13. Both rows have Cob-ID 0x181, which may repeat.
    QTest::newRow("next to an earlier frame") << 0 << QList<QStringList> {frame("10", "8"), frame("14", "2")} << ok;
    // The second frame starts below the first, but its 3 registers are 8, 9 and 10, and 10 is
    // taken.
    QTest::newRow("overlap at the last register")
        << 0 << QList<QStringList> {frame("10", "8"), frame("8", "6")} << used2;
    QTest::newRow("dimensions 1 and 2 share their one register")
        << 0 << QList<QStringList> {frame("20", "1"), frame("20", "2")} << used2;
    // $10 is hexadecimal for 16: registers are compared by number, not by the text typed.
    QTest::newRow("same register written differently")
        << 0 << QList<QStringList> {frame("16", "1"), frame("$10", "1")} << used2;

    // Device with Ethernet port: no registers, the timer when On Timer is ticked.
    QTest::newRow("hidden address starts may repeat") << 1 << QList<QStringList> {frame("10"), frame("10")} << ok;
    QTest::newRow("hidden address start not checked") << 1 << QList<QStringList> {frame("abc")} << ok;
    QTest::newRow("timer 100000000") << 1 << QList<QStringList> {timed("Y", "100000000")} << ok;
    QTest::newRow("timer 0") << 1 << QList<QStringList> {timed("Y", "0")} << ok;
    QTest::newRow("timer 100000001") << 1 << QList<QStringList> {timed("Y", "100000001")}
                                     << "Error row 1!! Timer must be between 0 and 100000000 ms";
    QTest::newRow("on timer ticked, timer empty")
        << 1 << QList<QStringList> {timed("Y", "")} << "Error row 1!! Timer must be between 0 and 100000000 ms";
    // On Timer counts as ticked in lower case too, so the empty timer is still an error.
    QTest::newRow("on timer in lower case")
        << 1 << QList<QStringList> {timed("y", "")} << "Error row 1!! Timer must be between 0 and 100000000 ms";
    QTest::newRow("on timer cleared, timer empty") << 1 << QList<QStringList> {timed("N", "")} << ok;
    QTest::newRow("on timer never ticked, timer empty") << 1 << QList<QStringList> {timed("", "")} << ok;
    // The address start is filled in because it is checked on this device type; left empty, it
    // would give an error of its own and hide what is tested.
    QTest::newRow("hidden timer not checked") << 0 << QList<QStringList> {with(timed("Y", "x"), 3, "10")} << ok;
}

void tst_TransmitPdoTable::checks()
{
    QFETCH(int, deviceType);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QCOMPARE(checkRows(transmitPdoTable(), rows, deviceType), message);
}

// Address Start (column 3) and the three columns On Change, On Timer and Timer (4 to 6) are never
// shown together: each device type shows one side. The Mnemonic column is 250 wide with the three
// shown and 385 without them.
void tst_TransmitPdoTable::columnsFollowDeviceType()
{
    AccessTable table(transmitPdoTable());
    table.setDeviceType(DeviceWithEthernet);
    QCOMPARE(
        (QList<bool> {table.isColumnShown(1), table.isColumnShown(2), table.isColumnShown(3), table.isColumnShown(4),
                      table.isColumnShown(5), table.isColumnShown(6), table.isColumnShown(7)}),
        (QList<bool> {true, true, false, true, true, true, true}));
    QCOMPARE(table.columnWidth(7), 250);
    table.setDeviceType(DeviceWithoutEthernet);
    QCOMPARE(
        (QList<bool> {table.isColumnShown(3), table.isColumnShown(4), table.isColumnShown(5), table.isColumnShown(6)}),
        (QList<bool> {true, false, false, false}));
    QCOMPARE(table.columnWidth(7), 385);
}

void tst_TransmitPdoTable::fullTableOfEightByteFrames()
{
    QList<QStringList> rows;
    // The 32 frames of 4 registers fill 65408 to 65535 without a gap: row 0 starts at 65535 - 128
    // + 1 = 65408 and row 31 at 65532, so its last register is 65535.
    for (int row = 0; row < 32; ++row)
        rows.append(frame(QString::number(65535 - 4 * 32 + 1 + 4 * row), QStringLiteral("8")));
    QCOMPARE(checkRows(transmitPdoTable(), rows), QString());
    // The last row now claims 65408, the first register of the first row, so the overlap must be
    // found across the whole table.
    rows.last() = frame(QString::number(65535 - 4 * 32 + 1), QStringLiteral("1"));
    QCOMPARE(checkRows(transmitPdoTable(), rows), QStringLiteral("Error row 32!! Address is already used "));
}

QTEST_GUILESS_MAIN(tst_TransmitPdoTable)
#include "tst_TransmitPdoTable.moc"
