/*
 * Checks the import of EDS objects and PDOs into the gateway's tables, mostly by feeding small EDS
 * texts through EdsFile::parse and comparing the resulting rows, refusals and notes as plain
 * strings. The usual path is an EdsFile, then the entries or PDOs picked from it, then
 * EdsImport::addObjects or addPdos, which fill an AccessTable with registers handed out by a
 * RegisterAllocator. Table and allocator carry state from one import to the next, so tests that
 * import twice depend on the order of their calls. The PDO row tests read sample.eds, so their
 * expected numbers change with that file.
 */
#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/eds/EdsPdo.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/registers/RegisterAllocator.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TableFixture.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QTest>

using namespace Tessaly;

namespace {

// Shared by the object tests. The data types cover one, two and four bytes, and the access types
// differ so that their mapping to ReadOnly and ReadWrite shows in the rows. 0x3000 is a record
// whose sub-index 0 holds only the count. Changing a name, type or access here changes the
// expected rows and messages further down.
const QByteArray Objects = "[2001]\nParameterName=Speed\nDataType=0x0003\nAccessType=rw\n"
                           "[2002]\nParameterName=State\nDataType=0x0005\nAccessType=ro\n"
                           "[2004]\nParameterName=Position\nDataType=0x0004\nAccessType=rww\n"
                           "[2005]\nParameterName=Gain\nDataType=0x0008\nAccessType=const\n"
                           "[3000]\nParameterName=Pair\nObjectType=9\n"
                           "[3000sub0]\nParameterName=Count\nDataType=5\nAccessType=ro\n"
                           "[3000sub1]\nParameterName=Left\nDataType=6\nAccessType=wo\n"
                           "[3000sub2]\nParameterName=Right\nDataType=6\nAccessType=rwr\n";

// A row as its cells, column 1 first, joined by '|'.
QStringList rowTexts(const AccessTable &table, int first = 1)
{
    // Rows count from 1 and filledRowCount() is itself a valid row, hence the inclusive bound.
    // Column 0 is left out because the cells under test begin at column 1. A first row past the
    // filled ones gives an empty list.
    QStringList texts;
    for (int row = first; row <= table.filledRowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column < table.columnCount(); ++column)
            cells.append(table.cell(column, row));
        texts.append(cells.join(u'|'));
    }
    return texts;
}

// Sets only the register number, which is enough for the allocator to treat the register as taken
// in these tests.
RegisterClaim claimOf(int reg)
{
    RegisterClaim claim;
    claim.registerNumber = reg;
    return claim;
}

// One index can yield several entries: 0x3000 gives its sub-indices 1 and 2, in that order. Each
// index must exist in the file, since the object is dereferenced at once. The list holds plain
// pointers, so the callers keep their EdsFile alive until the import has run.
QList<const EdsEntry *> entries(const EdsFile &eds, const QList<int> &indices)
{
    QList<const EdsEntry *> chosen;
    for (int index : indices)
        chosen.append(EdsImport::wholeObject(*eds.object(index)));
    return chosen;
}

// Writes each mapped register as "pdo:register high/low write". "3:104 6/5 0" is PDO 3, register
// 104, with byte 6 of the PDO in the high half, byte 5 in the low half and no sending on write.
QStringList mappingTexts(const QList<EdsMappedRegister> &registers)
{
    QStringList texts;
    for (const EdsMappedRegister &mapped : registers) {
        texts.append(QStringLiteral("%1:%2 %3/%4 %5")
                         .arg(mapped.pdoNumber)
                         .arg(mapped.reg.Ind_Mod)
                         .arg(mapped.reg.HiPart)
                         .arg(mapped.reg.LoPart)
                         .arg(mapped.reg.Write));
    }
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. A renamed test therefore has to take its _data slot along.
class tst_EdsImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objectChoice_data();
    void objectChoice();
    void objectRows_data();
    void objectRows();
    void rowsBeyondLimitAddNothing();
    void noRegisterLeft();
    void pdoList_data();
    void pdoList();
    void pdoRows_data();
    void pdoRows();
    void samePdosNeverTwice();
    void sameObjectsNeverTwice();
    void tooManyRowsAreCountedFirst();
    void pdosNamedAlikeGetTheirNumbers();
    void fileLines();
    void controlCharactersStayOutOfFiles();
};

