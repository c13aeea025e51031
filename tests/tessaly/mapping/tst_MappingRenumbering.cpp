/*
 * Tests how the register entries of a mapping file follow their frames when rows of the frame
 * table are deleted, inserted, moved or added. The new table is given as a list of origins: the
 * position is the new row, the value the old one, both counted from 1, and 0 marks a row that
 * brings nothing. The file tests write a mapping file into a temporary folder, call prepare, look
 * at its status, then call commit and compare the file byte for byte. The order matters, because
 * prepare only works out the result and commit alone writes it.
 */
#include "MappingFixture.h"

#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingRenumbering.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using Status = MappingRenumbering::Status;

// Lets a test table hold a description by its address, since columns and QFETCH pass values
// through Qt's meta-type system. The macro specialises a Qt template, so it has to stay outside
// every namespace, with the type's name in full.
Q_DECLARE_METATYPE(const Tessaly::MappingDescription *)

class tst_MappingRenumbering final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // built there, so the two must be renamed together.
    void framesMove_data();
    void framesMove();
    void registersFollowTheirFrames_data();
    void registersFollowTheirFrames();
    void absentOrUnreadableFileIsLeftAlone();
    void addedRowsBringTheirRegisters();
};

void tst_MappingRenumbering::framesMove_data()
{
    QTest::addColumn<int>("rowsRead");
    QTest::addColumn<QList<int>>("origins");
    QTest::addColumn<bool>("moved");

    QTest::newRow("unchanged") << 3 << QList<int> {1, 2, 3} << false;
    // The 0 stands after the rows that were read, so rows 1 and 2 keep their numbers and no entry
    // has to change.
    QTest::newRow("row appended") << 2 << QList<int> {1, 2, 0} << false;
    QTest::newRow("empty table stays empty") << 0 << QList<int> {} << false;
    QTest::newRow("first deleted") << 3 << QList<int> {2, 3} << true;
    // Rows 1 and 2 keep their numbers here, but old row 3 is gone, and an entry naming it would be
    // left without a frame. That counts as a move too.
    QTest::newRow("last deleted") << 3 << QList<int> {1, 2} << true;
    QTest::newRow("inserted at the top") << 2 << QList<int> {0, 1, 2} << true;
    // An origin above rowsRead means an added row that has registers: with 2 rows read, 3 is the
    // first of these. Nothing old moves, yet the file has to gain entries.
    QTest::newRow("row added with registers of its own") << 2 << QList<int> {1, 2, 3} << true;
}

void tst_MappingRenumbering::framesMove()
{
    QFETCH(int, rowsRead);
    QFETCH(QList<int>, origins);
    QFETCH(bool, moved);
    QCOMPARE(MappingRenumbering::framesMove(rowsRead, origins), moved);
}

void tst_MappingRenumbering::registersFollowTheirFrames_data()
{
    QTest::addColumn<const MappingDescription *>("mapping");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<int>>("origins");
    QTest::addColumn<QByteArray>("after");

    // Old row 2 becomes 1, old row 3 becomes 2, and the entry of row 1 is dropped. The input lists
    // its rows as 1, 3, 2, so the expected text also fixes that entries come out ordered by their
    // new number, not in file order.
    QTest::newRow("receive: first of three deleted")
        << &receivePdoMapping()
        << QByteArray("<sdopdo><row index=\"1\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
                      "<row index=\"3\" subindex=\"0\" nrpdo=\"3\" poscomp=\"1\"/>"
                      "<row index=\"2\" subindex=\"0\" nrpdo=\"2\" poscomp=\"2\"/></sdopdo>")
        << QList<int> {2, 3}
        << projectFile("<sdopdo><row index=\"2\" subindex=\"0\" nrpdo=\"1\" poscomp=\"2\"/>"
                       "<row index=\"3\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/></sdopdo>");
    QTest::newRow("transmit: row inserted at the top")
        << &transmitPdoMapping()
        << QByteArray("<Transmit_PDO_Define><row Index=\"9\" NrPdo=\"1\" PosComp=\"16\" Send_on_Write=\"1\"/>"
                      "</Transmit_PDO_Define>")
        << QList<int> {0, 1}
        << projectFile("<Transmit_PDO_Define><row Index=\"9\" NrPdo=\"2\" PosComp=\"16\" Send_on_Write=\"1\"/>"
                       "</Transmit_PDO_Define>");
    // These entries carry no row number; their place among the EMCY_ROW elements is the number.
    // Origins {1, 3, 0} therefore pull the third entry up to second place, and the new row needs
    // an empty EMCY_ROW to hold the third.
    QTest::newRow("emergency: middle entry deleted")
        << &emergencyMapping()
        << QByteArray("<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"1\" Dati_Byte=\"1\"/></EMCY_ROW>"
                      "<EMCY_ROW><Dati Dati_Word=\"2\" Dati_Byte=\"2\"/></EMCY_ROW>"
                      "<EMCY_ROW><Dati Dati_Word=\"3\" Dati_Byte=\"3\"/></EMCY_ROW></EMCY_Word>")
        << QList<int> {1, 3, 0}
        << projectFile("<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"1\" Dati_Byte=\"1\"/></EMCY_ROW>"
                       "<EMCY_ROW><Dati Dati_Word=\"3\" Dati_Byte=\"3\"/></EMCY_ROW><EMCY_ROW/></EMCY_Word>");
}

