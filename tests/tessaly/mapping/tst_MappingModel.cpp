/*
 * Checks the mapping model through its three descriptions: receive PDOs, transmit PDOs and
 * emergencies. Most tests write a table file, which supplies the frames, and a mapping file, which
 * supplies their registers, load both and then compare edits, list texts, search results or the
 * XML written back. One contrast runs through the tests: registers read from a file are kept as
 * they stand, while Add_Mod_Reg() and Modify_Mod_Reg() enforce the rules on index and bytes.
 * Frames and registers are addressed by position from 0, and -1 means that none is selected.
 */
#include "MappingFixture.h"

#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingFile.h"
#include "tessaly/mapping/MappingModel.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"

#include "tessaly/common/TextSearch.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using Result = MappingModel::EditResult;

// Test data columns store their values through Qt's meta-type system, which has to know these
// types. Descriptions travel as pointers, so the objects behind them must live on after the _data
// function has returned.
Q_DECLARE_METATYPE(Result)
Q_DECLARE_METATYPE(Tessaly::MappingText)
Q_DECLARE_METATYPE(const Tessaly::MappingDescription *)

class tst_MappingModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void textEntries_data();
    void textEntries();
    void bytesPackBothWays_data();
    void bytesPackBothWays();
    void indexRules_data();
    void indexRules();
    void modifyDoesNotCollideWithItself();
    void oneByteCannotFillBothParts_data();
    void oneByteCannotFillBothParts();
    void readingSkipsRowsByPosition();
    void filesRoundTrip_data();
    void filesRoundTrip();
    void sendOnWriteDefaultsToFalse();
    void listTexts();
    void choicesBeyondTheFrame();
    void copyBufferOutlivesLoads();
    void editsNeedASelection();
    void malformedFileIsReported_data();
    void malformedFileIsReported();
    void findGoesThroughFramesAndRegisters_data();
    void findGoesThroughFramesAndRegisters();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    // Loads the model from a table and a mapping file of these contents (null: absent).
    QString load(MappingModel &model, const QByteArray &table, const QByteArray &mapping);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_MappingModel::init()
{
    // Runs before every data row as well, so files never carry over from one row to the next.
    m_folder = std::make_unique<QTemporaryDir>();
}

// Returns the model's error text, which is empty on success; an absent file is no error.
QString tst_MappingModel::load(MappingModel &model, const QByteArray &table, const QByteArray &mapping)
{
    // Some tests load twice under the same two names. Without the removal, a null argument on the
    // second call would read the file left by the first.
    QFile::remove(path("table.xml"));
    QFile::remove(path("mapping.xml"));
    // Null and empty differ here: {} leaves the file out, whereas an empty but non-null array
    // would write an empty file.
    if (!table.isNull())
        writeFile(path("table.xml"), table);
    if (!mapping.isNull())
        writeFile(path("mapping.xml"), mapping);
    return model.load(path("table.xml"), path("mapping.xml"));
}

// The texts do not sit at the same place for each description. In the receive rows Create (1012)
// directly follows LowPartLabel (1011), while in the transmit rows it follows SendOnWriteTrue
// (1214, then 1215). In the rows from Create on, the two stay 203 apart: 1012 and 1215, 1022 and
// 1225.
void tst_MappingModel::textEntries_data()
{
    QTest::addColumn<const MappingDescription *>("mapping");
    QTest::addColumn<MappingText>("text");
    QTest::addColumn<int>("entry");

    QTest::newRow("receive caption") << &receivePdoMapping() << MappingText::Caption << 1000;
    QTest::newRow("receive low label") << &receivePdoMapping() << MappingText::LowPartLabel << 1011;
    QTest::newRow("receive create") << &receivePdoMapping() << MappingText::Create << 1012;
    QTest::newRow("receive in use") << &receivePdoMapping() << MappingText::IndexInUse << 1020;
    QTest::newRow("receive byte") << &receivePdoMapping() << MappingText::Byte << 1022;
    QTest::newRow("transmit send label") << &transmitPdoMapping() << MappingText::SendOnWriteLabel << 1212;
    QTest::newRow("transmit true") << &transmitPdoMapping() << MappingText::SendOnWriteTrue << 1214;
    QTest::newRow("transmit create") << &transmitPdoMapping() << MappingText::Create << 1215;
    QTest::newRow("transmit cancel") << &transmitPdoMapping() << MappingText::Cancel << 1221;
    QTest::newRow("transmit range") << &transmitPdoMapping() << MappingText::IndexOutOfRange << 1222;
    QTest::newRow("transmit byte") << &transmitPdoMapping() << MappingText::Byte << 1225;
    QTest::newRow("emergency header") << &emergencyMapping() << MappingText::FrameListHeader << 803;
    QTest::newRow("emergency ok") << &emergencyMapping() << MappingText::Ok << 817;
    QTest::newRow("emergency none") << &emergencyMapping() << MappingText::None << 821;
}

