/*
 * Compares pairs of configurations and checks the reported differences as lines of text, including
 * their order. writeFolder() writes a base configuration with chosen files replaced, and lines()
 * turns the result into strings. Two folders are compared through ComparedConfiguration, which
 * keeps values as they were written. A folder against a recovered image goes through the overload
 * with an error text: it gives no result when the folder does not compile, so its result must be
 * tested before it is read.
 */
#include "RecoveryTestData.h"
#include "tessaly/output/OutputTestFolder.h"
#include "tessaly/recovery/ComparedConfiguration.h"
#include "tessaly/recovery/ConfigurationComparison.h"
#include "tessaly/recovery/ImageRecovery.h"

#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

// A small configuration of every kind of file; each case changes one of them.
const QList<QPair<QString, QString>> BaseFiles = {
    {u"sdo.xml"_s,
     u"<sdo><row conf=\"131\" IndexA=\"100\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x6064\" SubindexB=\"0\" "
     u"nbyteB=\"4\" mnemonico=\"Position\"/><row conf=\"81\" IndexA=\"102\" SubindexA=\"0\" devIDB=\"5\" "
     u"IndexB=\"0x6040\" SubindexB=\"0\" nbyteB=\"2\" mnemonico=\"Control\"/></sdo>"_s},
    {u"Transmit_Pdo.xml"_s,
     u"<Trasmit_PDO><row COB-ID=\"0x205\" Dimension=\"2\" SMA=\"300\" OnChange=\"Y\" OnTimer=\"N\" Timer=\"\" "
     u"Mnemonic=\"\"/></Trasmit_PDO>"_s},
    {u"rpdodef.xml"_s,
     u"<rpdodef><row cobid=\"0x185\" id_dev_orig=\"1\" dimension=\"4\" posind=\"0\" n_tpdo=\"0\" TimeOut=\"100\" "
     u"Mnemonic=\"Status\"/></rpdodef>"_s},
    {u"sdopdo.xml"_s,
     u"<sdopdo><row index=\"200\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/><row index=\"201\" subindex=\"0\" "
     u"nrpdo=\"1\" poscomp=\"52\"/></sdopdo>"_s},
    {u"NodeGuard.xml"_s,
     u"<Node_Guarding><row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"4\" Mnemonic=\"\"/></Node_Guarding>"_s},
};

// Writes BaseFiles with the given changes applied; an empty replacement leaves the file out. A
// change to ParGen.xml is honoured just as the first entry of the list, because that is the one
// place looked at. A change to a file that is neither ParGen.xml nor in BaseFiles has no effect.
void writeFolder(OutputTestFolder &folder, const QList<QPair<QString, QString>> &changes)
{
    // value(0) gives a pair of empty strings for an empty list, so a call without changes is fine.
    folder.writeParGen(changes.value(0).first == u"ParGen.xml"
                           ? QList<QPair<QString, QString>> {{u"CAN_id"_s, changes.value(0).second}}
                           : QList<QPair<QString, QString>> {});
    for (const auto &[name, root] : BaseFiles) {
        QString text = root;
        bool removed = false;
        // The loop does not stop at a match, so the last change to a file wins.
        for (const auto &[changed, replacement] : changes) {
            if (changed == name) {
                text = replacement;
                removed = replacement.isEmpty();
            }
        }
        if (!removed)
            folder.write(name, text);
    }
}

// Keeps the order of the differences, so the comparisons below also fix the order in which they
// are reported.
QStringList lines(const QList<ConfigurationDifference> &differences)
{
    QStringList result;
    for (const ConfigurationDifference &difference : differences)
        result.append(difference.line());
    return result;
}

} // namespace

// The differences in meaning between two configurations: each kind once between two
// folders, then folders against the images they compile to.
class tst_ConfigurationComparison final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachKindOfDifference_data();
    void eachKindOfDifference();
    void theDemoAgreesWithItsOwnImages_data();
    void theDemoAgreesWithItsOwnImages();
    void aChangedRowIsOneDifferenceFromTheImage();
    void aFolderThatDoesNotCompileCannotBeCompared();
};

