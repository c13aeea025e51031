/*
 * Builds small sets of configuration files and checks the exact lines that ConfigurationReport
 * gives for them. The helper functions write the XML with harmless defaults, so that a data row
 * spells out just the values that matter to it. findsConflicts() writes the files of one row into
 * a fresh folder, and reportLines() builds the report and turns its findings into text. Many
 * conflicts are followed by a near miss, the closest input that must stay silent. Files that are
 * absent are kept apart from the findings and have their own test.
 */
#include "OutputTestFolder.h"
#include "tessaly/report/ConfigurationReport.h"

#include <QMap>
#include <QTest>
#include <functional>

using namespace Tessaly;
using namespace Qt::StringLiterals;

using Files = QMap<QString, QString>;
// The alias is needed for the macro, which would take the comma in QMap<QString, QString> as the
// end of its argument. Qt Test carries the column values in QVariant, so the type must be known to
// the meta-type system.
Q_DECLARE_METATYPE(Files)

namespace {

QString parGen(int deviceType, const QString &more = {})
{
    // Device type 1 is the device with Ethernet port and 0 the one without. The gateway's own node
    // ID is 10, so rows for other nodes must avoid it. The extra XML is inserted last, so a
    // percent sign in it is not taken for a placeholder.
    return u"<Par_Gen><Select_Device_Type>%1</Select_Device_Type><CAN_id>10</CAN_id>%2</Par_Gen>"_s.arg(deviceType)
        .arg(more);
}

// Makes one client SDO row that causes no finding by itself. The packed conf holds Hi Byte times
// 32, and the default 50 is 32 + 16 + 2: Hi Byte 1 and Lo Byte 2, both within the default size of
// 2 bytes. Device 5 is not the gateway.
QString sdoRow(int address, int conf = 50, int device = 5, int size = 2)
{
    // Each arg() fills the lowest number still open, so the address goes to %1 although %2 stands
    // first in the text.
    return u"<row conf=\"%2\" IndexA=\"%1\" SubindexA=\"0\" devIDB=\"%3\" IndexB=\"0x2000\" SubindexB=\"1\" "
           "nbyteB=\"%4\" mnemonico=\"m\"/>"_s.arg(address)
               .arg(conf)
               .arg(device)
               .arg(size);
}

QString sdo(const QString &rows)
{
    return u"<sdo>"_s + rows + u"</sdo>"_s;
}
// Defines receive PDO 1, 8 bytes long by default. The mapping rows below refer to it by number, so
// tests of a mapping write this file as well.
QString rpdo(const QString &cobId = u"0x181"_s, int dimension = 8)
{
    return u"<rpdodef><row cobid=\"%1\" id_dev_orig=\"1\" dimension=\"%2\" posind=\"0\" n_tpdo=\"0\" TimeOut=\"0\" "
           "Mnemonic=\"r\"/></rpdodef>"_s.arg(cobId)
               .arg(dimension);
}
QString rpdoMap(const QString &rows)
{
    return u"<sdopdo>"_s + rows + u"</sdopdo>"_s;
}
// Maps bytes of receive PDO 1 into a register. The upper four bits of poscomp name the byte for
// the high half and the lower four that for the low half: 18 is 0x12, byte 1 high and byte 2 low.
// The index is text so that hex and decimal can both be tested.
QString rpdoMapRow(const QString &index, int poscomp = 18)
{
    return u"<row index=\"%1\" subindex=\"0\" nrpdo=\"1\" poscomp=\"%2\"/>"_s.arg(index).arg(poscomp);
}
// With start left empty the PDO names no registers of its own, and a conflict can then come only
// from its mapping rows.
QString tpdoRow(const QString &cobId, int dimension, const QString &start = {})
{
    return u"<row COB-ID=\"%1\" Dimension=\"%2\" SMA=\"%3\" OnChange=\"\" OnTimer=\"\" Timer=\"\" Mnemonic=\"t\"/>"_s
        .arg(cobId)
        .arg(dimension)
        .arg(start);
}
QString tpdo(const QString &rows)
{
    return u"<Trasmit_PDO>"_s + rows + u"</Trasmit_PDO>"_s;
}
// Uses the same split of the position as the receive mapping: 18 sets both halves, 2 sets the low
// half alone.
QString tpdoMapRow(const QString &index, int position = 18)
{
    return u"<row Index=\"%1\" NrPdo=\"1\" PosComp=\"%2\" Send_on_Write=\"0\"/>"_s.arg(index).arg(position);
}
// Node 5 gives the CANopen emergency COB-ID 0x80 + 5 = 0x85, which the COB-ID tests rely on.
QString emcy(const QString &node = u"5"_s, const QString &code = u"0x1000"_s)
{
    return u"<EMCY><row ID_EMCY=\"%1\" EMCY_Error_Code=\"%2\" Error_Register=\"1\" Mnemonic=\"e\"/></EMCY>"_s.arg(node,
                                                                                                                  code);
}
QString emcyWord(const QString &data)
{
    return u"<EMCY_Word><EMCY_ROW>"_s + data + u"</EMCY_ROW></EMCY_Word>"_s;
}
// One mapped word of an emergency entry: the register and, packed as in the PDO mappings, the
// bytes it takes. A byte value of 0 takes none.
QString dati(int word, int bytes)
{
    return u"<Dati Dati_Word=\"%1\" Dati_Byte=\"%2\"/>"_s.arg(word).arg(bytes);
}

// The row function receives 0 to count - 1, so callers can give each row its own address or node.
QString repeated(int count, const std::function<QString(int)> &row)
{
    QString rows;
    for (int i = 0; i < count; ++i)
        rows += row(i);
    return rows;
}

// Returns the findings in the order of the report and leaves out missing files, which most data
// rows have plenty of.
QStringList reportLines(const OutputTestFolder &folder)
{
    QStringList lines;
    const ConfigurationReport report = ConfigurationReport::build(folder.files());
    for (const Finding &finding : report.findings())
        lines.append(finding.line());
    return lines;
}

} // namespace

