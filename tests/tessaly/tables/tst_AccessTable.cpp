/*
 * Checks AccessTable, the grid behind the five table files of a project: loading, checking,
 * editing, searching and saving. A table is built from a description, which sets its columns, row
 * limit and file format, and is then filled from a file, from XML text or cell by cell with the
 * fixture helpers. Row 0 holds the headers and column 0 the row numbers, so data starts at column
 * 1, row 1. Many tests rest on one rule: a table ends at its first row with an empty first cell,
 * and saving stops there. Each test makes its own table and, where it writes files, its own
 * temporary folder.
 */
#include "TableFixture.h"

#include "tessaly/common/GridRows.h"
#include "tessaly/common/TextSearch.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/settings/DeviceType.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;

class tst_AccessTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenRoundTrip_data();
    void goldenRoundTrip();
    void missingFileGivesEmptyNumberedTable();
    void refillingClearsEveryCell();
    void rowsBeyondLimitAreLeftOut();
    void nodeBetweenRowsIsAnEmptyRow();
    void malformedTableFileIsReported();
    void malformedSettingsFileIsReportedByPdoTablesOnly();
    void deviceTypeIsReadAtEveryFill();
    void hiddenColumnsMoveWithTheirRows();
    void insertedRowEndsTheTableAndIsRefused();
    void rowWithoutFirstCellIsRefused_data();
    void rowWithoutFirstCellIsRefused();
    void fullTableTakesNoInsertedRow_data();
    void fullTableTakesNoInsertedRow();
    void pasteStaysInsideTheGrid();
    void inputFitsTheCellsEditor_data();
    void inputFitsTheCellsEditor();
    void failedSaveReportsTheFile();
    void restoredSpanBringsBackRowsAndOrigins();
    void findReadsTheGivenColumnsRowByRow_data();
    void findReadsTheGivenColumnsRowByRow();
};

namespace {

// Pairs the file name of a table in the project folder with the function that returns its
// description, so tests can go through all five kinds alike.
struct TableFile
{
    QString name;
    const AccessTableDescription &(*description)();
};

const QList<TableFile> &tableFiles()
{
    // The list is static, so the iterator goldenRoundTrip keeps into it stays valid after the
    // call.
    static const QList<TableFile> files = {
        {QStringLiteral("sdo.xml"), clientSdoTable},
        {QStringLiteral("rpdodef.xml"), receivePdoTable},
        {QStringLiteral("Transmit_Pdo.xml"), transmitPdoTable},
        {QStringLiteral("emcydef.xml"), emergencyTable},
        {QStringLiteral("NodeGuard.xml"), nodeGuardTable},
    };
    return files;
}

// Repeats one row element count times inside the root. The version comment stands after the
// closing tag: as a child of the root it would be read as one more row.
QString rowsOf(const QByteArray &root, int count, const QByteArray &row)
{
    QByteArray xml = "<" + root + ">";
    for (int i = 0; i < count; ++i)
        xml += row;
    return QString::fromUtf8(xml + "</" + root + "><!--SW_VERSION = 2.001-->");
}

} // namespace