void tst_EdsImport::objectChoice_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("refusal"); // English; empty when the object can be chosen

    // Data types are given both in decimal and in hexadecimal, as in 6 and 0x15, so both spellings
    // have to parse. Size decides, not kind: BOOLEAN and REAL32 pass, while INTEGER64 is refused
    // for its 8 bytes.
    QTest::newRow("UNSIGNED16 rw") << QByteArray("DataType=6\nAccessType=rw") << "";
    QTest::newRow("BOOLEAN const") << QByteArray("DataType=1\nAccessType=const") << "";
    QTest::newRow("REAL32 wo") << QByteArray("DataType=8\nAccessType=wo") << "";
    QTest::newRow("string") << QByteArray("DataType=9\nAccessType=ro")
                            << "its data type VISIBLE_STRING is not of 1, 2 or 4 bytes";
    QTest::newRow("INTEGER64") << QByteArray("DataType=0x15\nAccessType=ro")
                               << "its data type INTEGER64 is not of 1, 2 or 4 bytes";
    QTest::newRow("no data type") << QByteArray("AccessType=ro") << "its data type (none) is not of 1, 2 or 4 bytes";
    QTest::newRow("unknown access") << QByteArray("DataType=5\nAccessType=read")
                                    << "its access type \"read\" is none of ro, const, rw, wo, rww, rwr";
}

// Wraps the keys of the data row in a minimal object 0x2000 without sub-indices, so its only entry
// is sub-index 0. canBeChosen must agree with objectRefusal: an object can be chosen exactly when
// the refusal text is empty.
void tst_EdsImport::objectChoice()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, refusal);
    const EdsFile eds = EdsFile::parse("[2000]\nParameterName=X\n" + keys + '\n');
    const EdsEntry *entry = eds.entry(0x2000, 0);
    QCOMPARE(EdsImport::objectRefusal(*entry).toEnglish(), refusal);
    QCOMPARE(EdsImport::canBeChosen(*entry), refusal.isEmpty());
}

void tst_EdsImport::objectRows_data()
{
    QTest::addColumn<QList<int>>("objects");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("lowFirst");
    QTest::addColumn<QList<int>>("claimed"); // by the files
    QTest::addColumn<QList<int>>("tableAddresses"); // rows of the open table
    QTest::addColumn<QStringList>("rows");

    // The cells are register, high byte, low byte, access, node, index, sub-index, size in bytes
    // and name. A one-byte object fills only the low half of its register, which shows as high 0
    // and low 1.
    QTest::newRow("one byte: Lo 1") << QList<int> {0x2002} << 100 << false << QList<int> {} << QList<int> {}
                                    << QStringList {"100|0|1|ReadOnly|5|0x2002|0|1|State"};
    QTest::newRow("two bytes: Hi 2 Lo 1") << QList<int> {0x2001} << 100 << false << QList<int> {} << QList<int> {}
                                          << QStringList {"100|2|1|ReadWrite|5|0x2001|0|2|Speed"};
    // Bytes are numbered from the least significant, so 4|3 is the high word and 2|1 the low word.
    // A four-byte object takes two rows with consecutive registers, here 7 and 8; the word order
    // decides which half gets the lower register.
    QTest::newRow("four bytes, high word first") << QList<int> {0x2004} << 7 << false << QList<int> {} << QList<int> {}
                                                 << QStringList {"7|4|3|ReadWrite|5|0x2004|0|4|Position (high word)",
                                                                 "8|2|1|ReadWrite|5|0x2004|0|4|Position (low word)"};
    QTest::newRow("four bytes, low word first")
        << QList<int> {0x2005} << 7 << true << QList<int> {} << QList<int> {}
        << QStringList {"7|2|1|ReadOnly|5|0x2005|0|4|Gain (low word)", "8|4|3|ReadOnly|5|0x2005|0|4|Gain (high word)"};
    // Sub-index 0 gives no row, as it only holds the count. The write-only Left becomes ReadWrite,
    // the same as the rwr entry Right.
    QTest::newRow("record whole: sub-indices 1 to N")
        << QList<int> {0x3000} << 0 << false << QList<int> {} << QList<int> {}
        << QStringList {"0|2|1|ReadWrite|5|0x3000|1|2|Left", "1|2|1|ReadWrite|5|0x3000|2|2|Right"};
    // Starting at 10, which a file claims, 0x2002 gets 11. For the pair of 0x2004, 12 is taken by
    // the table and 13 by a file, so it moves on to 14 and 15, and 0x2001 follows with 16.
    QTest::newRow("claimed registers skipped, a pair kept together")
        << QList<int> {0x2002, 0x2004, 0x2001} << 10 << false << QList<int> {10, 13} << QList<int> {12}
        << QStringList {"11|0|1|ReadOnly|5|0x2002|0|1|State", "14|4|3|ReadWrite|5|0x2004|0|4|Position (high word)",
                        "15|2|1|ReadWrite|5|0x2004|0|4|Position (low word)", "16|2|1|ReadWrite|5|0x2001|0|2|Speed"};
}

