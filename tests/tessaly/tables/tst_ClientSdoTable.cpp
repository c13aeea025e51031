/*
 * Tests the client SDO table without any widgets: which rows its check accepts, the exact message
 * for those it refuses, and how rows are written to XML and read back. Most cases start from one
 * valid row and change a single cell, so that a message can only come from that cell. Three cells,
 * Hi Byte, R/W and Lo Byte, share the one attribute conf, which is tested in both directions. The
 * last test writes whole rows and loads them into a second table to prove that nothing is lost on
 * the way.
 */
#include "TableFixture.h"

#include "tessaly/tables/ClientSdoTable.h"

#include <QTest>

using namespace Tessaly;

class tst_ClientSdoTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row of data.
    void checks_data();
    void checks();
    void fullTableClaimsEveryAddress();
    void writesAccessByte_data();
    void writesAccessByte();
    void readsAccessByte_data();
    void readsAccessByte();
    void writesRowWithConstantAndTypedText();
};

namespace {

// Address 100, Hi Byte 1, Lo Byte 2, ReadWrite, Device ID 5, Index 0x2000, SubIndex 1, NByte 2.
const QStringList Valid = {"100", "1", "2", "ReadWrite", "5", "0x2000", "1", "2", "Speed"};

// The valid row with another address; with() counts cells from 1, so this replaces the first one.
QStringList at(const QString &address)
{
    return with(Valid, 1, address);
}

} // namespace