void tst_AccessTable::goldenRoundTrip_data()
{
    QTest::addColumn<QString>("folder");
    const QDir golden(QFINDTESTDATA("data/golden"));
    // Without this check a missing folder would give no data rows, and nothing would say why.
    QVERIFY(golden.exists());
    // Each subfolder becomes a test of its own name, so a new case takes a new folder and no code.
    for (const QString &name : golden.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QTest::newRow(qPrintable(name)) << golden.filePath(name);
}

// Each folder holds one table file (with ParGen.xml when the device type matters) and
// the file that a save writes after showing it unchanged; check.txt, where present,
// holds the message the check of OK gives for it.
void tst_AccessTable::goldenRoundTrip()
{
    QFETCH(QString, folder);
    const QDir dir(folder);
    // The folder's kind is told by which of the known file names it holds; the first match in
    // tableFiles() wins, so a folder should hold one table file.
    const auto file = std::find_if(tableFiles().cbegin(), tableFiles().cend(),
                                   [&](const TableFile &table) { return dir.exists(table.name); });
    // Must come before file is used: a folder without a known table file leaves it at the end of
    // the list.
    QVERIFY(file != tableFiles().cend());

    AccessTable table(file->description());
    // The path of ParGen.xml is passed even where the folder has none; a missing one is no error.
    const AccessTable::FillResult filled
        = table.fill(dir.filePath(file->name), dir.filePath(QStringLiteral("ParGen.xml")));
    QCOMPARE(filled.error, QString());
    QCOMPARE(filled.rowsLeftOut, 0);
    const QString checkFile = dir.filePath(QStringLiteral("check.txt"));
    // Without check.txt the expected message is empty, which means the check must accept the
    // table.
    const QString message = QFile::exists(checkFile) ? QString::fromUtf8(readFile(checkFile)).trimmed() : QString();
    QCOMPARE(table.check(englishStrings()), message);

    // Saving goes to a temporary folder, so the golden files stay as they are.
    QTemporaryDir out;
    QString error;
    QVERIFY(table.save(out.filePath(file->name), &error));
    // Compared byte for byte, so attribute order, spacing and the version comment after the root
    // count as well.
    QCOMPARE(readFile(out.filePath(file->name)), readFile(dir.filePath(QStringLiteral("expected.xml"))));
}

void tst_AccessTable::missingFileGivesEmptyNumberedTable()
{
    QTemporaryDir dir;
    AccessTable table(emergencyTable());
    const AccessTable::FillResult filled = table.fill(dir.filePath("emcydef.xml"), dir.filePath("ParGen.xml"));
    // A file that isn't there is an empty table and not an error.
    QCOMPARE(filled.error, QString());
    QCOMPARE(table.filledRowCount(), 0);
    // The header row and the 100 rows this table may hold; the row numbers in column 0 run from 1
    // to 100 although no row is filled.
    QCOMPARE(table.grid().rowCount(), 101);
    QCOMPARE(table.cell(0, 1), QStringLiteral("1"));
    QCOMPARE(table.cell(0, 100), QStringLiteral("100"));
    QCOMPARE(table.toXml(), QByteArray("<EMCY/><!--SW_VERSION = 2.001-->"));
    // Filling must not create the file it didn't find.
    QVERIFY(!QFile::exists(dir.filePath("emcydef.xml")));
}

void tst_AccessTable::refillingClearsEveryCell()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NodeGuard.xml");
    QVERIFY(writeFile(path, "<Node_Guarding><row NodeID=\"5\" GuardTime=\"100\"/></Node_Guarding>"));
    AccessTable table(nodeGuardTable());
    // Leaves text in column 4 of row 1, which the file has no attribute for, and in row 2, which
    // the file doesn't have. Both must be gone after the fill, not just the cells that get a new
    // value.
    fillRows(table, {{"1", "2", "3", "edited"}, {"7", "8", "9", "added"}});
    table.fill(path, dir.filePath("ParGen.xml"));
    QCOMPARE(rowCells(table, 3), (QList<QStringList> {{"5", "100", "", ""}, {"", "", "", ""}, {"", "", "", ""}}));
}