// Claims come from two sources, the files and the rows already in the open table, and both have to
// be known to the allocator before addObjects asks it for registers.
void tst_EdsImport::objectRows()
{
    QFETCH(QList<int>, objects);
    QFETCH(int, start);
    QFETCH(bool, lowFirst);
    QFETCH(QList<int>, claimed);
    QFETCH(QList<int>, tableAddresses);
    QFETCH(QStringList, rows);

    const EdsFile eds = EdsFile::parse(Objects);
    AccessTable table(clientSdoTable());
    table.clear();
    for (int i = 0; i < tableAddresses.size(); ++i) {
        const int row = i + 1;
        // These rows belong to node 9 and index 0x2100, which no data row imports for node 5, so
        // they occupy registers without ever counting as duplicates.
        const QStringList cells
            = {QString::number(tableAddresses.at(i)), "0", "1", "ReadOnly", "9", "0x2100", "0", "1", "Kept"};
        for (int column = 0; column < cells.size(); ++column)
            table.setCell(column + 1, row, cells.at(column));
    }
    QList<RegisterClaim> claims;
    for (int reg : claimed)
        claims.append(claimOf(reg));
    RegisterAllocator registers(claims, start);
    // Has to run before the import; otherwise register 12 would still look free and the expected
    // addresses would shift.
    registers.claimRowsOf(table);
    const EdsImportResult result = EdsImport::addObjects(
        table, entries(eds, objects), 5, lowFirst ? EdsWordOrder::LowFirst : EdsWordOrder::HighFirst, registers);
    QVERIFY(result.added());
    // New rows go right behind the existing ones: with one row in the table the import starts at
    // row 2, with none at row 1.
    QCOMPARE(result.firstRow, tableAddresses.size() + 1);
    QCOMPARE(rowTexts(table, result.firstRow), rows);
    // An empty string means that the table's own check finds nothing to object to, so imported
    // rows obey the same rules as the table's other rows.
    QCOMPARE(table.check(englishStrings()), QString());
}

// An import is all or nothing. 1499 of 1500 rows are filled and three more are wanted, one for
// 0x2001 and two for 0x2004, so two do not fit. 0x2001 alone would have fitted, yet it is not
// added either.
void tst_EdsImport::rowsBeyondLimitAddNothing()
{
    const EdsFile eds = EdsFile::parse(Objects);
    AccessTable table(clientSdoTable());
    table.clear();
    for (int row = 1; row < table.rowLimit(); ++row)
        table.setCell(1, row, QString::number(row + 1000));
    RegisterAllocator registers({}, 0);
    const EdsImportResult result
        = EdsImport::addObjects(table, entries(eds, {0x2001, 0x2004}), 5, EdsWordOrder::HighFirst, registers);
    QVERIFY(!result.added());
    QCOMPARE(result.rowsBeyondLimit, 2);
    QCOMPARE(result.refusal(table).toEnglish(), u"2 rows do not fit: the table holds at most 1500 rows and has 1499");
    QCOMPARE(table.filledRowCount(), table.rowLimit() - 1);
    // Column 2 of the last row shows that no part of a row was written before the refusal.
    QVERIFY(table.cell(2, table.rowLimit()).isEmpty());
}