class tst_ConfigurationReport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsConflicts_data();
    void findsConflicts();
    void unreadableFileIsTheOnlyFinding();
    void missingFilesAreNoFindings();
};

// Each row holds the files to write, by name, and the complete list of lines expected. An empty
// list therefore means that nothing at all may be found.
void tst_ConfigurationReport::findsConflicts_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("expected");

    const QString ethernet = parGen(1);
    const QString serial = parGen(0);

    // The mapping writes the register as 0x64 and the SDO row as 100, so the two must be compared
    // as numbers. The finding is placed on the later of the two sources.
    QTest::newRow("client SDO and receive PDO mapping fill one register")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"sdo.xml"_s, sdo(sdoRow(100))},
                  {u"rpdodef.xml"_s, rpdo()},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"0x64"_s))}}
        << QStringList {u"error: sdopdo.xml row 1: register 100 (0x0064) is filled both by the client SDO (sdo.xml "
                        "row 1) and by the receive PDO mapping (sdopdo.xml row 1): it holds whichever value arrives "
                        "last"_s};
    QTest::newRow("near miss: the next register") << Files {{u"ParGen.xml"_s, ethernet},
                                                            {u"sdo.xml"_s, sdo(sdoRow(100))},
                                                            {u"rpdodef.xml"_s, rpdo()},
                                                            {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"101"_s))}}
                                                  << QStringList {};

    // The mapped words belong to the emergency entry of the same row number, so emcydef.xml is
    // written along with emcyword.xml.
    QTest::newRow("receive PDO and emergency mappings fill one register")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"rpdodef.xml"_s, rpdo()},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"200"_s))},
                  {u"emcydef.xml"_s, emcy()},
                  {u"emcyword.xml"_s, emcyWord(dati(200, 18))}}
        << QStringList {u"error: emcyword.xml row 1: register 200 (0x00C8) is filled both by the receive PDO mapping "
                        "(sdopdo.xml row 1) and by the emergency mapping (emcyword.xml row 1): it holds whichever "
                        "value arrives last"_s};

    // The same four files serve both devices; just ParGen.xml is added to tell them apart.
    // Register 300 is filled from receive PDO 1 and sent by transmit PDO 1.
    const Files echo {{u"rpdodef.xml"_s, rpdo()},
                      {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"300"_s))},
                      {u"Transmit_Pdo.xml"_s, tpdo(tpdoRow(u"0x201"_s, 2))},
                      {u"Transmit_PDO_Define.xml"_s,
                       u"<Transmit_PDO_Define>"_s + tpdoMapRow(u"300"_s) + u"</Transmit_PDO_Define>"_s}};
    Files echoEthernet = echo;
    echoEthernet.insert(u"ParGen.xml"_s, ethernet);
    QTest::newRow("transmit PDO mapping sends what a receive PDO fills")
        << echoEthernet
        << QStringList {u"error: Transmit_PDO_Define.xml row 1: register 300 (0x012C) is sent by the transmit PDO "
                        "mapping (Transmit_PDO_Define.xml row 1) and filled by the receive PDO mapping (sdopdo.xml "
                        "row 1): a value written from the CAN side would be sent back out"_s};
    Files echoSerial = echo;
    echoSerial.insert(u"ParGen.xml"_s, serial);
    QTest::newRow("near miss: the device without Ethernet port has no transmit PDO mapping")
        << echoSerial << QStringList {};

    // A register holds two bytes, so 8 bytes from register 10 cover registers 10 to 13, and 12
    // lies among them. In the near miss the range is 13 to 16.
    QTest::newRow("transmit PDO registers overlap a client SDO address")
        << Files {{u"ParGen.xml"_s, serial},
                  {u"sdo.xml"_s, sdo(sdoRow(12))},
                  {u"Transmit_Pdo.xml"_s, tpdo(tpdoRow(u"0x201"_s, 8, u"10"_s))}}
        << QStringList {u"error: Transmit_Pdo.xml row 1: register 12 (0x000C) is sent by the transmit PDO "
                        "(Transmit_Pdo.xml row 1) and filled by the client SDO (sdo.xml row 1): a value written from "
                        "the CAN side would be sent back out"_s};
    QTest::newRow("near miss: the transmit PDO starts after the address")
        << Files {{u"ParGen.xml"_s, serial},
                  {u"sdo.xml"_s, sdo(sdoRow(12))},
                  {u"Transmit_Pdo.xml"_s, tpdo(tpdoRow(u"0x201"_s, 8, u"13"_s))}}
        << QStringList {};

    // 513 is 0x201, so the same COB-ID is found across both notations, and the message shows it in
    // hex.
    QTest::newRow("two transmit PDOs on one COB-ID")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"Transmit_Pdo.xml"_s, tpdo(tpdoRow(u"0x201"_s, 2) + tpdoRow(u"513"_s, 2))}}
        << QStringList {u"error: Transmit_Pdo.xml row 2: COB-ID 0x201 of this transmit PDO is also used by the "
                        "transmit PDO of Transmit_Pdo.xml row 1"_s};
    QTest::newRow("two receive PDOs on one COB-ID only warn")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"rpdodef.xml"_s,
                   u"<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"385\" "
                   "dimension=\"2\"/></rpdodef>"_s}}
        << QStringList {u"warning: rpdodef.xml row 2: COB-ID 0x181 of this receive PDO is also used by the receive "
                        "PDO of rpdodef.xml row 1"_s};
    // 0x85 is the emergency COB-ID of node 5. The clash crosses two files and is reported on the
    // emergency entry.
    QTest::newRow("a receive PDO on an emergency COB-ID")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"rpdodef.xml"_s, rpdo(u"0x85"_s)}, {u"emcydef.xml"_s, emcy()}}
        << QStringList {u"error: emcydef.xml row 1: COB-ID 0x85 of this emergency entry is also used by the receive "
                        "PDO of rpdodef.xml row 1"_s};
    // Both rows belong to node 5 and so share COB-ID 0x85, which is normal: the error code tells
    // them apart. The second row is put in ahead of the closing tag.
    QTest::newRow("near miss: two emergency codes of one node")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"emcydef.xml"_s,
                   emcy().replace(u"</EMCY>"_s,
                                  u"<row ID_EMCY=\"5\" EMCY_Error_Code=\"0x2000\" "
                                  "Error_Register=\"1\"/></EMCY>"_s)}}
        << QStringList {};

    // 3 * 32 + 16 + 1 packs Hi Byte 3 with Lo Byte 1, while the object has 2 bytes. Only the high
    // byte is out of range, so there is one finding.
    QTest::newRow("Hi Byte beyond NByte")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"sdo.xml"_s, sdo(sdoRow(100, 3 * 32 + 16 + 1, 5, 2))}}
        << QStringList {u"error: sdo.xml row 1: Hi Byte 3 names a byte beyond the object's NByte 2"_s};
    // Hi Byte 2 equals the size. Bytes count from 1, so the last one is still inside.
    QTest::newRow("near miss: Hi Byte 2 of 2")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"sdo.xml"_s, sdo(sdoRow(100, 2 * 32 + 1, 5, 2))}} << QStringList {};
    // 0x31 takes byte 3 for the high half and byte 1 for the low half. The PDO is 2 bytes long, so
    // just the high half is reported.
    QTest::newRow("mapped byte beyond the frame")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"rpdodef.xml"_s, rpdo(u"0x181"_s, 2)},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"100"_s, 0x31))}}
        << QStringList {u"error: sdopdo.xml row 1: the high half of register 100 (0x0064) takes byte 3, beyond the 2 "
                        "bytes of receive PDO 1"_s};

    // 16 is 0x10 and 18 is 0x12, so both registers take byte 1 in the high half. Copying one
    // received byte twice loses nothing, hence a warning.
    QTest::newRow("one receive PDO byte in the high half of two registers")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"rpdodef.xml"_s, rpdo()},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"100"_s, 16) + rpdoMapRow(u"101"_s, 18))}}
        << QStringList {u"warning: sdopdo.xml row 2: byte 1 of receive PDO 1 fills the high half of register 101 "
                        "(0x0065) and also of register 100 (0x0064) on sdopdo.xml row 1"_s};
    // Here two registers compete for one byte of the outgoing frame, so one value is lost and the
    // same pattern is an error.
    QTest::newRow("one transmit PDO byte from the low half of two registers")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"Transmit_Pdo.xml"_s, tpdo(tpdoRow(u"0x201"_s, 2))},
                  {u"Transmit_PDO_Define.xml"_s,
                   u"<Transmit_PDO_Define>"_s + tpdoMapRow(u"400"_s, 2) + tpdoMapRow(u"401"_s, 2)
                       + u"</Transmit_PDO_Define>"_s}}
        << QStringList {u"error: Transmit_PDO_Define.xml row 2: byte 2 of transmit PDO 1 fills the low half of "
                        "register 401 (0x0191) and also of register 400 (0x0190) on Transmit_PDO_Define.xml row 1: "
                        "the frame carries whichever was written last"_s};
    // 18 and 16 both take byte 1 for the high half, as in the receive PDO case above, yet an
    // emergency entry gives no warning for it.
    QTest::newRow("near miss: an emergency byte shared by two registers is intended")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"emcydef.xml"_s, emcy()},
                  {u"emcyword.xml"_s, emcyWord(dati(500, 18) + dati(501, 16))}}
        << QStringList {};

    // The third argument is the device: 10 is the CAN_id that parGen() writes, and 11 in the near
    // miss is the closest other node.
    QTest::newRow("client SDO to the gateway's own node")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"sdo.xml"_s, sdo(sdoRow(100, 50, 10))}}
        << QStringList {u"error: sdo.xml row 1: Device ID 10 is the gateway's own CANopen node ID"_s};
    QTest::newRow("near miss: the next node")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"sdo.xml"_s, sdo(sdoRow(100, 50, 11))}} << QStringList {};

    // Nodes are numbered from 1, so longer tables include node 10, the gateway's own ID, and no
    // finding is expected for that. The explicit return type makes the joined text a QString even
    // where operator+ yields a builder that may refer to temporaries.
    const auto guarded = [](int count) -> QString {
        return u"<Node_Guarding>"_s
            + repeated(
                   count,
                   [](int i) { return u"<row NodeID=\"%1\" GuardTime=\"100\" LifeTimeFactor=\"3\"/>"_s.arg(i + 1); })
            + u"</Node_Guarding>"_s;
    };
    // 65 rows against room for 64 leave one over, and the message counts the rows left out.
    QTest::newRow("rows beyond the ESP32 capacity")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"NodeGuard.xml"_s, guarded(65)}}
        << QStringList {u"error: bank2_ESP32.bin: The node guarding table of bank2_ESP32.bin holds 64 entries: 1 more "
                        "were left out."_s};
    QTest::newRow("near miss: at the capacity")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"NodeGuard.xml"_s, guarded(64)}} << QStringList {};

    // Each row gets its own address, counted from 0, so size is the only thing wrong with the
    // table.
    const auto manySdo = [](int count) { return sdo(repeated(count, [](int i) { return sdoRow(i); })); };
    // 2100 rows give 16872 bytes, 488 more than the 16384 available. The limit applies to the
    // device without Ethernet port, so ParGen.xml is the serial one.
    QTest::newRow("bank.bin over 16 KiB")
        << Files {{u"ParGen.xml"_s, serial}, {u"sdo.xml"_s, manySdo(2100)}}
        << QStringList {u"error: bank.bin: the image would be 16872 bytes long, but the device without Ethernet port "
                        "holds only 16384 bytes of configuration"_s};
    QTest::newRow("near miss: bank.bin within 16 KiB")
        << Files {{u"ParGen.xml"_s, serial}, {u"sdo.xml"_s, manySdo(2000)}} << QStringList {};

    // The compile writes bank.bin for either device, and what stops it stops the update.
    const auto words = [](int count) { return emcyWord(repeated(count, [](int i) { return dati(1000 + i, 0); })); };
    // The 300 words use registers 1000 to 1299 and take no bytes, so nothing else is found. The
    // limit of 255 is tested exactly by the near miss.
    QTest::newRow("emergency entry beyond bank.bin on the ESP32 device")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"emcydef.xml"_s, emcy()}, {u"emcyword.xml"_s, words(300)}}
        << QStringList {u"error: bank.bin: emcyword.xml, row 1: 300 mapped words, but an emergency entry holds at "
                        "most 255."_s};
    QTest::newRow("near miss: the most words an entry holds")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"emcydef.xml"_s, emcy()}, {u"emcyword.xml"_s, words(255)}}
        << QStringList {};
    // The node ID is text that cannot be read as a number. It is reported once, under the image
    // whose building it stops, rather than under emcydef.xml.
    QTest::newRow("emergency value that stops bank.bin on the ESP32 device")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"emcydef.xml"_s, emcy(u"five"_s)}, {u"emcyword.xml"_s, words(1)}}
        << QStringList {u"error: bank.bin: 'five' is not a valid integer value"_s};

    // Two bytes hold at most 65535, so 70000 wraps to 70000 - 65536 = 4464, and the message names
    // the value actually stored.
    QTest::newRow("value narrowed into its field")
        << Files {{u"ParGen.xml"_s, ethernet}, {u"emcydef.xml"_s, emcy(u"5"_s, u"70000"_s)}}
        << QStringList {u"error: emcydef.xml row 1: EMCY_Error_Code 70000 does not fit the 2-byte field of "
                        "bank2_ESP32.bin and is stored as 4464"_s};
    // 65636 - 65536 = 100, so the mapping would quietly fill a different register, which the
    // message names in both notations.
    QTest::newRow("register narrowed into 16 bits")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"rpdodef.xml"_s, rpdo()},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"65636"_s))}}
        << QStringList {u"error: sdopdo.xml row 1: register 65636 does not fit 16 bits and becomes register 100 "
                        "(0x0064)"_s};
    // 0xFFFF and 65535 are the same number, the largest that 16 bits hold, tried once as an error
    // code and once as a register.
    QTest::newRow("near miss: the largest values that fit")
        << Files {{u"ParGen.xml"_s, ethernet},
                  {u"emcydef.xml"_s, emcy(u"5"_s, u"0xFFFF"_s)},
                  {u"rpdodef.xml"_s, rpdo()},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"65535"_s))}}
        << QStringList {};

    // The placeholder is the enable switch. The two words are the registers that receive the node
    // state, and the tests map a receive PDO onto the first of them, register 12.
    const QString guarding = u"<send_frame_nodeguard enable=\"%1\" add_word_1=\"12\" add_word_2=\"13\"/>"_s;
    // The node state has no table row of its own, so the message names ParGen.xml without a row
    // number.
    QTest::newRow("node-state register filled by a mapping")
        << Files {{u"ParGen.xml"_s, parGen(1, guarding.arg(u"true"_s))},
                  {u"rpdodef.xml"_s, rpdo()},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"12"_s))}}
        << QStringList {
               u"error: ParGen.xml: register 12 (0x000C) is filled both by the receive PDO mapping "
               "(sdopdo.xml row 1) and by the node state (ParGen.xml): it holds whichever value arrives last"_s};
    // The registers are still written in the file, but a switched-off function fills nothing, so
    // the same mapping causes no conflict.
    QTest::newRow("near miss: node guarding switched off")
        << Files {{u"ParGen.xml"_s, parGen(1, guarding.arg(u"false"_s))},
                  {u"rpdodef.xml"_s, rpdo()},
                  {u"sdopdo.xml"_s, rpdoMap(rpdoMapRow(u"12"_s))}}
        << QStringList {};
}