// Rows of B often leave out columns that A holds as 0 or empty, such as SubindexA, and no
// difference is expected for them. In the "text forms" row the numbers agree once they are read:
// 0x83 is 131, 24676 is 0x6064 and 0x66 is 102, while a dollar sign also marks hexadecimal.
void tst_ConfigurationComparison::eachKindOfDifference_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content"); // of the file in B; empty: B lacks it
    QTest::addColumn<QStringList>("expected");

    // The 1 on the left is what writeParGen() writes by default; both values appear as written,
    // not converted.
    QTest::newRow("setting") << u"ParGen.xml"_s << u"<CAN_id>0x7F</CAN_id>"_s
                             << QStringList {u"ParGen.xml CAN_id: 1 -> 0x7F"_s};
    // Two changed cells of one row give two lines, and row numbers start at 1.
    QTest::newRow("cell") << u"sdo.xml"_s
                          << u"<sdo><row conf=\"131\" IndexA=\"100\" devIDB=\"5\" IndexB=\"0x6064\" SubindexB=\"0\" "
                             u"nbyteB=\"4\" mnemonico=\"Position\"/><row conf=\"81\" IndexA=\"103\" devIDB=\"5\" "
                             u"IndexB=\"0x6040\" SubindexB=\"1\" nbyteB=\"2\" mnemonico=\"Control\"/></sdo>"_s
                          << QStringList {u"sdo.xml row 2 IndexA: 102 -> 103"_s, u"sdo.xml row 2 SubindexB: 0 -> 1"_s};
    // A row without a partner is printed with its values; SubindexA, which is 0 in A, is not
    // listed.
    QTest::newRow("row only in A")
        << u"sdo.xml"_s
        << u"<sdo><row conf=\"131\" IndexA=\"100\" devIDB=\"5\" IndexB=\"0x6064\" SubindexB=\"0\" nbyteB=\"4\" "
           u"mnemonico=\"Position\"/></sdo>"_s
        << QStringList {u"sdo.xml row 2: only in A: conf=81 IndexA=102 devIDB=5 IndexB=0x6040 SubindexB=0 nbyteB=2 "
                        u"mnemonico=Control"_s};
    QTest::newRow("row only in B") << u"NodeGuard.xml"_s
                                   << u"<Node_Guarding><row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"4\"/>"
                                      u"<row NodeID=\"6\" GuardTime=\"500\" LifeTimeFactor=\"3\"/></Node_Guarding>"_s
                                   << QStringList {
                                          u"NodeGuard.xml row 2: only in B: NodeID=6 GuardTime=500 LifeTimeFactor=3"_s};
    // Mapping rows are named by frame and register instead of by row number.
    QTest::newRow("mapping") << u"sdopdo.xml"_s
                             << u"<sdopdo><row index=\"200\" nrpdo=\"1\" poscomp=\"17\"/><row index=\"201\" "
                                u"nrpdo=\"1\" poscomp=\"52\"/></sdopdo>"_s
                             << QStringList {u"sdopdo.xml frame 1 register 200 poscomp: 18 -> 17"_s};
    // The register is part of what identifies a mapping row, so turning 201 into 202 is not a
    // changed cell but one row missing on each side.
    QTest::newRow("mapping only in A and B")
        << u"sdopdo.xml"_s
        << u"<sdopdo><row index=\"200\" nrpdo=\"1\" poscomp=\"18\"/><row index=\"202\" nrpdo=\"1\" "
           u"poscomp=\"52\"/></sdopdo>"_s
        << QStringList {u"sdopdo.xml frame 1 register 201: only in A: poscomp=52"_s,
                        u"sdopdo.xml frame 1 register 202: only in B: poscomp=52"_s};
    // The empty content makes writeFolder() leave the file out of B.
    QTest::newRow("file only in A") << u"NodeGuard.xml"_s << QString() << QStringList {u"NodeGuard.xml: only in A"_s};
    QTest::newRow("mnemonic between folders")
        << u"rpdodef.xml"_s
        << u"<rpdodef><row cobid=\"0x185\" dimension=\"4\" TimeOut=\"100\" Mnemonic=\"State\"/></rpdodef>"_s
        << QStringList {u"rpdodef.xml row 1 Mnemonic: Status -> State"_s};
    // The same numbers and ticks, written otherwise: no difference.
    QTest::newRow("text forms") << u"sdo.xml"_s
                                << u"<sdo><row conf=\"0x83\" IndexA=\" 100\" devIDB=\"$5\" IndexB=\"24676\" "
                                   u"SubindexB=\"0X0\" nbyteB=\"+4\" mnemonico=\"Position\"/><row conf=\"81\" "
                                   u"IndexA=\"0x66\" devIDB=\"5\" IndexB=\"$6040\" SubindexB=\"0\" nbyteB=\"2\" "
                                   u"mnemonico=\"Control\"/></sdo>"_s
                                << QStringList {};
    // 517 is 0x205 and 0x12C is 300, so the ticks are the one thing left that could differ, and
    // their case does not count.
    QTest::newRow("ticks in either case") << u"Transmit_Pdo.xml"_s
                                          << u"<Trasmit_PDO><row COB-ID=\"517\" Dimension=\"2\" SMA=\"0x12C\" "
                                             u"OnChange=\"y\" OnTimer=\"n\" Timer=\"\"/></Trasmit_PDO>"_s
                                          << QStringList {};
}