void tst_EdsImport::noRegisterLeft()
{
    const EdsFile eds = EdsFile::parse(Objects);
    AccessTable table(clientSdoTable());
    table.clear();
    // 0x2002 can have 65533, but 65534 is claimed, so the two registers for 0x2004 cannot be found
    // up to 65535. The table has to stay empty although the first object had its register, so
    // nothing may be written until all registers are found.
    RegisterAllocator registers({claimOf(65534)}, 65533);
    const EdsImportResult result
        = EdsImport::addObjects(table, entries(eds, {0x2002, 0x2004}), 5, EdsWordOrder::HighFirst, registers);
    QVERIFY(!result.added());
    // 65535 is free, but 0x2004 needs two registers.
    QCOMPARE(result.refusal(table).toEnglish(),
             u"No 2 consecutive free Modbus registers are left from 65534 on for 0x2004 (Position)");
    QCOMPARE(table.filledRowCount(), 0);
}

void tst_EdsImport::pdoList_data()
{
    QTest::addColumn<QByteArray>("communication"); // keys of sub-index 1
    QTest::addColumn<QByteArray>("mapping"); // the mapping object's sub-indices
    QTest::addColumn<int>("cobId");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("refusal");

    // The last byte of a mapping value is the length in bits: 0x10 is 16 and 0x20 is 32. Together
    // that makes 48 bits, the dimension of 6 bytes expected in most rows.
    const QByteArray twoObjects = "[1A00sub0]\nDefaultValue=2\n[1A00sub1]\nDefaultValue=0x60410010\n"
                                  "[1A00sub2]\nDefaultValue=0x60640020\n";
    // The list is made for node 5, so $NODEID+0x180 becomes 0x185. In the next row ParameterValue
    // wins over DefaultValue, as it is the configured value.
    QTest::newRow("node ID resolved") << QByteArray("DefaultValue=$NODEID+0x180") << twoObjects << 0x185 << true << 6
                                      << "";
    QTest::newRow("configured value") << QByteArray("DefaultValue=$NODEID+0x180\nParameterValue=0x1A0") << twoObjects
                                      << 0x1A0 << true << 6 << "";
    // The top bit marks the PDO as not valid. It and the other flag bits are removed from the
    // COB-ID, leaving 0x185, and the PDO carries no refusal: it can still be chosen.
    QTest::newRow("not valid: flag bits dropped")
        << QByteArray("DefaultValue=0xC0000185") << twoObjects << 0x185 << false << 6 << "";
    // Only the count in sub-index 0 is changed to 1, so the second entry is ignored although it is
    // in the file, and the size drops from 6 to 2 bytes.
    QTest::newRow("count limits the entries")
        << QByteArray("DefaultValue=0x185") << QByteArray(twoObjects).replace("DefaultValue=2", "DefaultValue=1")
        << 0x185 << true << 2 << "";
    QTest::newRow("outside the gateway's range")
        << QByteArray("DefaultValue=$NODEID+0x580") << twoObjects << 0x585 << true << 6
        << "its COB-ID 0x585 is not an 11-bit identifier from 0x181 to 0x57F";
    // Bit 29 marks an extended identifier. The reported COB-ID is 0x185, which lies within the
    // range, so the refusal comes from the flag and not from the number.
    QTest::newRow("29-bit identifier") << QByteArray("DefaultValue=0x20000185") << twoObjects << 0x185 << true << 6
                                       << "its COB-ID 0x185 is not an 11-bit identifier from 0x181 to 0x57F";
    QTest::newRow("no COB-ID") << QByteArray("DefaultValue=") << twoObjects << -1 << true << 6
                               << "its COB-ID is missing or not a number";
    // This mapping text starts with keys instead of a section header, so they extend the [1A00]
    // section opened by the test. The single value 0x60640020 then gives 32 bits, or 4 bytes.
    QTest::newRow("compact mapping, values in a Value section")
        << QByteArray("DefaultValue=0x185")
        << QByteArray("DataType=7\nDefaultValue=0\nCompactSubObj=8\n[1A00Value]\nNrOfEntries=1\n1=0x60640020\n")
        << 0x185 << true << 4 << "";
    QTest::newRow("maps nothing") << QByteArray("DefaultValue=0x185") << QByteArray("[1A00sub0]\nDefaultValue=0\n")
                                  << 0x185 << true << 0 << "it maps 0 bits, not 1 to 8 bytes";
    // 32, 32 and 16 bits add up to 80, that is 10 bytes. The dimension is still reported in full,
    // next to the refusal.
    QTest::newRow("more than 8 bytes")
        << QByteArray("DefaultValue=0x185")
        << QByteArray("[1A00sub0]\nDefaultValue=3\n[1A00sub1]\nDefaultValue=0x60640020\n"
                      "[1A00sub2]\nDefaultValue=0x60640020\n[1A00sub3]\nDefaultValue=0x60410010\n")
        << 0x185 << true << 10 << "it maps 80 bits, not 1 to 8 bytes";
}

