/*
 * Checks what RegisterMapFormat writes for a set of register claims as aligned text, CSV and JSON.
 * Some tests read the stored folder data/map through mapFolder and compare the result with a
 * stored file or with single JSON fields. The others write small XML files to an OutputTestFolder,
 * so the input stands next to the output expected of it. Either way the project files are loaded
 * first, then read into RegisterClaims and last formatted; the tests share no state.
 */
#include "OutputTestFolder.h"
#include "tessaly/registers/RegisterMapFormat.h"
#include "tessaly/report/ConfigurationReport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_RegisterMapFormat final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textOfEverySource();
    void csvQuotesAndEncodes();
    void jsonCarriesTheFields();
    void transmitPdoRangeOfTheDeviceWithoutEthernet();
    void hostileMnemonics_data();
    void hostileMnemonics();

private:
    static RegisterClaims mapFolder();
};

// Reads the stored project folder afresh at each call, so a change to data/map affects the text,
// CSV and JSON tests together and their expected values must be changed with it.
RegisterClaims tst_RegisterMapFormat::mapFolder()
{
    ActiveConfiguration configuration;
    configuration.setProjectFolder(QFINDTESTDATA("data/map"));
    return RegisterClaims::read(ProjectFileSet::loadAll(configuration));
}

void tst_RegisterMapFormat::textOfEverySource()
{
    QFile expected(QFINDTESTDATA("data/map.txt"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(RegisterMapFormat::text(mapFolder())), QString::fromUtf8(expected.readAll()));
}

void tst_RegisterMapFormat::csvQuotesAndEncodes()
{
    QFile expected(QFINDTESTDATA("data/map.csv"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    const QByteArray csv = RegisterMapFormat::csv(mapFolder());
    // Raw bytes are compared here, so the UTF-8 encoding and the line ends count as well as the
    // words.
    QCOMPARE(csv, expected.readAll());
    // The mnemonic with a comma, quotes and a non-ASCII letter is one quoted field.
    QVERIFY(csv.contains("\"Speed, \"\"set\"\" f\xC3\xBCr\""));
}

void tst_RegisterMapFormat::jsonCarriesTheFields()
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(RegisterMapFormat::json(mapFolder()), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document[u"deviceType"_s].toInt(), 1);
    const QJsonArray registers = document[u"registers"_s].toArray();
    QCOMPARE(registers.size(), 10);

    // Entries are picked by position: adding, dropping or reordering registers in data/map shifts
    // the indexes 3, 7 and 8 used below.
    const QJsonObject sdo = registers.at(3).toObject();
    QCOMPARE(sdo[u"register"_s].toInt(), 100);
    QCOMPARE(sdo[u"direction"_s].toString(), u"read/write"_s);
    QCOMPARE(sdo[u"node"_s].toInt(), 5);
    QCOMPARE(sdo[u"index"_s].toInt(), 0x2000);
    QCOMPARE(sdo[u"highByte"_s].toInt(), 1);
    QCOMPARE(sdo[u"lowByte"_s].toInt(), 2);
    QCOMPARE(sdo[u"mnemonic"_s].toString(), u"Speed, \"set\" für"_s);
    // This register is claimed by a second file as well; the first claim gives the entry its
    // fields and the other one is listed under it.
    QCOMPARE(sdo[u"otherClaims"_s].toArray().first()[u"file"_s].toString(), u"sdopdo.xml"_s);

    const QJsonObject transmit = registers.at(7).toObject();
    QCOMPARE(transmit[u"source"_s].toString(), u"transmit PDO mapping"_s);
    QCOMPARE(transmit[u"direction"_s].toString(), u"write"_s);
    QCOMPARE(transmit[u"cobId"_s].toInt(), 0x201);
    QCOMPARE(transmit[u"highByte"_s].toInt(), 2);
    QCOMPARE(transmit[u"sendOnWrite"_s].toBool(), true);

    const QJsonObject emergency = registers.at(8).toObject();
    QCOMPARE(emergency[u"errorCode"_s].toInt(), 0x5000);
    QCOMPARE(emergency[u"highByte"_s].toInt(), 5);
    QCOMPARE(emergency[u"lowByte"_s].toInt(), 5);
}

void tst_RegisterMapFormat::transmitPdoRangeOfTheDeviceWithoutEthernet()
{
    OutputTestFolder folder;
    folder.write(u"ParGen.xml"_s, u"<Par_Gen><Select_Device_Type>0</Select_Device_Type></Par_Gen>"_s);
    // A register takes two bytes, so Dimension 3 starting at register 400 gives two lines: 400
    // (0x0190) with bytes 1 and 2, and 401 (0x0191) with byte 3 alone.
    folder.write(u"Transmit_Pdo.xml"_s,
                 u"<Trasmit_PDO><row COB-ID=\"0x201\" Dimension=\"3\" SMA=\"400\" "
                 "Mnemonic=\"Setpoint\"/></Trasmit_PDO>"_s);
    folder.write(u"Transmit_PDO_Define.xml"_s,
                 u"<Transmit_PDO_Define><row Index=\"210\" NrPdo=\"1\" PosComp=\"32\"/></Transmit_PDO_Define>"_s);

    QCOMPARE(QString::fromUtf8(RegisterMapFormat::text(RegisterClaims::read(folder.files()))),
             u"Register  Hex     Direction  Source        Details                                       Mnemonic  "
             "File              Row  Also claimed by\n"
             "     400  0x0190  write      transmit PDO  transmit PDO 1 (COB-ID 0x201), bytes 1 and 2  Setpoint  "
             "Transmit_Pdo.xml    1\n"
             "     401  0x0191  write      transmit PDO  transmit PDO 1 (COB-ID 0x201), byte 3         Setpoint  "
             "Transmit_Pdo.xml    1\n"_s);
}

void tst_RegisterMapFormat::hostileMnemonics_data()
{
    // The mnemonic as written in the file (an XML attribute), its CSV field and its text column.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("csvField");
    QTest::addColumn<QString>("textColumn");

    // The CSV field gets a leading apostrophe so that a spreadsheet doesn't take it for a formula.
    // Its inner quotes are doubled and the whole field is quoted. The text column needs none of
    // this and shows the mnemonic as it is.
    QTest::newRow("formula") << u"=HYPERLINK(&quot;http://x&quot;)"_s << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s
                             << u"=HYPERLINK(\"http://x\")"_s;
    QTest::newRow("plus") << u"+1+1"_s << u"'+1+1"_s << u"+1+1"_s;
    QTest::newRow("minus") << u"-1+1"_s << u"'-1+1"_s << u"-1+1"_s;
    QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s << u"@SUM(A1)"_s;
    // The tab is written as a character reference because an XML parser turns a literal tab in an
    // attribute into a space. CSV keeps it behind the apostrophe, while the text column shows a
    // space.
    QTest::newRow("tab") << u"&#9;=1+1"_s << u"'\t=1+1"_s << u" =1+1"_s;
    // Here the field is quoted too, since a bare carriage return could be read as the end of the
    // CSV row.
    QTest::newRow("carriage return") << u"&#13;=1+1"_s << u"\"'\r=1+1\""_s << u" =1+1"_s;
    // Only the start of the field decides about the apostrophe: an equals sign or minus further in
    // changes nothing.
    QTest::newRow("inside only") << u"a=b-c"_s << u"a=b-c"_s << u"a=b-c"_s;
    QTest::newRow("right-to-left override") << u"abc&#x202E;fed"_s << u"abc\u202Efed"_s << u"abc fed"_s;
    // Each of the four direction marks becomes a space in the text. The last one is left out of
    // the expected value because it can't be told from the padding after it.
    QTest::newRow("isolates") << u"&#x2066;a&#x2069;&#x2067;b&#x2068;"_s << u"\u2066a\u2069\u2067b\u2068"_s
                              << u" a  b"_s;
    QTest::newRow("line separator") << u"a&#x2028;b"_s << u"a\u2028b"_s << u"a b"_s;
    QTest::newRow("letters and emoji kept")
        << u"f\u00FCr \U0001F527"_s << u"f\u00FCr \U0001F527"_s << u"f\u00FCr \U0001F527"_s;
}

// A mnemonic is the user's (or a shared file's) text: in a spreadsheet it must stay a
// text, on a terminal it must neither move the cursor nor reorder the line.
void tst_RegisterMapFormat::hostileMnemonics()
{
    QFETCH(QString, attribute);
    QFETCH(QString, csvField);
    QFETCH(QString, textColumn);

    OutputTestFolder folder;
    folder.write(u"ParGen.xml"_s, u"<Par_Gen><Select_Device_Type>0</Select_Device_Type></Par_Gen>"_s);
    // Dimension 1 fills a single register, so there is one claim and one line to look at.
    folder.write(u"Transmit_Pdo.xml"_s,
                 u"<Trasmit_PDO><row COB-ID=\"0x201\" Dimension=\"1\" SMA=\"400\" Mnemonic=\""_s + attribute
                     + u"\"/></Trasmit_PDO>"_s);
    const RegisterClaims claims = RegisterClaims::read(folder.files());
    QCOMPARE(claims.claims().size(), 1);

    const QString csv = QString::fromUtf8(RegisterMapFormat::csv(claims));
    // The commas on both sides make sure the whole field is matched, and the empty last field and
    // CRLF that the row ends there.
    QVERIFY2(csv.contains(u',' + csvField + u",Transmit_Pdo.xml,1,\r\n"), qPrintable(csv));

    const QString text = QString::fromUtf8(RegisterMapFormat::text(claims));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // The header and one row: the mnemonic must not add a line of its own.
    QCOMPARE(lines.size(), 2);
    // Columns are set apart by at least two spaces, so these show that the column holds nothing
    // more than the expected text.
    QVERIFY2(lines.at(1).contains(u"  " + textColumn + u"  "), qPrintable(lines.at(1)));
    // The columns stay aligned under their headers.
    QCOMPARE(lines.at(1).indexOf(u"Transmit_Pdo.xml"_s), lines.at(0).indexOf(u"File"_s));
}

QTEST_GUILESS_MAIN(tst_RegisterMapFormat)
#include "tst_RegisterMapFormat.moc"