void tst_MappingRenumbering::registersFollowTheirFrames()
{
    QFETCH(const MappingDescription *, mapping);
    QFETCH(QByteArray, before);
    QFETCH(QList<int>, origins);
    QFETCH(QByteArray, after);

    QTemporaryDir folder;
    const QString path = folder.filePath("mapping.xml");
    QVERIFY(writeFile(path, before));
    // The count of rows read is 3 for every data row. In the transmit case {0, 1} thus drops old
    // rows 2 and 3 as well, which shows nowhere because its file has an entry for row 1 only.
    const MappingRenumbering renumbering = MappingRenumbering::prepare(*mapping, path, 3, origins);
    QCOMPARE(renumbering.status(), Status::Rewrite);
    // Nothing is written before the commit.
    QCOMPARE(readFile(path), before);
    QString error;
    QVERIFY(renumbering.commit(path, &error));
    QCOMPARE(readFile(path), after);
}

void tst_MappingRenumbering::absentOrUnreadableFileIsLeftAlone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("sdopdo.xml");
    QString error;
    // Origins {2} delete row 1 of two, which would call for a rewrite; it is the absent file alone
    // that makes the status Unchanged.
    const MappingRenumbering absent = MappingRenumbering::prepare(receivePdoMapping(), path, 2, {2});
    QCOMPARE(absent.status(), Status::Unchanged);
    // With nothing to write, commit still reports success and must not create the file.
    QVERIFY(absent.commit(path, &error));
    QVERIFY(!QFile::exists(path));

    // The row element is never closed, so the XML is not well formed.
    const QByteArray broken = "<sdopdo><row nrpdo=\"2\">";
    QVERIFY(writeFile(path, broken));
    const MappingRenumbering unreadable = MappingRenumbering::prepare(receivePdoMapping(), path, 2, {2});
    QCOMPARE(unreadable.status(), Status::Unreadable);
    QVERIFY(unreadable.error().contains(QStringLiteral("line 1")));
    // A commit after Unreadable also returns true and keeps the bytes, so its result does not tell
    // a caller that the file was skipped; status() does.
    QVERIFY(unreadable.commit(path, &error));
    QCOMPARE(readFile(path), broken);

    // Rows that did not move leave the file as it is, whatever it holds.
    QVERIFY(writeFile(path, "<sdopdo><row nrpdo=\"9\"/></sdopdo>"));
    QCOMPARE(MappingRenumbering::prepare(receivePdoMapping(), path, 2, {1, 2}).status(), Status::Unchanged);
}

void tst_MappingRenumbering::addedRowsBringTheirRegisters()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("sdopdo.xml");
    // Each inner list holds the registers of one added row, numbered on from the rows read. The
    // two numbers after the register name end up in poscomp as the first times 16 plus the second:
    // 2 and 1 give 33, 0 and 1 give 1.
    const QList<QList<TMod_Reg>> added = {{TMod_Reg {"200", 2, 1, 0}}, {TMod_Reg {"201", 0, 1, 0}}};
    // The file's row 2 was deleted, an import added two rows, and one of those moved to the top.
    QVERIFY(writeFile(path,
                      "<sdopdo><row index=\"1\" subindex=\"0\" nrpdo=\"1\" poscomp=\"1\"/>"
                      "<row index=\"2\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/></sdopdo>"));
    // With 2 rows read, origin 3 is the first added row (register 200) and 4 the second (201). So
    // {4, 1, 3} puts 201 in row 1, old row 1 in row 2 and 200 in row 3; old row 2 is not named and
    // loses its entry.
    const MappingRenumbering renumbering = MappingRenumbering::prepare(receivePdoMapping(), path, 2, {4, 1, 3}, added);
    QString error;
    QVERIFY(renumbering.commit(path, &error));
    QCOMPARE(readFile(path),
             projectFile("<sdopdo><row index=\"201\" subindex=\"0\" nrpdo=\"1\" poscomp=\"1\"/>"
                         "<row index=\"1\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/>"
                         "<row index=\"200\" subindex=\"0\" nrpdo=\"3\" poscomp=\"33\"/>"
                         "</sdopdo>"));

    // Without a mapping file, the added rows' registers make one.
    QVERIFY(QFile::remove(path));
    // With 0 rows read, origin 1 is already the first added row. The second one is not among the
    // origins, so register 201 must not appear.
    QVERIFY(MappingRenumbering::prepare(receivePdoMapping(), path, 0, {1}, added).commit(path, &error));
    QCOMPARE(readFile(path),
             projectFile("<sdopdo><row index=\"200\" subindex=\"0\" nrpdo=\"1\" poscomp=\"33\"/></sdopdo>"));
}

QTEST_GUILESS_MAIN(tst_MappingRenumbering)
#include "tst_MappingRenumbering.moc"
