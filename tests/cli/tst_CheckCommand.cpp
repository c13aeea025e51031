/*
 * Runs tessaly-cli check on configurations written to temporary folders and compares its output
 * and exit status. The report has two parts: a line for each of the nine project files in a fixed
 * order, then the findings, which also look across files and at what the compiled image would
 * hold. Exit status 0 means passed, 1 means a failed file, an error finding or, under --strict, a
 * warning, and 2 means the call was refused. Two tests also run compile on the same folder, so
 * that the two commands agree on what is wrong.
 */
#include "CliRun.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

class tst_CheckCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksEveryFile_data();
    void checksEveryFile();
    void malformedFileShowsItsReadingError();
    void unreadableInPlaceOfAFile_data();
    void unreadableInPlaceOfAFile();
    void findingsDecideTheExitStatus_data();
    void findingsDecideTheExitStatus();
    void checkFailsWhereCompileStops_data();
    void checkFailsWhereCompileStops();
    void compileWarnsOfNarrowedValues();
    void jsonHoldsFilesAndFindings();
    void wrongUsage_data();
    void wrongUsage();
    void folderThatIsNoConfigurationIsRefused();

private:
    // Puts "check" before the arguments and returns standard output alone; a test that needs
    // standard error calls CliRun::of() itself. The exit code is -1 when the program did not end
    // normally, which matches no status expected here.
    static QByteArray run(const QStringList &arguments, int *exitCode);
};

using Files = QMap<QString, QByteArray>;
// The alias keeps the comma of QMap<QString, QByteArray> out of the macros: the preprocessor would
// split the type at it, both here and in QFETCH.
Q_DECLARE_METATYPE(Files)

namespace {

// Device type 1 has an Ethernet port, type 0 has none. The type decides which checks apply, so the
// same table can pass with one and fail with the other.
const QByteArray Ethernet = "<Par_Gen><Select_Device_Type>1</Select_Device_Type></Par_Gen>";
// The node ID 10 is the gateway's own; jsonHoldsFilesAndFindings() gives an SDO row the same ID to
// provoke a finding.
const QByteArray NoEthernet = "<Par_Gen><Select_Device_Type>0</Select_Device_Type><CAN_id>10</CAN_id></Par_Gen>";
// Eight bytes from register 10 are four registers, 10 to 13. The second PDO's two bytes are
// register 12, so both PDOs send that one.
const QByteArray SharedRegister = "<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"8\" SMA=\"10\"/>"
                                  "<row COB-ID=\"0x182\" Dimension=\"2\" SMA=\"12\"/></Trasmit_PDO>";

// The order of the report's lines and of the "files" array in JSON. Tests index the output by
// these positions: ParGen.xml is 0, sdo.xml 1, NodeGuard.xml 5, emcyword.xml 8.
const QStringList FileOrder = {"ParGen.xml",  "sdo.xml",       "rpdodef.xml", "Transmit_Pdo.xml",
                               "emcydef.xml", "NodeGuard.xml", "sdopdo.xml",  "Transmit_PDO_Define.xml",
                               "emcyword.xml"};

// Only a warning, which alone would leave the exit status at 0. The rows that expect it end with 1
// because the file's own check fails on the same overlap.
const QString SharedRegisterFinding
    = QStringLiteral("warning: Transmit_Pdo.xml row 2: register 12 (0x000C) is sent both by the transmit PDO "
                     "(Transmit_Pdo.xml row 1) and by the transmit PDO (Transmit_Pdo.xml row 2): one write goes out "
                     "in two frames");

// The expected report: every file absent except the lines given, then the findings.
QByteArray report(const QMap<QString, QString> &lines, const QStringList &findings = {})
{
    QByteArray text;
    // Walks FileOrder and not the map, since a QMap is sorted by key and would give another order.
    for (const QString &file : FileOrder)
        text += (file + QStringLiteral(": ") + lines.value(file, QStringLiteral("absent")) + u'\n').toUtf8();
    for (const QString &finding : findings)
        text += (finding + u'\n').toUtf8();
    return text;
}

} // namespace