void tst_ClientSdoTable::checks_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");

    // An accepted table gives no message at all, so the expected text stays empty.
    const QString ok;
    QTest::newRow("valid") << QList<QStringList> {Valid} << ok;
    QTest::newRow("empty table") << QList<QStringList> {} << ok;
    QTest::newRow("empty mnemonic") << QList<QStringList> {with(Valid, 9, "")} << ok;

    // Numbers may be decimal or hexadecimal with 0x or $, and both limits are included. Blanks are
    // accepted in front of a number but not behind it.
    const QString address = "Error row 1!! Address must be between 0 and 65535";
    QTest::newRow("address 0") << QList<QStringList> {at("0")} << ok;
    QTest::newRow("address 65535") << QList<QStringList> {at("65535")} << ok;
    QTest::newRow("address $FFFF") << QList<QStringList> {at("$FFFF")} << ok;
    QTest::newRow("address with leading blanks") << QList<QStringList> {at("  12")} << ok;
    QTest::newRow("address 65536") << QList<QStringList> {at("65536")} << address;
    QTest::newRow("address 0x10000") << QList<QStringList> {at("0x10000")} << address;
    QTest::newRow("address -1") << QList<QStringList> {at("-1")} << address;
    // Held in 32 signed bits this would be -1; it must be refused and not wrap round into the
    // range.
    QTest::newRow("address $FFFFFFFF") << QList<QStringList> {at("$FFFFFFFF")} << address;
    QTest::newRow("address with trailing blank") << QList<QStringList> {at("12 ")} << address;
    QTest::newRow("address not a number") << QList<QStringList> {at("abc")} << address;

    // Addresses are compared by value, not by text: 0x0A is 10. The message names the later of the
    // two rows.
    QTest::newRow("same address written differently")
        << QList<QStringList> {at("10"), at("0x0A")} << "Error row 2!! Address is already used";
    // Row 2 has two errors, the repeated address and Hi Byte 9; the address is reported, so the
    // order of the checks is part of what is tested.
    QTest::newRow("address claimed before the other cells")
        << QList<QStringList> {at("7"), with(at("7"), 2, "9")} << "Error row 2!! Address is already used";
    QTest::newRow("distinct addresses") << QList<QStringList> {at("10"), at("11"), at("$C")} << ok;

    QTest::newRow("hi byte 0") << QList<QStringList> {with(Valid, 2, "0")} << ok;
    QTest::newRow("hi byte 4") << QList<QStringList> {with(Valid, 2, "4")} << ok;
    QTest::newRow("hi byte 5") << QList<QStringList> {with(Valid, 2, "5")}
                               << "Error row 1!! Hi Byte must be between 0 and 4";
    QTest::newRow("hi byte empty") << QList<QStringList> {with(Valid, 2, "")}
                                   << "Error row 1!! Hi Byte must be between 0 and 4";
    QTest::newRow("lo byte 5") << QList<QStringList> {with(Valid, 3, "5")}
                               << "Error row 1!! Lo Byte must be between 0 and 4";
    QTest::newRow("lo byte -1") << QList<QStringList> {with(Valid, 3, "-1")}
                                << "Error row 1!! Lo Byte must be between 0 and 4";

    // Only the first error of a row is reported, and R/W comes after Hi Byte and Lo Byte; the two
    // cases with two errors below pin that order.
    const QString readWrite = "Error row 1!! R/W must be or ReadOnly or ReadWrite";
    QTest::newRow("r/w empty") << QList<QStringList> {with(Valid, 4, "")} << readWrite;
    QTest::newRow("r/w blank") << QList<QStringList> {with(Valid, 4, "   ")} << readWrite;
    QTest::newRow("r/w checked after hi byte")
        << QList<QStringList> {with(with(Valid, 4, ""), 2, "5")} << "Error row 1!! Hi Byte must be between 0 and 4";
    QTest::newRow("r/w checked after lo byte")
        << QList<QStringList> {with(with(Valid, 4, ""), 3, "5")} << "Error row 1!! Lo Byte must be between 0 and 4";
    QTest::newRow("r/w ReadOnly") << QList<QStringList> {with(Valid, 4, "ReadOnly")} << ok;

    const QString device = "Error row 1!! Device ID must be between 1 and 127";
    QTest::newRow("device id 1") << QList<QStringList> {with(Valid, 5, "1")} << ok;
    QTest::newRow("device id 0x7F") << QList<QStringList> {with(Valid, 5, "0x7F")} << ok;
    QTest::newRow("device id 0") << QList<QStringList> {with(Valid, 5, "0")} << device;
    QTest::newRow("device id 128") << QList<QStringList> {with(Valid, 5, "128")} << device;

    // The limits hold for the value in either notation: 4096 is 0x1000 and passes, 4095 is 0x0FFF
    // and fails.
    const QString index = "Error row 1!! Index must be between 0x1000 and 0xFFFF";
    QTest::newRow("index 0x1000") << QList<QStringList> {with(Valid, 6, "0x1000")} << ok;
    QTest::newRow("index 4096") << QList<QStringList> {with(Valid, 6, "4096")} << ok;
    QTest::newRow("index 0xFFFF") << QList<QStringList> {with(Valid, 6, "0xFFFF")} << ok;
    QTest::newRow("index 0x0FFF") << QList<QStringList> {with(Valid, 6, "0x0FFF")} << index;
    QTest::newRow("index 4095") << QList<QStringList> {with(Valid, 6, "4095")} << index;
    QTest::newRow("index 65536") << QList<QStringList> {with(Valid, 6, "65536")} << index;

    // Zero is a valid sub-index, but an empty cell does not count as zero.
    const QString subIndex = "Error row 1!! SubIndex must be between 0 and 255";
    QTest::newRow("subindex 0") << QList<QStringList> {with(Valid, 7, "0")} << ok;
    QTest::newRow("subindex 0xFF") << QList<QStringList> {with(Valid, 7, "0xFF")} << ok;
    QTest::newRow("subindex 256") << QList<QStringList> {with(Valid, 7, "256")} << subIndex;
    QTest::newRow("subindex empty") << QList<QStringList> {with(Valid, 7, "")} << subIndex;

    // A set of sizes and not a range: 3 lies between 2 and 4 and is still refused.
    const QString size = "Error row 1!! NByte must be 1 or 2 or 4";
    QTest::newRow("nbyte 1") << QList<QStringList> {with(Valid, 8, "1")} << ok;
    QTest::newRow("nbyte 4") << QList<QStringList> {with(Valid, 8, "4")} << ok;
    QTest::newRow("nbyte 3") << QList<QStringList> {with(Valid, 8, "3")} << size;
    QTest::newRow("nbyte 0") << QList<QStringList> {with(Valid, 8, "0")} << size;
    QTest::newRow("nbyte 8") << QList<QStringList> {with(Valid, 8, "8")} << size;

    // Rows in messages count from 1. The addresses differ, so that the four rows before the bad
    // one raise no error of their own.
    QTest::newRow("error in row 5") << QList<QStringList> {at("1"), at("2"), at("3"), at("4"), with(at("5"), 8, "3")}
                                    << "Error row 5!! NByte must be 1 or 2 or 4";
    // A save would end the table at the blank row and lose what follows it; the rows
    // after it are not checked themselves.
    const QStringList blank(9);
    QTest::newRow("filled row after a blank row")
        << QList<QStringList> {at("1"), at("2"), blank, at("junk")}
        << "Row 3 is empty, but 1 filled row follows it: a table ends at its first empty row. Fill row 3 in or "
           "delete it.";
    // Spaces alone count as an empty address, so the table would end at row 1. The junk row still
    // counts as filled, which makes two, but its address is not reported.
    QTest::newRow("first cell of spaces is blank")
        << QList<QStringList> {with(blank, 1, "   "), at("junk"), at("3")}
        << "Row 1 is empty, but 2 filled rows follow it: a table ends at its first empty row. Fill row 1 in or "
           "delete it.";
    // Blank rows after the last filled one lose nothing, so they are accepted.
    QTest::newRow("blank rows only at the end") << QList<QStringList> {at("1"), with(blank, 1, " ")} << ok;
    // Its cells would be lost with it.
    QTest::newRow("cells left in a row without its address")
        << QList<QStringList> {at("1"), with(at(" "), 2, "junk")}
        << "Row 2 has an empty \"Address\", but its \"Hi Byte\" holds text: a table ends at its first row with an "
           "empty \"Address\". Fill in \"Address\" or delete row 2.";
}