void tst_AccessTable::rowsBeyondLimitAreLeftOut()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rpdodef.xml");
    // Two rows more than the 64 this table takes: the first 64 are kept, the rest are counted in
    // rowsLeftOut, and the error stays empty.
    QVERIFY(writeFile(path, rowsOf("rpdodef", 66, "<row cobid=\"0x181\" dimension=\"8\"/>").toUtf8()));
    AccessTable table(receivePdoTable());
    const AccessTable::FillResult filled = table.fill(path, dir.filePath("ParGen.xml"));
    QCOMPARE(filled.error, QString());
    QCOMPARE(filled.rowsLeftOut, 2);
    QCOMPARE(table.filledRowCount(), 64);
    const QString checkFile = dir.filePath(QStringLiteral("check.txt"));
    const QString message = QFile::exists(checkFile) ? QString::fromUtf8(readFile(checkFile)).trimmed() : QString();
    QCOMPARE(table.check(englishStrings()), message);
    QCOMPARE(table.toXml().count("<row "), 64);

    // Exactly 64 rows is still within the limit; the same table is filled again, so the earlier
    // count must not linger.
    QVERIFY(writeFile(path, rowsOf("rpdodef", 64, "<row cobid=\"0x181\"/>").toUtf8()));
    QCOMPARE(table.fill(path, dir.filePath("ParGen.xml")).rowsLeftOut, 0);
}

void tst_AccessTable::nodeBetweenRowsIsAnEmptyRow()
{
    // Every child node of the root is a row, a comment too: it keeps its place as an
    // empty row (with what a missing access byte shows), which OK then refuses, while
    // the rows keep the element positions the mapping files name them by.
    AccessTable table(clientSdoTable());
    QCOMPARE(loadText(table,
                      "<sdo><row conf=\"48\" IndexA=\"1\" devIDB=\"5\" IndexB=\"0x2000\" SubindexB=\"1\" nbyteB=\"2\" "
                      "mnemonico=\"first\"/><!-- note -->"
                      "<row conf=\"1\" IndexA=\"2\" devIDB=\"6\" IndexB=\"0x2001\" SubindexB=\"0\" nbyteB=\"4\" "
                      "mnemonico=\"second\"/></sdo>"),
             0);
    // The conf attribute fills columns 2 to 4: 48 reads as 1, 0, ReadWrite and 1 reads as 0, 1,
    // ReadOnly. The comment node has no conf and shows 0, 0, ReadOnly, the same as a conf of zero
    // would.
    QCOMPARE(rowCells(table, 3),
             (QList<QStringList> {{"1", "1", "0", "ReadWrite", "5", "0x2000", "1", "2", "first"},
                                  {"", "0", "0", "ReadOnly", "", "", "", "", ""},
                                  {"2", "0", "1", "ReadOnly", "6", "0x2001", "0", "4", "second"}}));
    // Row elements are counted without the comment. The origin is the number of the element a row
    // came from, 0 for none, so grid row 3 is still element 2.
    QCOMPARE(table.fileRowsRead(), 2);
    QCOMPARE(table.rowOrigin(1), 1);
    QCOMPARE(table.rowOrigin(2), 0);
    QCOMPARE(table.rowOrigin(3), 2);
    // The comment's row has an empty first cell while a filled row follows it, so the check points
    // at row 2.
    QCOMPARE(table.firstFailure(englishStrings()).row, 2);
}

void tst_AccessTable::malformedTableFileIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sdo.xml");
    const QByteArray broken = "<sdo><row conf=\"50\" IndexA=\"1\">\n<row/></sdo>";
    QVERIFY(writeFile(path, broken));
    AccessTable table(clientSdoTable());
    // Puts text in beforehand, so the count of 0 below shows that a failed fill doesn't leave old
    // rows standing.
    fillRows(table, {{"9"}});
    const AccessTable::FillResult filled = table.fill(path, dir.filePath("ParGen.xml"));
    QVERIFY(filled.error.contains(QDir::toNativeSeparators(path)));
    QVERIFY2(filled.error.contains(QStringLiteral("line 2")), qPrintable(filled.error));
    QCOMPARE(table.filledRowCount(), 0);
    // The broken file must stay as it was, so the user can still repair it.
    QCOMPARE(readFile(path), broken);
}