QByteArray tst_CheckCommand::run(const QStringList &arguments, int *exitCode)
{
    const CliRun result = CliRun::of(QStringList {QStringLiteral("check")} + arguments);
    *exitCode = result.exitCode;
    return result.out;
}

void tst_CheckCommand::checksEveryFile_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exitCode");

    // TimeOut="x" passes here, with device type 0; the same rpdodef.xml fails in the next data
    // row, with type 1.
    QTest::newRow("all pass")
        << Files {{"ParGen.xml", NoEthernet},
                  {"sdo.xml",
                   "<sdo><row conf=\"50\" IndexA=\"100\" devIDB=\"5\" IndexB=\"0x2000\" SubindexB=\"1\" "
                   "nbyteB=\"2\"/></sdo>"},
                  {"rpdodef.xml", "<rpdodef><row cobid=\"0x181\" dimension=\"8\" TimeOut=\"x\"/></rpdodef>"},
                  {"Transmit_Pdo.xml", "<Trasmit_PDO/>"},
                  {"emcydef.xml", "<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0\" Error_Register=\"0\"/></EMCY>"},
                  {"NodeGuard.xml",
                   "<Node_Guarding><row NodeID=\"5\" GuardTime=\"1\" LifeTimeFactor=\"1\"/>"
                   "</Node_Guarding>"}}
        << report({{"ParGen.xml", "OK"},
                   {"sdo.xml", "OK"},
                   {"rpdodef.xml", "OK"},
                   {"Transmit_Pdo.xml", "OK"},
                   {"emcydef.xml", "OK"},
                   {"NodeGuard.xml", "OK"}})
        << 0;
    // The finding's register comes from cutting 70000 to 16 bits: 70000 - 65536 = 4464. A failed
    // line need not bring a finding: rpdodef.xml, emcydef.xml and NodeGuard.xml fail without one
    // of their own, while Transmit_Pdo.xml gets one because it shares COB-ID 0x181 with
    // rpdodef.xml.
    QTest::newRow("each table fails")
        << Files {{"ParGen.xml", Ethernet},
                  {"sdo.xml", "<sdo><row IndexA=\"70000\"/></sdo>"},
                  {"rpdodef.xml", "<rpdodef><row cobid=\"0x181\" dimension=\"8\" TimeOut=\"x\"/></rpdodef>"},
                  {"Transmit_Pdo.xml",
                   "<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"8\" OnTimer=\"Y\"/>"
                   "</Trasmit_PDO>"},
                  {"emcydef.xml",
                   "<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0\" Error_Register=\"0\"/>"
                   "<row ID_EMCY=\"5\" EMCY_Error_Code=\"0\"/></EMCY>"},
                  {"NodeGuard.xml", "<Node_Guarding><row NodeID=\"128\"/></Node_Guarding>"}}
        << report({{"ParGen.xml", "OK"},
                   {"sdo.xml", "Error row 1!! Address must be between 0 and 65535"},
                   {"rpdodef.xml", "Error row 1!! TimeOut must be between 0 and 100000000 ms"},
                   {"Transmit_Pdo.xml", "Error row 1!! Timer must be between 0 and 100000000 ms"},
                   {"emcydef.xml", "Error row 2!! Error Register must be between 0x00 and 0xFF"},
                   {"NodeGuard.xml", "Error row 1!! Device ID must be between 1 and 127"}},
                  {"error: sdo.xml row 1: register 70000 does not fit 16 bits and becomes register 4464 (0x1170)",
                   "error: Transmit_Pdo.xml row 1: COB-ID 0x181 of this transmit PDO is also used by the receive PDO "
                   "of rpdodef.xml row 1"})
        << 1;
    // No finding is expected: a failed file line is enough for exit status 1.
    QTest::newRow("settings fail")
        << Files {{"ParGen.xml", "<Par_Gen><Select_Device_Type>0</Select_Device_Type><CAN_id>0</CAN_id></Par_Gen>"}}
        << report({{"ParGen.xml", "Error CANopen!! ID Device must be between 1 and 127"}}) << 1;
    QTest::newRow("registers without Ethernet port")
        << Files {{"ParGen.xml", NoEthernet}, {"Transmit_Pdo.xml", SharedRegister}}
        << report({{"ParGen.xml", "OK"}, {"Transmit_Pdo.xml", "Error row 2!! Address is already used "}},
                  {SharedRegisterFinding})
        << 1;
    // With device type 1 the overlap is neither a failed row nor a finding.
    QTest::newRow("no registers with Ethernet port")
        << Files {{"ParGen.xml", Ethernet}, {"Transmit_Pdo.xml", SharedRegister}}
        << report({{"ParGen.xml", "OK"}, {"Transmit_Pdo.xml", "OK"}}) << 0;
    // Without ParGen.xml the device counts as type 0, so the overlap is reported as if the file
    // said so.
    QTest::newRow("device type 0 without settings file")
        << Files {{"Transmit_Pdo.xml", SharedRegister}}
        << report({{"Transmit_Pdo.xml", "Error row 2!! Address is already used "}}, {SharedRegisterFinding}) << 1;
    // The table windows refuse these rows at OK, naming them; check says the same.
    QTest::newRow("rows without their first cell")
        << Files {{"sdo.xml",
                   "<sdo><row conf=\"50\" IndexA=\"100\" devIDB=\"5\" IndexB=\"0x2000\" SubindexB=\"1\" "
                   "nbyteB=\"2\"/><row conf=\"50\" devIDB=\"5\" IndexB=\"0x2001\" SubindexB=\"1\" "
                   "nbyteB=\"2\" mnemonico=\"Load\"/></sdo>"},
                  {"rpdodef.xml",
                   "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"\" dimension=\"2\"/></rpdodef>"}}
        << report({{"sdo.xml",
                    "Row 2 has an empty \"Address\", but its \"Hi Byte\" holds text: a table ends at its first row "
                    "with an empty \"Address\". Fill in \"Address\" or delete row 2."},
                   {"rpdodef.xml",
                    "Row 2 has an empty \"Cob-ID\", but its \"Dimension\" holds text: a table ends at its first row "
                    "with an empty \"Cob-ID\". Fill in \"Cob-ID\" or delete row 2."}})
        << 1;
    // The table takes 32 rows. The 33rd has NodeID 0, outside 1 to 127, and would fail the file if
    // it were read.
    QTest::newRow("rows past the limit are left out")
        << Files {{"NodeGuard.xml",
                   "<Node_Guarding>"
                       + QByteArray("<row NodeID=\"1\" GuardTime=\"1\" LifeTimeFactor=\"1\"/>").repeated(32)
                       + "<row NodeID=\"0\"/></Node_Guarding>"}}
        << report({{"NodeGuard.xml", "OK"}}) << 0;

    // Three receive PDOs, so a mapping row may name number 1, 2 or 3. The next two data rows rest
    // on that count.
    const QByteArray threePdos = "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"0x182\" dimension=\"8\"/>"
                                 "<row cobid=\"0x183\" dimension=\"8\"/></rpdodef>";
    // PDOs 1 and 3 both exist, and the single EMCY_ROW belongs to the one emergency of
    // emcydef.xml, so a save would drop nothing.
    QTest::newRow("mapping rows that name frames")
        << Files {{"rpdodef.xml", threePdos},
                  {"sdopdo.xml", "<sdopdo><row index=\"1\" nrpdo=\"1\"/><row index=\"2\" nrpdo=\"3\"/></sdopdo>"},
                  {"emcydef.xml", "<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" Error_Register=\"0\"/></EMCY>"},
                  {"emcyword.xml",
                   "<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"5\" Dati_Byte=\"18\"/></EMCY_ROW></EMCY_Word>"}}
        << report({{"rpdodef.xml", "OK"}, {"emcydef.xml", "OK"}, {"sdopdo.xml", "OK"}, {"emcyword.xml", "OK"}}) << 0;
    // In sdopdo.xml, 4 is past the three PDOs, 0 is below the first and x is no number, so rows 1,
    // 3 and 4 go. The XML comment between the rows is not counted, otherwise they would be 1, 4
    // and 5. The other two mapping files lose all their rows, because Transmit_Pdo.xml and
    // emcydef.xml are absent.
    QTest::newRow("mapping rows a save would drop")
        << Files {{"rpdodef.xml", threePdos},
                  {"sdopdo.xml",
                   "<sdopdo><row nrpdo=\"4\"/><row nrpdo=\"1\"/><!-- c --><row nrpdo=\"0\"/>"
                   "<row nrpdo=\"x\"/><row nrpdo=\"3\"/></sdopdo>"},
                  {"Transmit_PDO_Define.xml", "<Transmit_PDO_Define><row NrPdo=\"1\"/></Transmit_PDO_Define>"},
                  {"emcyword.xml", "<EMCY_Word><EMCY_ROW/><EMCY_ROW/></EMCY_Word>"}}
        << report({{"rpdodef.xml", "OK"},
                   {"sdopdo.xml", "rows 1, 3, 4 would be dropped on the next save"},
                   {"Transmit_PDO_Define.xml", "row 1 would be dropped on the next save"},
                   {"emcyword.xml", "rows 1, 2 would be dropped on the next save"}},
                  {"error: bank.bin: 1 values are not numbers and are stored as 0xFFFF (\"Error in conversion "
                   "string\")"})
        << 1;
}

