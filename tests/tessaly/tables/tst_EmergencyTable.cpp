/*
 * Checks the range rules of the emergency table, one changed cell at a time. Each data row gives a
 * list of table rows and the message expected for them, and checks() passes the list to checkRows
 * and compares the result. An empty message means the rows are accepted.
 */
#include "TableFixture.h"

#include "tessaly/tables/EmergencyTable.h"

#include <QTest>

using namespace Tessaly;

class tst_EmergencyTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data();
    void checks();
};

namespace {

// Device ID, Error Code, Error Register, Mnemonic.
const QStringList Valid = {"5", "0x2310", "0x03", "Over current"};

} // namespace

void tst_EmergencyTable::checks_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");

    const QString ok;
    const QString device = "Error row 1!! Device ID must be between 1 and 127";
    const QString code = "Error row 1!! Error Code must be between 0x0000 and 0xFFFF";
    const QString reg = "Error row 1!! Error Register must be between 0x00 and 0xFF";
    QTest::newRow("valid") << QList<QStringList> {Valid} << ok;
    QTest::newRow("device id 127") << QList<QStringList> {with(Valid, 1, "127")} << ok;
    QTest::newRow("device id 0") << QList<QStringList> {with(Valid, 1, "0")} << device;
    QTest::newRow("device id 128") << QList<QStringList> {with(Valid, 1, "128")} << device;
    QTest::newRow("error code 0xFFFF") << QList<QStringList> {with(Valid, 2, "0xFFFF")} << ok;
    // Zero is a valid code when typed, while the empty cell tested below is an error, so an empty
    // cell must not be read as 0.
    QTest::newRow("error code 0") << QList<QStringList> {with(Valid, 2, "0")} << ok;
    // 65536, the first value that no longer fits the four hexadecimal digits named in the message.
    QTest::newRow("error code 0x10000") << QList<QStringList> {with(Valid, 2, "0x10000")} << code;
    QTest::newRow("error code empty") << QList<QStringList> {with(Valid, 2, "")} << code;
    QTest::newRow("error register 0xFF") << QList<QStringList> {with(Valid, 3, "0xFF")} << ok;
    QTest::newRow("error register 256") << QList<QStringList> {with(Valid, 3, "256")} << reg;
    QTest::newRow("error register empty") << QList<QStringList> {with(Valid, 3, "")} << reg;
    // Both cells are empty, and only the error in the column further left is reported.
    QTest::newRow("error register after error code") << QList<QStringList> {with(with(Valid, 3, ""), 2, "")} << code;
    // Unlike the addresses of the client SDO table, nothing here has to be unique.
    QTest::newRow("identical rows") << QList<QStringList> {Valid, Valid} << ok;
    // Text that is not a number gets the same message as a number out of range, and the row is
    // counted from 1.
    QTest::newRow("error in row 2") << QList<QStringList> {Valid, with(Valid, 1, "x")}
                                    << "Error row 2!! Device ID must be between 1 and 127";
}

void tst_EmergencyTable::checks()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QCOMPARE(checkRows(emergencyTable(), rows), message);
}

QTEST_GUILESS_MAIN(tst_EmergencyTable)
#include "tst_EmergencyTable.moc"