void tst_ClientSdoTable::checks()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QCOMPARE(checkRows(clientSdoTable(), rows), message);
}

void tst_ClientSdoTable::fullTableClaimsEveryAddress()
{
    // Addresses run from 40 to 60000 in steps of 40, all different and all below the limit of
    // 65535. A step of 44 would already pass it in row 1500.
    QList<QStringList> rows;
    for (int row = 1; row <= 1500; ++row)
        rows.append(at(QString::number(row * 40)));
    QCOMPARE(checkRows(clientSdoTable(), rows), QString());

    // Every earlier row still counts at the last one.
    rows.last() = at(QStringLiteral("0x28"));
    // 0x28 is 40, the address of row 1, so the clash is between the last row and the very first,
    // written in two notations.
    QCOMPARE(checkRows(clientSdoTable(), rows), QStringLiteral("Error row 1500!! Address is already used"));
}

// The expected conf is Hi Byte * 32, plus 16 for ReadWrite, plus Lo Byte: 1, ReadWrite and 2 give
// 32 + 16 + 2 = 50.
void tst_ClientSdoTable::writesAccessByte_data()
{
    QTest::addColumn<QString>("hi");
    QTest::addColumn<QString>("readWrite");
    QTest::addColumn<QString>("lo");
    QTest::addColumn<QString>("conf");

    QTest::newRow("1 ReadWrite 2") << "1"
                                   << "ReadWrite"
                                   << "2"
                                   << "50";
    // ReadOnly adds nothing: 4 * 32 + 4 = 132.
    QTest::newRow("4 ReadOnly 4") << "4"
                                  << "ReadOnly"
                                  << "4"
                                  << "132";
    QTest::newRow("all zero") << "0"
                              << "ReadOnly"
                              << "0"
                              << "0";
    QTest::newRow("4 ReadWrite 4") << "4"
                                   << "ReadWrite"
                                   << "4"
                                   << "148";
    // The cells are converted before they are packed, and R/W matches in any case: 0x4 and $3 give
    // 128 + 16 + 3 = 147.
    QTest::newRow("typed forms, any case") << "0x4"
                                           << "readwrite"
                                           << "$3"
                                           << "147";
}

void tst_ClientSdoTable::writesAccessByte()
{
    QFETCH(QString, hi);
    QFETCH(QString, readWrite);
    QFETCH(QString, lo);
    QFETCH(QString, conf);

    AccessTable table(clientSdoTable());
    QStringList row = Valid;
    // Plain list indexes count from 0, so 1, 2 and 3 are the cells that with() calls 2, 3 and 4.
    // Lo Byte stands before R/W in the row, though the data columns name it last.
    row[1] = hi;
    row[2] = lo;
    row[3] = readWrite;
    fillRows(table, {row});
    QCOMPARE(table.check(englishStrings()), QString());
    const QByteArray xml = table.toXml();
    // The text runs on to the next attribute name, so the whole value of conf is compared and not
    // just its first digits.
    const QByteArray expected = "<sdo><row conf=\"" + conf.toLatin1() + "\" IndexA=";
    QVERIFY2(xml.startsWith(expected), xml.constData());
}