void tst_CheckCommand::checksEveryFile()
{
    QFETCH(Files, files);
    QFETCH(QByteArray, output);
    QFETCH(int, exitCode);

    QTemporaryDir folder;
    // Writes just the files the data row names; the others have to be missing for the report to
    // call them absent.
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        QVERIFY(writeFile(folder.filePath(file.key()), file.value()));
    int actualExitCode = -1;
    // The whole output is compared, so an additional finding or another order of the lines fails
    // the test too.
    QCOMPARE(run({folder.path()}, &actualExitCode), output);
    QCOMPARE(actualExitCode, exitCode);
}

void tst_CheckCommand::malformedFileShowsItsReadingError()
{
    QTemporaryDir folder;
    // The row element is not closed, so this is not well-formed XML and cannot be read. An empty
    // <rpdodef/> in contrast is a readable table without rows.
    const QByteArray broken = "<sdo><row IndexA=\"1\"></sdo>";
    const Files files = {{"sdo.xml", broken},
                         {"ParGen.xml", broken},
                         {"rpdodef.xml", "<rpdodef/>"},
                         {"Transmit_Pdo.xml", "<Trasmit_PDO/>"},
                         {"emcyword.xml", "<EMCY_Word><EMCY_ROW></EMCY_Word>"}};
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        QVERIFY(writeFile(folder.filePath(file.key()), file.value()));
    int exitCode = -1;
    const QList<QByteArray> lines = run({folder.path()}, &exitCode).split('\n');
    QCOMPARE(exitCode, 1);
    // The nine file lines, one finding per unreadable file, and the empty end.
    QCOMPARE(lines.size(), 13);
    QVERIFY(lines.at(9).startsWith("error: ParGen.xml: "));
    QVERIFY(lines.at(10).startsWith("error: sdo.xml: "));
    // The PDO tables cannot lay out their columns without the settings file.
    for (int line : {0, 2, 3}) {
        // The path expected is that of ParGen.xml even in the lines of rpdodef.xml and
        // Transmit_Pdo.xml, which are well-formed themselves.
        QVERIFY2(lines.at(line).contains(QDir::toNativeSeparators(folder.filePath("ParGen.xml")).toUtf8()),
                 lines.at(line).constData());
        QVERIFY(lines.at(line).contains("line 1"));
    }
    QVERIFY(lines.at(1).startsWith("sdo.xml: "));
    QVERIFY(lines.at(1).contains(QDir::toNativeSeparators(folder.filePath("sdo.xml")).toUtf8()));
    QCOMPARE(lines.at(4), QByteArray("emcydef.xml: absent"));
    QVERIFY(lines.at(8).startsWith("emcyword.xml: Cannot read "));
    QVERIFY(lines.at(8).contains(QDir::toNativeSeparators(folder.filePath("emcyword.xml")).toUtf8()));
}