void tst_EdsImport::pdoList()
{
    QFETCH(QByteArray, communication);
    QFETCH(QByteArray, mapping);
    // The mapping text goes directly after the keys of [1A00], so it may either continue that
    // section or open new ones.
    const EdsFile eds = EdsFile::parse("[1800]\nParameterName=TPDO\nObjectType=9\n[1800sub1]\n" + communication
                                       + "\n[1A00]\nObjectType=9\n" + mapping);
    const QList<EdsPdo> pdos = EdsPdo::list(eds, EdsPdo::Direction::DeviceTransmit, 5);
    QCOMPARE(pdos.size(), 1);
    const EdsPdo &pdo = pdos.constFirst();
    QCOMPARE(pdo.number, 1);
    QTEST(pdo.cobId, "cobId");
    QTEST(pdo.valid, "valid");
    QTEST(pdo.dimension(), "dimension");
    QTEST(pdo.refusal.toEnglish(), "refusal");
    QFETCH(QString, refusal);
    QFETCH(bool, valid);
    QCOMPARE(pdo.canBeChosen, refusal.isEmpty());
    // Being choosable and being chosen by default differ in one case: a PDO marked as not valid
    // can be picked by hand but is not preselected.
    QCOMPARE(pdo.chosenByDefault(), refusal.isEmpty() && valid);
    // 0x1800 describes a PDO that the device sends, so the same file must give nothing for the
    // other direction.
    QVERIFY(EdsPdo::list(eds, EdsPdo::Direction::DeviceReceive, 5).isEmpty());
}