void tst_MappingModel::textEntries()
{
    QFETCH(const MappingDescription *, mapping);
    QFETCH(MappingText, text);
    QFETCH(int, entry);
    QCOMPARE(mapping->textEntry(text), entry);
}

// The packed value is high * 16 + low, with 0 for no byte: 1 and 2 give 18, 5 and 5 give 85, 8 and
// 8 give 136.
void tst_MappingModel::bytesPackBothWays_data()
{
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("packed");

    QTest::newRow("bytes 1 and 2") << 1 << 2 << 18;
    QTest::newRow("only low 3") << 0 << 3 << 3;
    QTest::newRow("only high 3") << 3 << 0 << 48;
    QTest::newRow("high 8") << 8 << 0 << 128;
    QTest::newRow("both 8") << 8 << 8 << 136;
    QTest::newRow("emergency 5 and 5") << 5 << 5 << 85;
    QTest::newRow("none") << 0 << 0 << 0;
}

void tst_MappingModel::bytesPackBothWays()
{
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, packed);

    TMod_Reg reg;
    reg.HiPart = high;
    reg.LoPart = low;
    QCOMPARE(packBytes(reg), packed);
    TMod_Reg read;
    // Unpacking starts from a new register, so values left over from the packing half cannot make
    // the comparison pass.
    unpackBytes(packed, read);
    QCOMPARE(read.HiPart, high);
    QCOMPARE(read.LoPart, low);
}

void tst_MappingModel::indexRules_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<Result>("result");

    // Register 100 already sits on the first PDO.
    QTest::newRow("0") << "0" << Result::Done;
    // The range ends are 0 and 65535, both accepted; 65536 and -1 are the first values outside.
    QTest::newRow("65535") << "65535" << Result::Done;
    QTest::newRow("hex") << "0x10" << Result::Done;
    QTest::newRow("65536") << "65536" << Result::IndexOutOfRange;
    QTest::newRow("-1") << "-1" << Result::IndexOutOfRange;
    QTest::newRow("abc") << "abc" << Result::IndexOutOfRange;
    QTest::newRow("empty") << "" << Result::IndexOutOfRange;
    // Blanks are not trimmed away: the whole text has to be a number.
    QTest::newRow("trailing blank") << "7 " << Result::IndexOutOfRange;
    QTest::newRow("100 again") << "100" << Result::IndexInUse;
    // Indexes are compared as numbers, not as text. A leading zero does not mean octal: read that
    // way, 0100 would be 64, which is free, and the result would be Done.
    QTest::newRow("0100 is 100") << "0100" << Result::IndexInUse;
    QTest::newRow("0x64 is 100") << "0x64" << Result::IndexInUse;
}

void tst_MappingModel::indexRules()
{
    QFETCH(QString, index);
    QFETCH(Result, result);

    MappingModel model(receivePdoMapping());
    QCOMPARE(load(model, receivePdos({"8", "8"}), {}), QString());
    QCOMPARE(model.Add_Mod_Reg(0, {QStringLiteral("100"), 1, 2, 0}), Result::Done);
    // The rule spans every frame of the dialog.
    QCOMPARE(model.Add_Mod_Reg(1, {index, 0, 0, 0}), result);
    // A refused register must not be left in the list.
    QCOMPARE(model.frames().at(1).Lista_Mod_Reg.size(), result == Result::Done ? 1 : 0);
    // Both byte parts are 0 in these rows, so the index is the only thing that can be refused, and
    // two message entries cover the failures.
    if (result != Result::Done)
        QVERIFY(model.messageEntry(result) == (result == Result::IndexInUse ? 1020 : 1019));
}