void tst_CheckCommand::unreadableInPlaceOfAFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("reason");
#ifdef Q_OS_WIN
    // A skip in the data function skips the whole test, not a single row.
    QSKIP("QFile::link makes a shortcut file on Windows, a file of its own that no open follows");
#endif
    // A dangling link must not pass for an absent file: an entry of that name stands in the
    // folder, so it is reported as unreadable and the check fails.
    QTest::newRow("dangling link") << QStringLiteral("/nonexistent/sdo.xml")
                                   << QByteArray("the link points to nothing");
    // /dev/zero has no end, so reading it whole would not finish; the expected reason names the
    // kind of file, not its content.
    QTest::newRow("link to a device") << QStringLiteral("/dev/zero") << QByteArray("not a regular file");
}

void tst_CheckCommand::unreadableInPlaceOfAFile()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, reason);
    QTemporaryDir folder;
    // The first argument is what the link points to, the second the link itself. On Unix the
    // target need not exist, which the dangling row relies on.
    QVERIFY(QFile::link(target, folder.filePath("sdo.xml")));

    int exitCode = -1;
    const QList<QByteArray> lines = run({folder.path()}, &exitCode).split('\n');
    QCOMPARE(exitCode, 1);
    QCOMPARE(lines.at(1),
             "sdo.xml: Cannot read " + QDir::toNativeSeparators(folder.filePath("sdo.xml")).toUtf8() + ": " + reason);
}