void tst_EdsImport::pdoRows_data()
{
    QTest::addColumn<bool>("receive");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("map");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("mapped"); // pdo:register high/low write

    // Registers continue across PDOs, starting at 100. PDO 2 has 3 bytes and needs two registers,
    // the second holding only byte 3 (0/3). PDO 3 puts bytes 1 and 2 in 103 and a four-byte value
    // in 104 and 105, high word 6/5 first.
    QTest::newRow("receive table, mapped")
        << true << 0 << true
        << QStringList {"0x185|2|0|Transmit PDO 0 communication parameters",
                        "0x285|3|0|Transmit PDO 1 communication parameters",
                        "0x385|6|0|Transmit PDO 2 communication parameters",
                        "0x485|6|0|Transmit PDO 3 communication parameters"}
        << QStringList {"1:100 2/1 0", "2:101 2/1 0", "2:102 0/3 0", "3:103 2/1 0", "3:104 6/5 0",
                        "3:105 4/3 0", "4:106 2/1 0", "4:107 6/5 0", "4:108 4/3 0"};
    QTest::newRow("receive table, not mapped") << true << 1 << false
                                               << QStringList {"0x185|2|0|Transmit PDO 0 communication parameters",
                                                               "0x285|3|0|Transmit PDO 1 communication parameters",
                                                               "0x385|6|0|Transmit PDO 2 communication parameters",
                                                               "0x485|6|0|Transmit PDO 3 communication parameters"}
                                               << QStringList {};
    // Here the table itself holds the first register of each PDO, so no mapping is returned even
    // though it was asked for. The steps from 100 to 101, 103 and 106 match the one, two and three
    // registers of the first three PDOs.
    QTest::newRow("transmit table without Ethernet: Address Start")
        << false << 0 << true
        << QStringList {"0x205|2|100|Y|N||Receive PDO 0 Communication Parameter",
                        "0x305|3|101|Y|N||Receive PDO 1 Communication Parameter",
                        "0x405|6|103|Y|N||Receive PDO 2 Communication Parameter",
                        "0x505|6|106|Y|N||Receive PDO 3 Communication Parameter"}
        << QStringList {};
    // With Ethernet the Address Start cell stays empty and the registers go into the mapping
    // instead. The write flag is 1 only on the last register of each PDO, as on 102 for PDO 2, so
    // writing 101 alone does not send it.
    QTest::newRow("transmit table with Ethernet: mapping sends on the last register")
        << false << 1 << true
        << QStringList {"0x205|2||Y|N||Receive PDO 0 Communication Parameter",
                        "0x305|3||Y|N||Receive PDO 1 Communication Parameter",
                        "0x405|6||Y|N||Receive PDO 2 Communication Parameter",
                        "0x505|6||Y|N||Receive PDO 3 Communication Parameter"}
        << QStringList {"1:100 2/1 1", "2:101 2/1 0", "2:102 0/3 1", "3:103 2/1 0", "3:104 6/5 0",
                        "3:105 4/3 1", "4:106 2/1 0", "4:107 6/5 0", "4:108 4/3 1"};
}

void tst_EdsImport::pdoRows()
{
    QFETCH(bool, receive);
    QFETCH(int, deviceType);
    QFETCH(bool, map);
    // EDS_DATA has to expand to a string literal, as it is joined with the file name at compile
    // time.
    const EdsFile eds = EdsFile::read(QStringLiteral(EDS_DATA "/sample.eds"));
    AccessTable table(receive ? receivePdoTable() : transmitPdoTable());
    table.clear();
    table.setDeviceType(deviceType);
    RegisterAllocator registers({}, 100);
    // The directions are mirrored: what the device transmits, the gateway receives, so the receive
    // table takes the device's transmit PDOs and the transmit table its receive PDOs.
    const auto direction = receive ? EdsPdo::Direction::DeviceTransmit : EdsPdo::Direction::DeviceReceive;
    const EdsImportResult result
        = EdsImport::addPdos(table, EdsPdo::list(eds, direction, 5), EdsWordOrder::HighFirst, registers, map);
    QVERIFY(result.added());
    QTEST(rowTexts(table), "rows");
    QTEST(mappingTexts(result.mappedRegisters), "mapped");
    QCOMPARE(table.check(englishStrings()), QString());
}