// Modify compares the new index with the other registers and leaves out the one being changed;
// otherwise a register could not be given new bytes under its own index.
void tst_MappingModel::modifyDoesNotCollideWithItself()
{
    MappingModel model(receivePdoMapping());
    load(model, receivePdos({"8", "8"}), {});
    QCOMPARE(model.Add_Mod_Reg(0, {QStringLiteral("0100"), 1, 2, 0}), Result::Done);
    QCOMPARE(model.Add_Mod_Reg(1, {QStringLiteral("200"), 0, 0, 0}), Result::Done);
    // The text 0100 is kept as typed and blocks 100.
    QCOMPARE(model.Add_Mod_Reg(1, {QStringLiteral("100"), 0, 0, 0}), Result::IndexInUse);
    // 0100 and 100 are the same number, but the only holder is the register being modified, so the
    // change is accepted and the stored text becomes 100.
    QCOMPARE(model.Modify_Mod_Reg(0, 0, {QStringLiteral("100"), 3, 4, 0}), Result::Done);
    QCOMPARE(model.registerAt(0, 0), (TMod_Reg {QStringLiteral("100"), 3, 4, 0}));
    QCOMPARE(model.Modify_Mod_Reg(1, 0, {QStringLiteral("100"), 0, 0, 0}), Result::IndexInUse);
    QCOMPARE(model.Modify_Mod_Reg(1, 0, {QStringLiteral("70000"), 0, 0, 0}), Result::IndexOutOfRange);
    // Neither refused change above has touched the register.
    QCOMPARE(model.registerAt(1, 0).Ind_Mod, QStringLiteral("200"));
    // Registers read from the file are taken as they are, even when they collide.
    load(model, receivePdos({"8"}),
         "<sdopdo><row index=\"5\" nrpdo=\"1\"/><row index=\"5\" nrpdo=\"1\"/><row index=\"x\" nrpdo=\"1\"/></sdopdo>");
    QCOMPARE(model.frames().at(0).Lista_Mod_Reg.size(), 3);
    // The register keeps its own index 5, but the second register from the file holds 5 too, so
    // even this change is refused.
    QCOMPARE(model.Modify_Mod_Reg(0, 0, {QStringLiteral("5"), 0, 0, 0}), Result::IndexInUse);
}

// The same byte number in both parts is refused unless it is 0, which stands for None and may
// appear twice.
void tst_MappingModel::oneByteCannotFillBothParts_data()
{
    QTest::addColumn<const MappingDescription *>("description");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<Result>("result");

    const MappingDescription *receive = &receivePdoMapping();
    QTest::newRow("byte 3 twice") << receive << receivePdos({"8"}) << 3 << 3 << Result::SameByteInBothParts;
    QTest::newRow("bytes 3 and 4") << receive << receivePdos({"8"}) << 3 << 4 << Result::Done;
    QTest::newRow("none twice") << receive << receivePdos({"8"}) << 0 << 0 << Result::Done;
    // Beyond the frame both fall back to "None".
    QTest::newRow("byte 8 twice on 4 bytes") << receive << receivePdos({"4"}) << 8 << 8 << Result::Done;
    QTest::newRow("transmit") << &transmitPdoMapping()
                              << QByteArray("<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"8\"/></Trasmit_PDO>") << 8
                              << 8 << Result::SameByteInBothParts;
    QTest::newRow("emergency") << &emergencyMapping()
                               << QByteArray("<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" "
                                             "Error_Register=\"0\"/></EMCY>")
                               << 5 << 5 << Result::SameByteInBothParts;
}