void tst_AccessTable::malformedSettingsFileIsReportedByPdoTablesOnly()
{
    QTemporaryDir dir;
    const QString parGen = dir.filePath("ParGen.xml");
    // The closing tag of the root is missing. None of the table files exists in this folder, so an
    // error can only be about ParGen.xml.
    QVERIFY(writeFile(parGen, "<Par_Gen><Select_Device_Type>1</Select_Device_Type>"));
    for (const TableFile &file : tableFiles()) {
        AccessTable table(file.description());
        const AccessTable::FillResult filled = table.fill(dir.filePath(file.name), parGen);
        // Only the two PDO tables read the device type; the other three must fill without a word
        // about the broken settings.
        const bool readsDeviceType = file.name == u"rpdodef.xml" || file.name == u"Transmit_Pdo.xml";
        QCOMPARE(table.usesDeviceType(), readsDeviceType);
        QCOMPARE(filled.error.contains(QDir::toNativeSeparators(parGen)), readsDeviceType);
    }
}

void tst_AccessTable::deviceTypeIsReadAtEveryFill()
{
    QTemporaryDir dir;
    const QString parGen = dir.filePath("ParGen.xml");
    const QString path = dir.filePath("Transmit_Pdo.xml");
    AccessTable table(transmitPdoTable());

    // No ParGen.xml: device without Ethernet port, although the settings window would
    // show the other variant until it is saved.
    table.fill(path, parGen);
    QCOMPARE(table.deviceType(), int(DeviceWithoutEthernet));
    QVERIFY(table.isColumnShown(3));

    // The number may be written in hexadecimal. The same table object is filled again, so the type
    // must come from the file each time and not from the first fill.
    QVERIFY(writeFile(parGen, "<Par_Gen><Select_Device_Type>0x1</Select_Device_Type></Par_Gen>"));
    table.fill(path, parGen);
    QCOMPARE(table.deviceType(), int(DeviceWithEthernet));
    QVERIFY(!table.isColumnShown(3));

    QVERIFY(writeFile(parGen, "<Par_Gen><Select_Device_Type>5</Select_Device_Type></Par_Gen>"));
    table.fill(path, parGen);
    QVERIFY(table.isColumnShown(3));
    QVERIFY(!table.isColumnShown(4));
}

void tst_AccessTable::hiddenColumnsMoveWithTheirRows()
{
    AccessTable table(transmitPdoTable());
    table.setDeviceType(DeviceWithEthernet);
    // Column 3, the SMA, is hidden for this device type, yet it holds 100 and 200 to show whether
    // the hidden cells follow their rows.
    const QStringList first = {"0x181", "8", "100", "Y", "N", "10", "first"};
    const QStringList second = {"0x182", "8", "200", "N", "Y", "20", "second"};
    fillRows(table, {first, second});
    QVERIFY(!table.isColumnShown(3));

    // Called on the grid itself and not through insertRow of the table, so the shift has to carry
    // all columns, shown or not. QStringList(7) below is the blank row of seven empty cells.
    Insert_Grid_Row(1, table.grid());
    QCOMPARE(rowCells(table, 3), (QList<QStringList> {QStringList(7), first, second}));
    Delete_Grid_Row(1, table.grid());
    QCOMPARE(rowCells(table, 3), (QList<QStringList> {first, second, QStringList(7)}));
    // Hidden columns are saved as well: SMA is written although this device type doesn't show it.
    QCOMPARE(table.toXml(),
             QByteArray("<Trasmit_PDO>"
                        "<row COB-ID=\"0x181\" Dimension=\"8\" SMA=\"100\" OnChange=\"Y\" OnTimer=\"N\" "
                        "Timer=\"10\" Mnemonic=\"first\"/>"
                        "<row COB-ID=\"0x182\" Dimension=\"8\" SMA=\"200\" OnChange=\"N\" OnTimer=\"Y\" "
                        "Timer=\"20\" Mnemonic=\"second\"/>"
                        "</Trasmit_PDO><!--SW_VERSION = 2.001-->"));
}