void tst_ConfigurationReport::findsConflicts()
{
    QFETCH(Files, files);
    QFETCH(QStringList, expected);

    // A new folder for each data row keeps files of the previous row out of the report.
    OutputTestFolder folder;
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        folder.write(file.key(), file.value());
    // Comparing the whole list catches extra findings and a changed order as well as missing ones.
    QCOMPARE(reportLines(folder), expected);
}

void tst_ConfigurationReport::unreadableFileIsTheOnlyFinding()
{
    OutputTestFolder folder;
    folder.write(u"ParGen.xml"_s, parGen(1));
    // Device 10 is the gateway's own node, a conflict that would be reported by itself. It must
    // not appear here, since a report on partly read files could mislead.
    folder.write(u"sdo.xml"_s, sdo(sdoRow(100, 50, 10)));
    folder.writeBytes(u"sdopdo.xml"_s, "<sdopdo><row");

    const QStringList lines = reportLines(folder);
    QCOMPARE(lines.size(), 1);
    // Only the beginning is fixed; what follows Cannot read is not compared.
    QVERIFY2(lines.first().startsWith(u"error: sdopdo.xml: Cannot read "_s), qPrintable(lines.first()));
}

void tst_ConfigurationReport::missingFilesAreNoFindings()
{
    OutputTestFolder folder;
    folder.write(u"ParGen.xml"_s, parGen(1));
    // An emergency entry without its mapped words: emcyword.xml is one of the absent files, and
    // still no finding results.
    folder.write(u"emcydef.xml"_s, emcy());

    const ConfigurationReport report = ConfigurationReport::build(folder.files());
    QCOMPARE(report.findings().size(), 0);
    QStringList lines;
    for (const Finding &finding : report.missingFiles())
        lines.append(finding.line());
    // The order is part of the check. Neither sdo.xml nor Transmit_PDO_Define.xml is expected in
    // this list, although this test writes neither.
    QCOMPARE(lines,
             QStringList({u"warning: emcyword.xml: File EMCY Word xml not found"_s,
                          u"warning: rpdodef.xml: File definition RPDO xml not found"_s,
                          u"warning: sdopdo.xml: File RPDO xml not found"_s,
                          u"warning: Transmit_Pdo.xml: File Transmit PDO xml not found"_s,
                          u"warning: NodeGuard.xml: File NodeGuard xml not found"_s}));
}

QTEST_GUILESS_MAIN(tst_ConfigurationReport)
#include "tst_ConfigurationReport.moc"