void tst_MappingModel::oneByteCannotFillBothParts()
{
    QFETCH(const MappingDescription *, description);
    QFETCH(QByteArray, table);
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(Result, result);

    MappingModel model(*description);
    QCOMPARE(load(model, table, {}), QString());
    QCOMPARE(model.Add_Mod_Reg(0, {QStringLiteral("1"), high, low, 0}), result);
    QCOMPARE(model.Add_Mod_Reg(0, {QStringLiteral("2"), 1, 2, 0}), Result::Done);
    // The register with index 2 comes second if the first Add was accepted and first if it was
    // refused, so its position depends on the expected result.
    const int reg = result == Result::Done ? 1 : 0;
    QCOMPARE(model.Modify_Mod_Reg(0, reg, {QStringLiteral("2"), high, low, 0}), result);
    if (result == Result::SameByteInBothParts) {
        // Both the refused Add and the refused Modify leave the list alone: just register 2 with
        // its bytes 1 and 2.
        QCOMPARE(model.frames().constFirst().Lista_Mod_Reg, (QList<TMod_Reg> {{QStringLiteral("2"), 1, 2, 0}}));
        QCOMPARE(englishStrings().text(model.messageEntry(result)),
                 QStringLiteral("Error!! The High and the Low Part of a Modbus Register cannot be the same byte"));
    }
}

// The nrpdo attribute counts frames from 1. With three frames, 0, 4 and abc name none of them and
// their rows are dropped, while 3 goes to position 2. Bad values elsewhere do not drop a row:
// poscomp zz reads as no bytes, 0x12 as 18 and so bytes 1 and 2, and a missing index as an empty
// text.
void tst_MappingModel::readingSkipsRowsByPosition()
{
    MappingModel model(receivePdoMapping());
    load(model, receivePdos({"8", "2", "x"}),
         "<sdopdo><row index=\"1\" nrpdo=\"0\"/><row index=\"2\" nrpdo=\"4\"/><row index=\"3\" nrpdo=\"abc\"/>"
         "<row index=\"4\" nrpdo=\"3\" poscomp=\"zz\"/><row index=\"5\" nrpdo=\"2\" poscomp=\"0x12\"/>"
         "<row nrpdo=\"1\"/></sdopdo>");
    QCOMPARE(model.frameCount(), 3);
    QCOMPARE(model.frames().at(0).Lista_Mod_Reg, (QList<TMod_Reg> {{QString(), 0, 0, 0}}));
    QCOMPARE(model.frames().at(1).Lista_Mod_Reg, (QList<TMod_Reg> {{QStringLiteral("5"), 1, 2, 0}}));
    QCOMPARE(model.frames().at(2).Lista_Mod_Reg, (QList<TMod_Reg> {{QStringLiteral("4"), 0, 0, 0}}));
    // A dimension that is not a number offers eight bytes.
    QCOMPARE(model.frames().at(2).Num_Byte, 8);
    QCOMPARE(model.frames().at(1).Num_Byte, 2);

    // Without frames nothing is read, and a save writes no rows.
    load(model, {}, "<sdopdo><row index=\"1\" nrpdo=\"1\"/></sdopdo>");
    // The second load replaces the three frames of the first; with no table there is no frame for
    // the row to belong to.
    QCOMPARE(model.frameCount(), 0);
    QCOMPARE(model.toXml(), projectFile("<sdopdo/>"));
}

// Files are compared byte for byte, so the expected data has to use the attribute order and layout
// that toXml() writes. Index 0100x is not a number and still comes back unchanged.
void tst_MappingModel::filesRoundTrip_data()
{
    QTest::addColumn<const MappingDescription *>("mapping");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("sdopdo.xml") << &receivePdoMapping() << receivePdos({"8", "8", "4"})
                                << projectFile("<sdopdo><row index=\"100\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
                                               "<row index=\"0100x\" subindex=\"0\" nrpdo=\"1\" poscomp=\"128\"/>"
                                               "<row index=\"7\" subindex=\"0\" nrpdo=\"3\" poscomp=\"3\"/></sdopdo>");
    QTest::newRow("Transmit_PDO_Define.xml")
        << &transmitPdoMapping()
        << QByteArray("<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"8\"/><row COB-ID=\"0x182\"/>"
                      "<row COB-ID=\"0x183\" Dimension=\"3\"/></Trasmit_PDO>")
        << projectFile("<Transmit_PDO_Define><row Index=\"200\" NrPdo=\"3\" PosComp=\"32\" Send_on_Write=\"1\"/>"
                       "<row Index=\"201\" NrPdo=\"3\" PosComp=\"0\" Send_on_Write=\"0\"/></Transmit_PDO_Define>");
    // Here a register's frame is given by the position of the EMCY_ROW around it, not by an
    // attribute, so frames without registers still need an empty element. Value 85 puts byte 5 in
    // both parts, which an edit would refuse but a load keeps.
    QTest::newRow("emcyword.xml")
        << &emergencyMapping()
        << QByteArray("<EMCY><row ID_EMCY=\"1\"/><row ID_EMCY=\"2\"/><row ID_EMCY=\"3\"/></EMCY>")
        << projectFile("<EMCY_Word><EMCY_ROW/><EMCY_ROW><Dati Dati_Word=\"300\" Dati_Byte=\"18\"/>"
                       "<Dati Dati_Word=\"301\" Dati_Byte=\"85\"/></EMCY_ROW><EMCY_ROW/></EMCY_Word>");
}