void tst_AccessTable::insertedRowEndsTheTableAndIsRefused()
{
    AccessTable table(emergencyTable());
    fillRows(table, {{"1", "0", "0", "a"}, {"2", "0", "0", "b"}, {"3", "0", "0", "c"}});
    // Rows b and c move down to 3 and 4 and row 2 is blank, so the count of filled rows stops at 1
    // although three rows hold text.
    Insert_Grid_Row(2, table.grid());
    QCOMPARE(table.filledRowCount(), 1);
    QCOMPARE(table.cell(1, 4), QStringLiteral("3"));
    // OK would save only row 1, so the check stops it on the blank row.
    const AccessTable::CheckFailure failure = table.firstFailure(englishStrings());
    QCOMPARE(failure.message,
             QStringLiteral("Row 2 is empty, but 2 filled rows follow it: a table ends at its first "
                            "empty row. Fill row 2 in or delete it."));
    QCOMPARE(failure.row, 2);
    QCOMPARE(failure.column, 1);
    // Saving ends at the blank row and would drop b and c, which is why the check has to stop OK
    // before that.
    QCOMPARE(table.toXml(),
             QByteArray("<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" Error_Register=\"0\" "
                        "Mnemonic=\"a\"/></EMCY><!--SW_VERSION = 2.001-->"));
}

// Lets a pointer to a description be a test data column. The column keeps only the pointer, so the
// description must outlive the data function.
Q_DECLARE_METATYPE(const Tessaly::AccessTableDescription *)

void tst_AccessTable::rowWithoutFirstCellIsRefused_data()
{
    QTest::addColumn<const AccessTableDescription *>("description");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");

    const QStringList sdo {"100", "1", "2", "ReadWrite", "5", "0x2000", "1", "2", "Speed"};
    // The message names the first cell after the empty one that holds text, here Hi Byte with its
    // 1, and not the changed mnemonic.
    QTest::newRow("last row's Address cleared")
        << &clientSdoTable() << 0 << QList<QStringList> {sdo, with(with(sdo, 1, ""), 9, "Load")}
        << "Row 2 has an empty \"Address\", but its \"Hi Byte\" holds text: a table ends at its first row with "
           "an empty \"Address\". Fill in \"Address\" or delete row 2."
        << 2;
    QTest::newRow("only the mnemonic left")
        << &clientSdoTable() << 0 << QList<QStringList> {sdo, {"", "", "", "", "", "", "", "", "x"}}
        << "Row 2 has an empty \"Address\", but its \"Mnemonic\" holds text: a table ends at its first row with "
           "an empty \"Address\". Fill in \"Address\" or delete row 2."
        << 2;
    // What a row element without attributes reads as is no text of the user's.
    QTest::newRow("access byte of an empty element")
        << &clientSdoTable() << 0 << QList<QStringList> {sdo, {"", "0", "0", "ReadOnly"}} << QString() << 0;
    // A first cell of blanks counts as empty. Row 2 holds nothing at all, so the lost text in row
    // 3 is what gets reported.
    QTest::newRow("below an empty row")
        << &receivePdoTable() << 0 << QList<QStringList> {{"0x181", "8"}, {}, {"  ", "", "", "lost"}}
        << "Row 3 has an empty \"Cob-ID\", but its \"Mnemonic\" holds text: a table ends at its first row with "
           "an empty \"Cob-ID\". Fill in \"Cob-ID\" or delete row 3."
        << 3;
    // The text is lost on saving whether or not its column is shown, so hidden columns are looked
    // through too.
    QTest::newRow("in a hidden column")
        << &receivePdoTable() << 0 << QList<QStringList> {{"0x181", "8"}, {"", "", "100"}}
        << "Row 2 has an empty \"Cob-ID\", but its \"TimeOut (ms)\" holds text: a table ends at its first row "
           "with an empty \"Cob-ID\". Fill in \"Cob-ID\" or delete row 2."
        << 2;
    // N in either case is an unticked box and no text, so the row counts as empty and nothing is
    // reported.
    QTest::newRow("cleared check boxes") << &transmitPdoTable() << 1
                                         << QList<QStringList> {{"0x181", "8"}, {"", "", "", "N", "n"}} << QString()
                                         << 0;
    // One ticked box is enough to make the row hold something that saving would lose.
    QTest::newRow("ticked check box")
        << &transmitPdoTable() << 1 << QList<QStringList> {{"0x181", "8"}, {"", "", "", "N", "Y"}}
        << "Row 2 has an empty \"Cob-ID\", but its \"On Timer\" holds text: a table ends at its first row with "
           "an empty \"Cob-ID\". Fill in \"Cob-ID\" or delete row 2."
        << 2;
    // The row itself is named before the rows that follow it.
    QTest::newRow("before filled rows")
        << &nodeGuardTable() << 0 << QList<QStringList> {{"1", "1", "1"}, {"", "5"}, {"3", "1", "1"}}
        << "Row 2 has an empty \"Device ID\", but its \"Guard Time\" holds text: a table ends at its first row "
           "with an empty \"Device ID\". Fill in \"Device ID\" or delete row 2."
        << 2;
}