void tst_CheckCommand::findingsDecideTheExitStatus_data()
{
    QTest::addColumn<QByteArray>("rpdodef");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<int>("exitCode");

    // Two receive PDOs on one COB-ID are a warning; with another COB-ID, nothing.
    const QByteArray shared = "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"0x181\" dimension=\"8\"/>"
                              "</rpdodef>";
    const QByteArray distinct = "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"0x182\" "
                                "dimension=\"8\"/></rpdodef>";
    // The first two rows differ only in --strict, so the option alone turns the warning into a
    // failure. The third shows that --strict does not fail a configuration without findings.
    QTest::newRow("warning") << shared << false << 0;
    QTest::newRow("warning, strict") << shared << true << 1;
    QTest::newRow("nothing, strict") << distinct << true << 0;
}

void tst_CheckCommand::findingsDecideTheExitStatus()
{
    QFETCH(QByteArray, rpdodef);
    QFETCH(bool, strict);
    QFETCH(int, exitCode);

    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("rpdodef.xml"), rpdodef));
    QStringList arguments = {folder.path()};
    if (strict)
        arguments.prepend("--strict");
    int actualExitCode = -1;
    run(arguments, &actualExitCode);
    QCOMPARE(actualExitCode, exitCode);
}

void tst_CheckCommand::checkFailsWhereCompileStops_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("exitCode");
    // bank.bin holds at most 255 words an emergency entry, also for the device with
    // Ethernet port, whose own image would take more.
    QTest::newRow("300 mapped words") << 300 << 1;
    QTest::newRow("255 mapped words") << 255 << 0;
}