void tst_MappingModel::filesRoundTrip()
{
    QFETCH(const MappingDescription *, mapping);
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, file);

    MappingModel model(*mapping);
    QCOMPARE(load(model, table, file), QString());
    QCOMPARE(model.toXml(), file);
    QString error;
    // save() has to put the same bytes on disk that toXml() returns.
    QVERIFY(model.save(path("saved.xml"), &error));
    QCOMPARE(readFile(path("saved.xml")), file);
}

// A missing Send_on_Write and one that is not a number both read as 0. Writing fills in the
// attributes that were absent, so the second and third rows also gain PosComp 0.
void tst_MappingModel::sendOnWriteDefaultsToFalse()
{
    MappingModel model(transmitPdoMapping());
    load(model, "<Trasmit_PDO><row Dimension=\"8\"/></Trasmit_PDO>",
         "<Transmit_PDO_Define><row Index=\"1\" NrPdo=\"1\" PosComp=\"18\"/>"
         "<row Index=\"2\" NrPdo=\"1\" Send_on_Write=\"x\"/><row Index=\"3\" NrPdo=\"1\" Send_on_Write=\"1\"/>"
         "</Transmit_PDO_Define>");
    QCOMPARE(model.toXml(),
             projectFile("<Transmit_PDO_Define><row Index=\"1\" NrPdo=\"1\" PosComp=\"18\" "
                         "Send_on_Write=\"0\"/><row Index=\"2\" NrPdo=\"1\" PosComp=\"0\" "
                         "Send_on_Write=\"0\"/><row Index=\"3\" NrPdo=\"1\" PosComp=\"0\" "
                         "Send_on_Write=\"1\"/></Transmit_PDO_Define>"));
}

void tst_MappingModel::listTexts()
{
    MappingModel receive(receivePdoMapping());
    load(receive, "<rpdodef><row cobid=\"385\" dimension=\"8\"/><row cobid=\"0x182\" dimension=\"2\"/></rpdodef>",
         "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/><row index=\"101\" nrpdo=\"1\" poscomp=\"16\"/>"
         "</sdopdo>");
    // Frame columns are joined by tabs and keep the text of the file, so 385 stays decimal and
    // 0x182 stays hexadecimal.
    QCOMPARE(receive.frameItems(), (QStringList {"385\t8", "0x182\t2"}));
    // 16 is 1 * 16 + 0, hence Byte 1 for the high part and None for the low part.
    QCOMPARE(receive.registerItems(0, englishStrings()), (QStringList {"100; Byte 1; Byte 2;", "101; Byte 1; None;"}));
    QCOMPARE(receive.registerItems(-1, englishStrings()), QStringList());
    QCOMPARE(receive.byteItems(1, englishStrings()), (QStringList {"None", "Byte 1", "Byte 2"}));
    // Position 2 is past the last of the two frames, and the list then offers None alone;
    // registerItems() gives an empty list for a frame that does not exist.
    QCOMPARE(receive.byteItems(2, englishStrings()), QStringList {"None"});

    MappingModel emergency(emergencyMapping());
    load(emergency, "<EMCY><row ID_EMCY=\"0x05\" EMCY_Error_Code=\"x\" Error_Register=\"\"/></EMCY>", {});
    // An empty Error_Register still takes its column, which leaves the tab at the end.
    QCOMPARE(emergency.frameItems(), QStringList {"0x05\tx\t"});
    // None plus five bytes; the emergency table has no dimension to read this from.
    QCOMPARE(emergency.byteItems(0, englishStrings()).size(), 6);
}