void tst_AccessTable::rowWithoutFirstCellIsRefused()
{
    QFETCH(const AccessTableDescription *, description);
    QFETCH(int, deviceType);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(int, row);
    AccessTable table(*description);
    table.setDeviceType(deviceType);
    fillRows(table, rows);
    const AccessTable::CheckFailure failure = table.firstFailure(englishStrings());
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.row, row);
    // A failure points at the empty first cell, which is column 1; with no failure both row and
    // column are 0.
    QCOMPARE(failure.column, row > 0 ? 1 : 0);
}

void tst_AccessTable::fullTableTakesNoInsertedRow_data()
{
    QTest::addColumn<const AccessTableDescription *>("description");
    QTest::addColumn<int>("limit");
    QTest::newRow("client SDO") << &clientSdoTable() << 1500;
    QTest::newRow("receive PDO") << &receivePdoTable() << 64;
    QTest::newRow("transmit PDO") << &transmitPdoTable() << 32;
    QTest::newRow("emergency") << &emergencyTable() << 100;
    QTest::newRow("node guarding") << &nodeGuardTable() << 32;
}

void tst_AccessTable::fullTableTakesNoInsertedRow()
{
    QFETCH(const AccessTableDescription *, description);
    QFETCH(int, limit);
    AccessTable table(*description);
    QCOMPARE(table.rowLimit(), limit);
    // Whatever the last row holds, an insertion would push it off.
    const int lastColumn = table.columnCount() - 1;
    // The text goes in the last column and not the first, so a full table can't be told by its
    // filled rows alone.
    table.setCell(lastColumn, limit, QStringLiteral("last"));
    QVERIFY(table.isFull());
    // A copy taken before the attempt: a refused insertion must leave the whole grid untouched.
    const TextGrid before = table.grid();
    QVERIFY(!table.insertRow(1));
    QVERIFY(table.grid() == before);

    // A cell of blanks doesn't count as text, so the last row is free again and may be pushed off.
    table.setCell(lastColumn, limit, QStringLiteral(" "));
    QVERIFY(!table.isFull());
    table.setCell(1, 1, QStringLiteral("first"));
    QVERIFY(table.insertRow(1));
    // The insertion at row 1 moved the old first row to row 2.
    QCOMPARE(table.cell(1, 2), QStringLiteral("first"));
}