// PDOs are compared by the value of their COB-ID, not by its text: 645 in the table equals 0x285
// from the file. A skipped PDO leaves a note and uses no register, so the numbers run from 0 to 6
// without a gap.
void tst_EdsImport::samePdosNeverTwice()
{
    const EdsFile eds = EdsFile::read(QStringLiteral(EDS_DATA "/sample.eds"));
    AccessTable table(receivePdoTable());
    table.clear();
    // The same COB-ID written in decimal.
    fillRows(table, {{"645", "3", "0", "Typed by hand"}});
    const QList<EdsPdo> pdos = EdsPdo::list(eds, EdsPdo::Direction::DeviceTransmit, 5);
    RegisterAllocator registers({}, 0);
    EdsImportResult result = EdsImport::addPdos(table, pdos, EdsWordOrder::HighFirst, registers, true);
    QCOMPARE(result.rowCount, 3);
    QCOMPARE(result.notes.size(), 1);
    QCOMPARE(result.notes.constFirst().toEnglish(), u"PDO with COB-ID 0x285 is in the table already; skipped");
    // The new PDOs are 2 to 4 of the table.
    QCOMPARE(mappingTexts(result.mappedRegisters),
             (QStringList {"2:0 2/1 0", "3:1 2/1 0", "3:2 6/5 0", "3:3 4/3 0", "4:4 2/1 0", "4:5 6/5 0", "4:6 4/3 0"}));

    // Now all four COB-IDs are in the table. Nothing is added or mapped, and each PDO gets its own
    // note.
    result = EdsImport::addPdos(table, pdos, EdsWordOrder::HighFirst, registers, true);
    QCOMPARE(result.rowCount, 0);
    QCOMPARE(result.notes.size(), 4);
    QVERIFY(result.mappedRegisters.isEmpty());
    QCOMPARE(table.filledRowCount(), 4);
}

// An object already in the table is skipped as a whole: 0x2004 fills two rows but gives a single
// note, and only the row of 0x2002 is added. The node is part of the comparison, so the same index
// for node 6 is added with both its rows.
void tst_EdsImport::sameObjectsNeverTwice()
{
    const EdsFile eds = EdsFile::parse(Objects);
    AccessTable table(clientSdoTable());
    table.clear();
    RegisterAllocator registers({}, 0);
    EdsImport::addObjects(table, entries(eds, {0x2001, 0x2004}), 5, EdsWordOrder::HighFirst, registers);
    QCOMPARE(table.filledRowCount(), 3);
    const EdsImportResult again
        = EdsImport::addObjects(table, entries(eds, {0x2004, 0x2002}), 5, EdsWordOrder::HighFirst, registers);
    QVERIFY(again.added());
    QCOMPARE(again.rowCount, 1);
    QCOMPARE(again.notes.size(), 1);
    QCOMPARE(again.notes.constFirst().toEnglish(), u"0x2004 (Position) of node 5 is in the table already; skipped");
    // Another node's object is another object.
    const EdsImportResult otherNode
        = EdsImport::addObjects(table, entries(eds, {0x2004}), 6, EdsWordOrder::HighFirst, registers);
    QCOMPARE(otherNode.rowCount, 2);
    QVERIFY(otherNode.notes.isEmpty());
}

void tst_EdsImport::tooManyRowsAreCountedFirst()
{
    // 10 compact ARRAYs of 254 four-byte elements: 5080 rows, 3580 beyond the limit, and more registers
    // than are left from 60000 on, but the rows are the reason.
    QByteArray text;
    for (int index = 0x2000; index < 0x200A; ++index)
        text += "[" + QByteArray::number(index, 16) + "]\nObjectType=8\nDataType=7\nAccessType=ro\nCompactSubObj=254\n";
    const EdsFile eds = EdsFile::parse(text);
    AccessTable table(clientSdoTable());
    table.clear();
    RegisterAllocator registers({}, 60000);
    QList<int> indices;
    for (int index = 0x2000; index < 0x200A; ++index)
        indices.append(index);
    const EdsImportResult result
        = EdsImport::addObjects(table, entries(eds, indices), 5, EdsWordOrder::HighFirst, registers);
    QCOMPARE(result.refusal(table).toEnglish(), u"3580 rows do not fit: the table holds at most 1500 rows and has 0");
    // The allocator still stands at its start value, so the refused import has used up no
    // register.
    QCOMPARE(registers.next(), 60000);

    for (int row = 1; row < table.rowLimit(); ++row)
        table.setCell(1, row, QString::number(row));
    // Only the first element of the array is imported. It needs two rows and one is left, which
    // also covers the singular wording of the message.
    const EdsImportResult one
        = EdsImport::addObjects(table, entries(eds, {0x2000}).first(1), 5, EdsWordOrder::HighFirst, registers);
    QCOMPARE(one.refusal(table).toEnglish(), u"1 row does not fit: the table holds at most 1500 rows and has 1499");
}

