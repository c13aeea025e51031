/*
 * Runs node guard rows through the table's checks and compares the resulting message with the
 * expected one. The data function starts from one valid row, changes a cell or two per case and
 * pairs the rows with a message, which the test function then compares exactly. An empty message
 * means that the rows are accepted.
 */
#include "TableFixture.h"

#include "tessaly/tables/NodeGuardTable.h"

#include <QTest>

using namespace Tessaly;

class tst_NodeGuardTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data();
    void checks();
};

namespace {

// Device ID, Guard Time, Life Time Factor, Mnemonic.
const QStringList Valid = {"5", "100", "3", "Drive"};

} // namespace

void tst_NodeGuardTable::checks_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");

    // A default-constructed QString compares equal to the empty text, so it stands for no error.
    const QString ok;
    const QString device = "Error row 1!! Device ID must be between 1 and 127";
    const QString guard = "Error row 1!! Guard Time must be between 1 and 65535 ms";
    const QString life = "Error row 1!! Life Time Factor must be between 1 and 255 ms";
    QTest::newRow("valid") << QList<QStringList> {Valid} << ok;
    // The column number counts from 1, so 1 replaces the Device ID; 128 is one above the highest
    // ID.
    QTest::newRow("device id 128") << QList<QStringList> {with(Valid, 1, "128")} << device;
    QTest::newRow("device id 1") << QList<QStringList> {with(Valid, 1, "1")} << ok;
    QTest::newRow("guard time 0") << QList<QStringList> {with(Valid, 2, "0")} << guard;
    QTest::newRow("guard time 1") << QList<QStringList> {with(Valid, 2, "1")} << ok;
    QTest::newRow("guard time 65535") << QList<QStringList> {with(Valid, 2, "65535")} << ok;
    QTest::newRow("guard time 65536") << QList<QStringList> {with(Valid, 2, "65536")} << guard;
    QTest::newRow("life time factor 0") << QList<QStringList> {with(Valid, 3, "0")} << life;
    QTest::newRow("life time factor 255") << QList<QStringList> {with(Valid, 3, "255")} << ok;
    QTest::newRow("life time factor 256") << QList<QStringList> {with(Valid, 3, "256")} << life;
    // Both cells are 0, yet only the Guard Time is reported: the check stops at the first error in
    // column order.
    QTest::newRow("life time factor after guard time")
        << QList<QStringList> {with(with(Valid, 3, "0"), 2, "0")} << guard;
    // Device IDs need not be unique.
    QTest::newRow("same node twice") << QList<QStringList> {Valid, Valid} << ok;
}

void tst_NodeGuardTable::checks()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QCOMPARE(checkRows(nodeGuardTable(), rows), message);
}

QTEST_GUILESS_MAIN(tst_NodeGuardTable)
#include "tst_NodeGuardTable.moc"