void tst_AccessTable::pasteStaysInsideTheGrid()
{
    AccessTable table(nodeGuardTable());
    // Rows of different length, one wider than the table and one shorter than the columns it goes
    // to, as a clipboard may hold them.
    const QList<QStringList> block = {{"1", "10", "2", "one", "beyond"}, {"2", "20"}, {"3"}};

    // Into columns 2 and 4 only (as with column 3 hidden), from row 31 of 32.
    QCOMPARE(table.paste(31, {2, 4}, block), 2);
    QCOMPARE(rowCells(table, 32).mid(30), (QList<QStringList> {{"", "1", "", "10"}, {"", "2", "", "20"}}));

    // Never the header row, never column 0.
    QCOMPARE(table.paste(0, {1}, block), 0);
    // The values pair up with the columns: x for column 0 and y for column 5, past the table's
    // last, are dropped, and z lands in column 1. The row counts as pasted because one value got
    // in.
    QCOMPARE(table.paste(1, {0, 5, 1}, {{"x", "y", "z"}}), 1);
    QCOMPARE(table.cell(0, 1), QStringLiteral("1"));
    QCOMPARE(table.cell(1, 1), QStringLiteral("z"));
    QCOMPARE(table.cell(1, 0), QString());
}

void tst_AccessTable::inputFitsTheCellsEditor_data()
{
    QTest::addColumn<bool>("transmit"); // else client SDO
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("cell");

    QTest::newRow("free text as typed") << false << 9 << "  Speed 0x10 "
                                        << "  Speed 0x10 ";
    // The tab and the control character go and the letters stay. The literal is split after \x01
    // because the c would otherwise be read as part of the hex number.
    QTest::newRow("control characters dropped") << false << 9
                                                << "a\tb\x01"
                                                   "c"
                                                << "abc";
    QTest::newRow("pick list item") << false << 4 << "ReadWrite"
                                    << "ReadWrite";
    // Blanks around the item and its case are ignored, and the cell gets the spelling of the list.
    QTest::newRow("pick list item in any case") << false << 4 << " readonly"
                                                << "ReadOnly";
    // Text that matches no item empties the cell, so a pick list column never holds a value its
    // editor couldn't show.
    QTest::newRow("not a pick list item") << false << 4 << "RW"
                                          << "";
    QTest::newRow("check box Y") << true << 4 << "y"
                                 << "Y";
    QTest::newRow("check box N") << true << 5 << "N"
                                 << "N";
    // Other text than Y unticks the box and gives N, but empty input stays empty, as the next case
    // shows.
    QTest::newRow("check box other text") << true << 5 << "1"
                                          << "N";
    QTest::newRow("check box empty") << true << 4 << ""
                                     << "";
}

void tst_AccessTable::inputFitsTheCellsEditor()
{
    QFETCH(bool, transmit);
    QFETCH(int, column);
    QFETCH(QString, input);
    QFETCH(QString, cell);

    AccessTable table(transmit ? transmitPdoTable() : clientSdoTable());
    table.setCellInput(column, 1, input);
    QCOMPARE(table.cell(column, 1), cell);
}

