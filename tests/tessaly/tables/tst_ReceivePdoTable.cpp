/*
 * Tests the receive PDO table in two ways: the messages its row checks give, and the columns it
 * shows for a device type. The row cases pass through a data function as device type, rows and
 * expected message, where an empty message means accepted. Cob-ID and Dimension are checked for
 * both device types, while the TimeOut cases depend on whether that column is shown.
 */
#include "TableFixture.h"

#include "tessaly/settings/DeviceType.h"
#include "tessaly/tables/ReceivePdoTable.h"

#include <QTest>

using namespace Tessaly;

class tst_ReceivePdoTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data();
    void checks();
    void timeOutColumnFollowsDeviceType();
};

namespace {

// Cob-ID, Dimension, TimeOut, Mnemonic.
const QStringList Valid = {"0x181", "8", "1000", "Drive"};

} // namespace

void tst_ReceivePdoTable::checks_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");

    const QString ok;
    const QString cobId = "Error row 1!! Cob-ID must be between 0x181 and 0x57F";
    const QString dimension = "Error row 1!! Dimension must be between 1 and 8";
    const QString timeOut = "Error row 1!! TimeOut must be between 0 and 100000000 ms";
    // These cases run once per device type, since the limits on Cob-ID and Dimension must not
    // depend on it. The device text in the name tells the two runs apart in the test output.
    for (int deviceType : {DeviceWithoutEthernet, DeviceWithEthernet}) {
        const char *device = deviceType == DeviceWithEthernet ? "with Ethernet" : "without Ethernet";
        QTest::addRow("%s: cob-id 0x181", device) << deviceType << QList<QStringList> {Valid} << ok;
        QTest::addRow("%s: cob-id 0x57F", device) << deviceType << QList<QStringList> {with(Valid, 1, "0x57F")} << ok;
        // 385 is 0x181 in decimal, so the lowest Cob-ID is accepted in either notation.
        QTest::addRow("%s: cob-id 385", device) << deviceType << QList<QStringList> {with(Valid, 1, "385")} << ok;
        QTest::addRow("%s: cob-id 0x180", device)
            << deviceType << QList<QStringList> {with(Valid, 1, "0x180")} << cobId;
        QTest::addRow("%s: cob-id 0x580", device)
            << deviceType << QList<QStringList> {with(Valid, 1, "0x580")} << cobId;
        QTest::addRow("%s: dimension 1", device) << deviceType << QList<QStringList> {with(Valid, 2, "1")} << ok;
        QTest::addRow("%s: dimension 0", device) << deviceType << QList<QStringList> {with(Valid, 2, "0")} << dimension;
        QTest::addRow("%s: dimension 9", device) << deviceType << QList<QStringList> {with(Valid, 2, "9")} << dimension;
        // The second row repeats the first Cob-ID as 385 instead of 0x181; repeated Cob-IDs are
        // accepted.
        QTest::addRow("%s: same cob-id twice", device)
            << deviceType << QList<QStringList> {Valid, with(Valid, 1, "385")} << ok;
    }

    // The time-out is checked only while its column is shown.
    QTest::newRow("time-out 100000000") << 1 << QList<QStringList> {with(Valid, 3, "100000000")} << ok;
    QTest::newRow("time-out 0") << 1 << QList<QStringList> {with(Valid, 3, "0")} << ok;
    QTest::newRow("time-out 100000001") << 1 << QList<QStringList> {with(Valid, 3, "100000001")} << timeOut;
    // An empty cell is not read as 0, which would be in range; it gives the range message.
    QTest::newRow("time-out empty") << 1 << QList<QStringList> {with(Valid, 3, "")} << timeOut;
    // TimeOut and Dimension are both wrong, and the Dimension, being further left, is the one
    // reported.
    QTest::newRow("time-out after dimension")
        << 1 << QList<QStringList> {with(with(Valid, 3, ""), 2, "9")} << dimension;
    QTest::newRow("hidden time-out 100000001") << 0 << QList<QStringList> {with(Valid, 3, "100000001")} << ok;
    // Device type 2 hides the column as type 0 does, so even a text that is no number passes.
    QTest::newRow("hidden time-out, device type 2") << 2 << QList<QStringList> {with(Valid, 3, "x")} << ok;
    // The row number in the message counts from 1 and names the failing row, here after two valid
    // ones.
    QTest::newRow("error in row 3") << 1 << QList<QStringList> {Valid, Valid, with(Valid, 3, "-1")}
                                    << "Error row 3!! TimeOut must be between 0 and 100000000 ms";
}

void tst_ReceivePdoTable::checks()
{
    QFETCH(int, deviceType);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QCOMPARE(checkRows(receivePdoTable(), rows, deviceType), message);
}

// Switches one table object from one device type to the other, so the second half also shows that
// the first layout is undone. The Mnemonic column grows from 330 to 430 when TimeOut is hidden,
// while the Cob-ID column is 100 wide.
void tst_ReceivePdoTable::timeOutColumnFollowsDeviceType()
{
    AccessTable table(receivePdoTable());
    table.setDeviceType(DeviceWithEthernet);
    QVERIFY(table.isColumnShown(3));
    QCOMPARE(table.columnWidth(4), 330);
    table.setDeviceType(DeviceWithoutEthernet);
    QVERIFY(!table.isColumnShown(3));
    QCOMPARE(table.columnWidth(4), 430);
    QCOMPARE(table.columnWidth(1), 100);
}

QTEST_GUILESS_MAIN(tst_ReceivePdoTable)
#include "tst_ReceivePdoTable.moc"