// Two of the three PDOs share a name and get their PDO number appended, counted from 1. Status is
// unique and stays as it is, so numbers appear only where names clash.
void tst_EdsImport::pdosNamedAlikeGetTheirNumbers()
{
    QByteArray text;
    for (int number = 0; number < 3; ++number) {
        const QByteArray index = QByteArray::number(0x1800 + number, 16);
        const QByteArray name = number < 2 ? "TPDO communication parameter" : "Status";
        // The values are written in hexadecimal without a prefix, so the texts around them add 0x
        // where a number is meant and leave it out in section names such as [1800sub1].
        text += "[" + index + "]\nParameterName=" + name + "\nObjectType=9\n[" + index
            + "sub1]\nDataType=7\nDefaultValue=$NODEID+0x" + QByteArray::number(0x180 + 0x100 * number, 16) + "\n["
            + QByteArray::number(0x1A00 + number, 16) + "sub0]\nDataType=5\nDefaultValue=1\n["
            + QByteArray::number(0x1A00 + number, 16) + "sub1]\nDataType=7\nDefaultValue=0x60410010\n["
            + QByteArray::number(0x1A00 + number, 16) + "]\nObjectType=9\n";
    }
    const EdsFile eds = EdsFile::parse(text);
    QStringList mnemonics;
    for (const EdsPdo &pdo : EdsPdo::list(eds, EdsPdo::Direction::DeviceTransmit, 5))
        mnemonics.append(pdo.mnemonic);
    QCOMPARE(mnemonics, (QStringList {"TPDO communication parameter 1", "TPDO communication parameter 2", "Status"}));
}

void tst_EdsImport::fileLines()
{
    const EdsFile eds = EdsFile::parse(Objects);
    AccessTable table(clientSdoTable());
    table.clear();
    RegisterAllocator registers({}, 100);
    EdsImport::addObjects(table, entries(eds, {0x2001}), 5, EdsWordOrder::HighFirst, registers);
    QCOMPARE(EdsImport::fileLine(table, 1),
             u"<row conf=\"81\" IndexA=\"100\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x2001\" SubindexB=\"0\" "
             u"nbyteB=\"2\" mnemonico=\"Speed\"/>");
    // The two byte positions share one number, the high one times 16 plus the low one: 6 and 5
    // give 101 here, 2 and 1 give 33 below. Attribute names and their case differ between the two
    // mappings, and only the transmit line carries Send_on_Write.
    QCOMPARE(EdsImport::mappingLine(receivePdoMapping(), {3, TMod_Reg {"104", 6, 5, 0}}),
             u"<row index=\"104\" subindex=\"0\" nrpdo=\"3\" poscomp=\"101\"/>");
    QCOMPARE(EdsImport::mappingLine(transmitPdoMapping(), {1, TMod_Reg {"100", 2, 1, 1}}),
             u"<row Index=\"100\" NrPdo=\"1\" PosComp=\"33\" Send_on_Write=\"1\"/>");
}

void tst_EdsImport::controlCharactersStayOutOfFiles()
{
    // The literal is split after \x01 because a hexadecimal escape takes in all hex digits that
    // follow, and the e and d of "Speed" would become part of it.
    const EdsFile eds = EdsFile::parse("[2001]\nParameterName=Spe\x01"
                                       "ed\x1B[2J\nDataType=3\nAccessType=rw\n");
    AccessTable table(clientSdoTable());
    table.clear();
    RegisterAllocator registers({}, 0);
    EdsImport::addObjects(table, entries(eds, {0x2001}), 5, EdsWordOrder::HighFirst, registers);
    // Only the control characters themselves are dropped. The printable rest of the escape
    // sequence, [2J, stays in the name.
    QCOMPARE(table.cell(9, 1), u"Speed[2J");
}

// Runs the tests without a GUI application. The moc file has to be included here because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_EdsImport)
#include "tst_EdsImport.moc"