// check && compile: what passes the check compiles, what the compile refuses fails it.
void tst_CheckCommand::checkFailsWhereCompileStops()
{
    QFETCH(int, words);
    QFETCH(int, exitCode);

    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("ParGen.xml"), Ethernet));
    QVERIFY(
        writeFile(folder.filePath("emcydef.xml"),
                  "<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0x1000\" Error_Register=\"1\" Mnemonic=\"e\"/></EMCY>"));
    QByteArray entry;
    // The addresses run upwards from 1000, to 1299 for 300 words, so no word repeats and the two
    // data rows differ only in their count.
    for (int i = 0; i < words; ++i)
        entry += "<Dati Dati_Word=\"" + QByteArray::number(1000 + i) + "\" Dati_Byte=\"0\"/>";
    QVERIFY(writeFile(folder.filePath("emcyword.xml"), "<EMCY_Word><EMCY_ROW>" + entry + "</EMCY_ROW></EMCY_Word>"));

    int checked = -1;
    run({folder.path()}, &checked);
    QCOMPARE(checked, exitCode);
    QCOMPARE(CliRun::of({QStringLiteral("compile"), folder.path()}).exitCode, exitCode);

    // The finding names the project file and row as fields, the image it stops in
    // beside them, and the file's entry agrees.
    const QJsonDocument document = QJsonDocument::fromJson(run({folder.path(), "--format=json"}, &checked));
    const QJsonArray findings = document["findings"].toArray();
    // exitCode doubles as the number of findings: one for 300 words, none for 255.
    QCOMPARE(findings.size(), exitCode);
    if (exitCode == 0)
        return;
    const QJsonObject finding = findings.first().toObject();
    QCOMPARE(finding["file"], "emcyword.xml");
    // Rows count from 1, so this is the first EMCY_ROW, the one holding all the words.
    QCOMPARE(finding["row"], 1);
    QCOMPARE(finding["image"], "bank.bin");
    QCOMPARE(document["files"].toArray().at(FileOrder.indexOf("emcyword.xml")).toObject()["status"], "failed");
}

// A value the image stores narrowed: check fails on it with the field named;
// compile prints the same finding and goes on, unless --strict.
void tst_CheckCommand::compileWarnsOfNarrowedValues()
{
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("ParGen.xml"), NoEthernet));
    QVERIFY(writeFile(folder.filePath("sdo.xml"),
                      "<sdo><row conf=\"50\" IndexA=\"100\" devIDB=\"5\" IndexB=\"0x2000\" SubindexB=\"1\" "
                      "nbyteB=\"300\"/></sdo>"));
    int exitCode = -1;
    const QJsonDocument document = QJsonDocument::fromJson(run({folder.path(), "--format", "json"}, &exitCode));
    QCOMPARE(exitCode, 1);
    const QJsonObject finding = document["findings"].toArray().first().toObject();
    QCOMPARE(finding["field"], "nbyteB");
    QCOMPARE(finding["row"], 1);
    // The sentence is read from the JSON report and then looked for in compile's standard error,
    // so both commands must word it alike. 300 does not fit one byte, and 300 - 256 = 44 is what
    // remains.
    const QByteArray sentence = finding["text"].toString().toUtf8();
    QVERIFY2(sentence.contains("stored as 44"), sentence.constData());

    const CliRun compiled = CliRun::of({QStringLiteral("compile"), folder.path()});
    // The line on standard error says "error:", yet compile without --strict ends with 0 and
    // writes the image.
    QCOMPARE(compiled.exitCode, 0);
    QVERIFY2(compiled.err.contains(QByteArray("tessaly-cli compile: error: sdo.xml row 1: " + sentence + "\n")),
             compiled.err.constData());
    // The removal does two jobs: it succeeds only if the first compile wrote bank.bin, and it
    // clears the folder, so that a bank.bin found at the end could only come from the --strict
    // run.
    QVERIFY(QFile::remove(folder.filePath("bin/bank.bin")));

    const CliRun strict = CliRun::of({QStringLiteral("compile"), QStringLiteral("--strict"), folder.path()});
    QCOMPARE(strict.exitCode, 1);
    QVERIFY2(strict.err.contains(sentence), strict.err.constData());
    QVERIFY(!QFile::exists(folder.filePath("bin/bank.bin")));
}