// The reverse of writesAccessByte_data(): bits 5 to 7 are Hi Byte, bit 4 is ReadWrite and bits 0
// to 2 are Lo Byte. Loading takes any text and reports no error for it.
void tst_ClientSdoTable::readsAccessByte_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QStringList>("cells"); // Hi Byte, Lo Byte, R/W

    QTest::newRow("50") << "50" << QStringList {"1", "2", "ReadWrite"};
    QTest::newRow("132") << "132" << QStringList {"4", "4", "ReadOnly"};
    QTest::newRow("hexadecimal") << "0x32" << QStringList {"1", "2", "ReadWrite"};
    // 44 is 32 + 8 + 4: Hi Byte 1, bit 4 clear and so ReadOnly, Lo Byte 4, with the 8 ignored.
    QTest::newRow("300 is 44 modulo 256") << "300" << QStringList {"1", "4", "ReadOnly"};
    QTest::newRow("bit 3 is not part of Lo Byte") << "8" << QStringList {"0", "0", "ReadOnly"};
    // Each field is three bits wide, so loading can give 7, although the check accepts only 0 to
    // 4. The value is kept as read and not cut down to the range.
    QTest::newRow("255") << "255" << QStringList {"7", "7", "ReadWrite"};
    QTest::newRow("-1 is 255 modulo 256") << "-1" << QStringList {"7", "7", "ReadWrite"};
    QTest::newRow("not a number") << "abc" << QStringList {"0", "0", "ReadOnly"};
    // A null string stands for a row without the attribute, which reads the same as conf 0.
    QTest::newRow("missing") << QString() << QStringList {"0", "0", "ReadOnly"};
}

void tst_ClientSdoTable::readsAccessByte()
{
    QFETCH(QString, conf);
    QFETCH(QStringList, cells);

    AccessTable table(clientSdoTable());
    // isNull() and not isEmpty(): only the null string leaves the attribute out.
    const QByteArray attribute = conf.isNull() ? QByteArray() : QByteArray("conf=\"" + conf.toLatin1() + "\" ");
    QCOMPARE(loadText(table, QByteArray("<sdo><row " + attribute + "IndexA=\"1\"/></sdo>")), 0);
    // cell() takes the column first and then the row, both counted from 1.
    QCOMPARE((QStringList {table.cell(2, 1), table.cell(3, 1), table.cell(4, 1)}), cells);
}

void tst_ClientSdoTable::writesRowWithConstantAndTypedText()
{
    AccessTable table(clientSdoTable());
    // The second row mixes notations and has a leading blank and an empty mnemonic, to show that
    // such text is written as it was typed.
    fillRows(table, {Valid, {"0x65", "4", "4", "ReadOnly", " 5", "$1000", "0", "4", ""}});
    QCOMPARE(table.check(englishStrings()), QString());
    // Nine cells become eight attributes: three are packed into conf, six are copied, and
    // SubindexA is always 0 in these rows without a cell of its own. The order of the attributes
    // and the closing comment belong to the expected bytes.
    QCOMPARE(
        table.toXml(),
        QByteArray("<sdo>"
                   "<row conf=\"50\" IndexA=\"100\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x2000\" SubindexB=\"1\" "
                   "nbyteB=\"2\" mnemonico=\"Speed\"/>"
                   "<row conf=\"132\" IndexA=\"0x65\" SubindexA=\"0\" devIDB=\" 5\" IndexB=\"$1000\" SubindexB=\"0\" "
                   "nbyteB=\"4\" mnemonico=\"\"/>"
                   "</sdo><!--SW_VERSION = 2.001-->"));

    // Read back, the cells are those that were typed; Hi and Lo Byte in decimal.
    AccessTable reread(clientSdoTable());
    // A fresh table is loaded, so the cells compared below can come only from the XML.
    QCOMPARE(loadText(reread, table.toXml()), 0);
    QCOMPARE(rowCells(reread, 2),
             (QList<QStringList> {Valid, {"0x65", "4", "4", "ReadOnly", " 5", "$1000", "0", "4", ""}}));
}

// Nothing here needs a window, so the test runs without a GUI application. The class is declared
// in a .cpp file, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(tst_ClientSdoTable)
#include "tst_ClientSdoTable.moc"