void tst_ConfigurationComparison::eachKindOfDifference()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QStringList, expected);
    OutputTestFolder a;
    OutputTestFolder b;
    // A is the unchanged base in every row, so a reported difference comes from the one file
    // changed in B.
    writeFolder(a, {});
    writeFolder(b, {{file, content}});

    const QList<ConfigurationDifference> differences = ConfigurationComparison::compare(
        ComparedConfiguration::fromFolder(a.files()), ComparedConfiguration::fromFolder(b.files()));
    QCOMPARE(lines(differences), expected);
}

void tst_ConfigurationComparison::theDemoAgreesWithItsOwnImages_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::newRow("bank.bin") << 0;
    QTest::newRow("ESP32 banks") << 1;
}

void tst_ConfigurationComparison::theDemoAgreesWithItsOwnImages()
{
    QFETCH(int, deviceType);
    const ProjectFileSet demo = RecoveryTestData::files(u"Demo"_s);
    const std::array<QByteArray, 3> images = RecoveryTestData::images(demo);
    const RecoveredConfiguration recovered
        = deviceType == 0 ? ImageRecovery::fromBankBin(images[0]) : ImageRecovery::fromEsp32(images[1], images[2]);
    QString error;
    // No differences are expected although an image lacks things the folder has, such as
    // mnemonics: the comparison must leave out what the image cannot hold.
    const auto differences = ConfigurationComparison::compare(demo, recovered, &error);
    QVERIFY2(differences, qPrintable(error));
    QCOMPARE(lines(*differences), QStringList());
    // Either way round.
    QCOMPARE(lines(*ConfigurationComparison::compare(recovered, demo, &error)), QStringList());
}

void tst_ConfigurationComparison::aChangedRowIsOneDifferenceFromTheImage()
{
    OutputTestFolder a;
    writeFolder(a, {});
    // The device holds what A compiles to, while the folder compared with it below is B.
    const RecoveredConfiguration device = ImageRecovery::fromBankBin(RecoveryTestData::images(a.files())[0]);

    // A changed cell, a new mnemonic (which no image holds) and a time-out (which
    // bank.bin does not hold): one difference.
    OutputTestFolder b;
    writeFolder(b,
                {{u"rpdodef.xml"_s,
                  u"<rpdodef><row cobid=\"0x186\" dimension=\"4\" TimeOut=\"5\" "
                  u"Mnemonic=\"Other\"/></rpdodef>"_s}});
    QString error;
    const auto differences = ConfigurationComparison::compare(b.files(), device, &error);
    QVERIFY2(differences, qPrintable(error));
    // B is passed first, so its value stands on the left: 0x186 is 390 and the device's 0x185 is
    // 389. Both are decimal here, unlike the values in a comparison of two folders.
    QCOMPARE(lines(*differences), QStringList {u"rpdodef.xml row 1 cobid: 390 -> 389"_s});
    QCOMPARE(differences->first().kind, ConfigurationDifference::Kind::Cell);
}

void tst_ConfigurationComparison::aFolderThatDoesNotCompileCannotBeCompared()
{
    OutputTestFolder a;
    writeFolder(a, {});
    // The word in place of a number is what stops the compile; the rest of the folder is the valid
    // base.
    a.write(u"emcydef.xml"_s, u"<EMCY><row ID_EMCY=\"one\" EMCY_Error_Code=\"1\" Error_Register=\"1\"/></EMCY>"_s);
    a.write(u"emcyword.xml"_s, u"<EMCY_Word><EMCY_ROW/></EMCY_Word>"_s);
    // This folder cannot supply an image itself, so a valid one is read from the golden files; the
    // error can then come from the folder alone.
    const RecoveredConfiguration device
        = ImageRecovery::fromBankBin(readFile(QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/expected/bank.bin"_s));
    QString error;
    // A failed compile must give no result at all, since an empty list would mean that both sides
    // agree.
    QVERIFY(!ConfigurationComparison::compare(a.files(), device, &error));
    QVERIFY2(error.contains(u"the configuration does not compile: 'one' is not a valid integer value"_s),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ConfigurationComparison)
#include "tst_ConfigurationComparison.moc"