void tst_CheckCommand::jsonHoldsFilesAndFindings()
{
    QTemporaryDir folder;
    const Files files = {{"ParGen.xml", NoEthernet},
                         {"sdo.xml",
                          "<sdo><row conf=\"50\" IndexA=\"100\" devIDB=\"10\" IndexB=\"0x2000\" "
                          "SubindexB=\"1\" nbyteB=\"2\"/></sdo>"},
                         {"NodeGuard.xml", "<Node_Guarding><row NodeID=\"128\"/></Node_Guarding>"}};
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        QVERIFY(writeFile(folder.filePath(file.key()), file.value()));
    int exitCode = -1;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run({folder.path(), "--format", "json"}, &exitCode), &error);
    // Checked before the content, because a document that did not parse is empty and the
    // comparisons below would fail without showing why.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(exitCode, 1);

    const QJsonArray fileResults = document["files"].toArray();
    QCOMPARE(fileResults.size(), FileOrder.size());
    // The file's own check passes, but a finding is an error in it.
    QCOMPARE(fileResults.at(1).toObject(), QJsonObject({{"file", "sdo.xml"}, {"status", "failed"}}));
    // Whole objects are compared, so a key too many fails as well. "message" appears for
    // NodeGuard.xml, whose own check fails, but neither for an absent file nor for sdo.xml, which
    // fails through its finding alone.
    QCOMPARE(fileResults.at(2).toObject(), QJsonObject({{"file", "rpdodef.xml"}, {"status", "absent"}}));
    QCOMPARE(fileResults.at(5).toObject(),
             QJsonObject({{"file", "NodeGuard.xml"},
                          {"status", "failed"},
                          {"message", "Error row 1!! Device ID must be between 1 and 127"}}));
    // Just one finding: the NodeID 128 is told in its file's entry and not repeated here. File and
    // row are fields of their own, so the text does not name them.
    QCOMPARE(document["findings"].toArray(),
             QJsonArray({QJsonObject({{"severity", "error"},
                                      {"file", "sdo.xml"},
                                      {"row", 1},
                                      {"text", "Device ID 10 is the gateway's own CANopen node ID"}})}));
}

void tst_CheckCommand::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no folder") << QStringList {};
    QTest::newRow("two folders") << QStringList {".", "."};
    QTest::newRow("not a folder") << QStringList {"no such folder"};
    QTest::newRow("unknown format") << QStringList {".", "--format", "xml"};
    QTest::newRow("unknown option") << QStringList {".", "--lenient"};
}

void tst_CheckCommand::wrongUsage()
{
    QFETCH(QStringList, arguments);
    int exitCode = -1;
    // A refused call leaves standard output empty, so a caller does not take part of a report for
    // a whole one. Status 2 keeps it apart from a configuration that failed, which gives 1.
    QCOMPARE(run(arguments, &exitCode), QByteArray());
    QCOMPARE(exitCode, 2);
}

// As compile, eds, map and update refuse it: a folder with no project file and no
// bin folder is no configuration, not one whose files are all absent.
void tst_CheckCommand::folderThatIsNoConfigurationIsRefused()
{
    QTemporaryDir folder;
    // Calls CliRun::of() directly because the message is on standard error, which run() drops.
    const CliRun result = CliRun::of({QStringLiteral("check"), folder.path()});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY(result.err.contains(" is not a configuration folder"));
}

// Creates a QCoreApplication without a GUI, which the event loop in CliRun needs. The .moc include
// has to come after the class, since Q_OBJECT stands in a .cpp file here.
QTEST_GUILESS_MAIN(tst_CheckCommand)
#include "tst_CheckCommand.moc"