void tst_AccessTable::failedSaveReportsTheFile()
{
    QTemporaryDir dir;
    // The folder in the path doesn't exist, so the file can't be created there.
    const QString path = dir.filePath("missing folder/emcydef.xml");
    AccessTable table(emergencyTable());
    QString error;
    QVERIFY(!table.save(path, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
}

void tst_AccessTable::restoredSpanBringsBackRowsAndOrigins()
{
    AccessTable table(receivePdoTable());
    QCOMPARE(loadText(table,
                      "<rpdodef><row cobid=\"1\" dimension=\"8\" TimeOut=\"5\" Mnemonic=\"a\"/>"
                      "<row cobid=\"2\" dimension=\"8\"/><row cobid=\"3\" dimension=\"8\"/></rpdodef>"),
             0);
    const TextGrid original = table.grid();
    // Takes all rows up to the limit, texts and origins together, before the edits below.
    const AccessTable::RowSpan span = table.rowSpan(1, table.rowLimit());
    QCOMPARE(span.origins.size(), table.rowLimit());
    // Row 1 goes and a blank row is put in at 2, so the grid now holds element 2, a blank row and
    // element 3. The origins to be saved stop at the blank row and are just {2}.
    table.deleteRow(1);
    table.insertRow(2);
    QCOMPARE(table.savedRowOrigins(), QList<int> {2});
    // Exactly the cells whose text comes back, row by row.
    QCOMPARE(table.restore(span), (QList<AccessTable::CellPlace> {{1, 1}, {1, 3}, {1, 4}, {2, 1}, {2, 2}}));
    QCOMPARE(table.grid(), original);
    QCOMPARE(table.savedRowOrigins(), (QList<int> {1, 2, 3}));

    // A span reaching past the grid holds the rows inside it only.
    const AccessTable::RowSpan edge = table.rowSpan(table.rowLimit() - 1, table.rowLimit() + 5);
    QCOMPARE(edge.firstRow, table.rowLimit() - 1);
    QCOMPARE(edge.origins.size(), 2);
    QCOMPARE(table.rowSpan(0, 0).origins.size(), 0);
}

void tst_AccessTable::findReadsTheGivenColumnsRowByRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wrapped");

    const QList<int> all {1, 2, 3, 4};
    QTest::newRow("along the row first") << "a" << all << 1 << 1 << false << 1 << 4 << false;
    // The search starts after the current cell, so Alpha in the starting cell isn't found again
    // and Gamma in row 3 is.
    QTest::newRow("then the next rows") << "a" << all << 1 << 4 << false << 3 << 4 << false;
    // The starting cell holds "late", which has an a in it, but it is passed over; the search goes
    // round to row 1 and says so in wrapped.
    QTest::newRow("round past the last row") << "a" << all << 64 << 4 << false << 1 << 4 << true;
    QTest::newRow("backwards") << "a" << all << 3 << 4 << true << 1 << 4 << false;
    // 0x181 is 385, so a number is found in either notation. Row 1 holds 0x181 itself but is the
    // starting cell, so the 385 in row 2 comes first.
    QTest::newRow("hex finds decimal") << "0x181" << all << 1 << 1 << false << 2 << 1 << false;
    QTest::newRow("decimal finds hex") << "385" << all << 2 << 1 << false << 1 << 1 << true;
    // The word stands in column 3, which isn't among the columns given. Row and column 0 mean
    // nothing was found.
    QTest::newRow("hidden column is skipped") << "secret" << QList<int> {1, 2, 4} << 1 << 1 << false << 0 << 0 << false;
    // Looks through all rows up to the limit and doesn't stop at the first empty one, where saving
    // would.
    QTest::newRow("rows below the content too") << "late" << all << 1 << 1 << false << 64 << 4 << false;
    // With 0, 0 as the start the first cell counts too: its 0x181 has an 8 in it.
    QTest::newRow("no current cell: from the first") << "8" << all << 0 << 0 << false << 1 << 1 << false;
    // The search went all the way round, but wrapped stays false when there is no match.
    QTest::newRow("not found") << "zzz" << all << 1 << 1 << false << 0 << 0 << false;
}

void tst_AccessTable::findReadsTheGivenColumnsRowByRow()
{
    AccessTable table(receivePdoTable());
    fillRows(table, {{"0x181", "8", "", "Alpha"}, {"385", "8", "secret", ""}, {"0x183", "2", "", "Gamma"}});
    // Puts a text in the last row, far below the filled ones, for the cases that reach or pass the
    // end of the grid.
    table.setCell(4, table.rowLimit(), QStringLiteral("late"));
    QFETCH(QString, text);
    QFETCH(QList<int>, columns);
    QFETCH(int, fromRow);
    QFETCH(int, fromColumn);
    QFETCH(bool, backwards);
    const AccessTable::FoundCell found = table.find(TextSearch(text), columns, fromRow, fromColumn, backwards);
    QTEST(found.row, "row");
    QTEST(found.column, "column");
    QTEST(found.wrapped, "wrapped");
}

QTEST_GUILESS_MAIN(tst_AccessTable)
#include "tst_AccessTable.moc"