void tst_MappingModel::choicesBeyondTheFrame()
{
    MappingModel model(transmitPdoMapping());
    // 114 is 7 * 16 + 2, so the high part is byte 7 on a PDO of two bytes, and Send_on_Write 5 is
    // neither of the two choices.
    const QByteArray file = projectFile("<Transmit_PDO_Define><row Index=\"1\" NrPdo=\"1\" PosComp=\"114\" "
                                        "Send_on_Write=\"5\"/></Transmit_PDO_Define>");
    load(model, "<Trasmit_PDO><row Dimension=\"2\"/><row Dimension=\"20\"/><row Dimension=\"-4\"/></Trasmit_PDO>",
         file);
    // Shown as stored; the lists fall back to None and False.
    QCOMPARE(model.registerItems(0, englishStrings()),
             QStringList {"1; Byte 7 (beyond this PDO); Byte 2; Send on Write 5 (neither False nor True);"});
    // None is entry 0 of the byte list, so a byte within the frame has its own number as its entry
    // and byte 7 falls back to 0. The stored value does not change.
    QCOMPARE(model.byteEntry(0, 7), 0);
    QCOMPARE(model.byteEntry(0, 2), 2);
    QCOMPARE(MappingModel::sendOnWriteEntry(5), 0);
    // An untouched register is written back as it was read.
    QCOMPARE(model.toXml(), file);
    // A PDO never offers more than eight bytes, nor fewer than none.
    QCOMPARE(model.frames().at(1).Num_Byte, 8);
    QCOMPARE(model.frames().at(2).Num_Byte, 0);

    // Create and Modify keep only what the lists offer.
    QCOMPARE(model.Add_Mod_Reg(0, {QStringLiteral("2"), 7, 2, 3}), Result::Done);
    QCOMPARE(model.registerAt(0, 1), (TMod_Reg {QStringLiteral("2"), 0, 2, 0}));
    QCOMPARE(model.Modify_Mod_Reg(0, 0, {QStringLiteral("1"), 1, 9, 1}), Result::Done);
    QCOMPARE(model.registerAt(0, 0), (TMod_Reg {QStringLiteral("1"), 1, 0, 1}));
}

// The copy buffer belongs to the model and not to its frames, so a load must leave it as it is. It
// starts as a default register.
void tst_MappingModel::copyBufferOutlivesLoads()
{
    MappingModel model(receivePdoMapping());
    QCOMPARE(model.copyBuffer(), TMod_Reg());
    load(model, receivePdos({"8"}), "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/></sdopdo>");
    // What the green fields show, whatever is selected; a blank index is nothing.
    QVERIFY(!model.Copy_Mod_Reg({QStringLiteral(" "), 3, 4, 0}));
    // A refused copy leaves the buffer's earlier content in place.
    QCOMPARE(model.copyBuffer(), TMod_Reg());
    QVERIFY(model.Copy_Mod_Reg(model.registerAt(0, 0)));
    // Another configuration, or the same one shown again.
    load(model, receivePdos({"4"}), {});
    QCOMPARE(model.copyBuffer(), (TMod_Reg {QStringLiteral("100"), 1, 2, 0}));
}

// There is one frame with one register, so position 1 is the first one past the end in both lists.
// It is treated just like -1, as no selection.
void tst_MappingModel::editsNeedASelection()
{
    MappingModel model(receivePdoMapping());
    load(model, receivePdos({"8"}), "<sdopdo><row index=\"100\" nrpdo=\"1\"/></sdopdo>");
    QCOMPARE(model.Add_Mod_Reg(-1, {QStringLiteral("1"), 0, 0, 0}), Result::NotSelected);
    QCOMPARE(model.Add_Mod_Reg(1, {QStringLiteral("1"), 0, 0, 0}), Result::NotSelected);
    QCOMPARE(model.Modify_Mod_Reg(0, 1, {QStringLiteral("1"), 0, 0, 0}), Result::NotSelected);
    QVERIFY(!model.Delete_Mod_Reg(0, -1));
    QVERIFY(model.Delete_Mod_Reg(0, 0));
    // An empty file also shows that the two refused Add calls left nothing behind.
    QCOMPARE(model.toXml(), projectFile("<sdopdo/>"));
}

void tst_MappingModel::malformedFileIsReported_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("mapping");
    QTest::addColumn<QString>("file");

    QTest::newRow("table") << QByteArray("<rpdodef><row></rpdodef>") << QByteArray("<sdopdo/>") << "table.xml";
    QTest::newRow("mapping") << receivePdos({"8"}) << QByteArray("<sdopdo><row>") << "mapping.xml";
    // The mapping file is parsed even when there are no frames to take its rows, so a fault in it
    // is still reported.
    QTest::newRow("mapping without frames") << QByteArray() << QByteArray("<sdopdo") << "mapping.xml";
}

void tst_MappingModel::malformedFileIsReported()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, mapping);
    QFETCH(QString, file);

    MappingModel model(receivePdoMapping());
    const QString error = load(model, table, mapping);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot read ") + QDir::toNativeSeparators(path(file))),
             qPrintable(error));
    // The column number is left open, since it depends on where the XML parser stops.
    QVERIFY(error.contains(QStringLiteral("line 1, column ")));
    // Loading is all or nothing: in the second row the table is well formed, and its frame is
    // still not kept.
    QCOMPARE(model.frameCount(), 0);
}

// The search visits a frame first, as register -1, and then its registers, starting next to the
// given place; -1 and -1 start before the first frame. Numbers match by value in either form: 0x10
// finds 16, 32 finds 0x20 and 386 finds COB-ID 0x182.
void tst_MappingModel::findGoesThroughFramesAndRegisters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fromFrame");
    QTest::addColumn<int>("fromRegister");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("reg");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("a frame's mnemonic") << "speed" << -1 << -1 << false << 0 << -1 << false;
    QTest::newRow("hex finds a decimal register") << "0x10" << 0 << -1 << false << 2 << 0 << false;
    QTest::newRow("decimal finds a hex register") << "32" << 0 << -1 << false << 2 << 1 << false;
    // The start is the very last place, register 0x20, so the next step goes back to the first
    // frame and sets wrapped.
    QTest::newRow("round past the last frame") << "100" << 2 << 1 << false << 0 << 0 << true;
    QTest::newRow("a frame's COB-ID in the other form") << "386" << -1 << -1 << false << 1 << -1 << false;
    // Going back from the first register of frame 2 leads to frame 2 itself and then to frame 1,
    // which has no registers.
    QTest::newRow("backwards") << "load" << 2 << 0 << true << 1 << -1 << false;
    // A search without a match reports wrapped as false, although it has gone all the way round.
    QTest::newRow("not found") << "nothing" << 0 << 0 << false << -1 << -1 << false;
}

void tst_MappingModel::findGoesThroughFramesAndRegisters()
{
    MappingModel model(receivePdoMapping());
    QCOMPARE(load(model,
                  "<rpdodef><row cobid=\"0x181\" dimension=\"8\" Mnemonic=\"Speed\"/>"
                  "<row cobid=\"0x182\" dimension=\"2\" Mnemonic=\"Load\"/><row cobid=\"0x183\" dimension=\"8\"/>"
                  "</rpdodef>",
                  "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/><row index=\"16\" nrpdo=\"3\" poscomp=\"1\"/>"
                  "<row index=\"0x20\" nrpdo=\"3\" poscomp=\"2\"/></sdopdo>"),
             QString());
    QFETCH(QString, text);
    QFETCH(int, fromFrame);
    QFETCH(int, fromRegister);
    QFETCH(bool, backwards);
    const MappingModel::FoundPlace found = model.find(TextSearch(text), fromFrame, fromRegister, backwards);
    QTEST(found.frame, "frame");
    QTEST(found.reg, "reg");
    QTEST(found.wrapped, "wrapped");
}

// These tests need no GUI, so a QCoreApplication is enough and they run without a display.
QTEST_GUILESS_MAIN(tst_MappingModel)
#include "tst_MappingModel.moc"
