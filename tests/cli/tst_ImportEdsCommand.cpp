/*
 * Runs the import-eds command of tessaly-cli on a sample device description and checks its exit
 * code, both output streams and the files left in a configuration folder. Qt Test calls init()
 * before each test function and each data row, and init() points m_folder at a folder named after
 * the function. The tests then start the command through import() and look at the result through
 * files() or readFile(). Expected output lies in text files that are compared byte for byte. A
 * refused import must leave the folder as it was, so the refusal tests check the files as well as
 * the message.
 */
#include "CliRun.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// EDS_DATA and IMPORT_DATA are string literals supplied from outside this source, and the compiler
// joins them to the literal that follows.
const QString SampleEds = QStringLiteral(EDS_DATA "/sample.eds");

// A file that cannot be opened reads as empty, the same as an empty file. A comparison with
// non-empty text therefore also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so a second call replaces the earlier content. The QFile
// closes when it goes out of scope, which flushes the bytes before the command is run. A failed
// QVERIFY marks the test as failed but returns only from this helper, not from its caller.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray expectation(const char *name)
{
    return readFile(QStringLiteral(IMPORT_DATA "/") + QLatin1String(name));
}

// Each file's rows as the printed lines give them, file name first.
QMap<QString, QList<QByteArray>> rowsByFile(const QByteArray &lines)
{
    QMap<QString, QList<QByteArray>> rows;
    for (const QByteArray &line : lines.split('\n')) {
        // Only the first ": " separates name and row, so later ones stay in the row. For "sdo.xml:
        // <row/>" the colon is at 7: the key is the first 7 characters and the row starts at 9.
        const qsizetype colon = line.indexOf(": ");
        // Lines without a separator give -1 and are dropped, among them the empty piece that
        // split() leaves after the last newline.
        if (colon > 0)
            rows[QString::fromUtf8(line.first(colon))].append(line.sliced(colon + 2));
    }
    return rows;
}

} // namespace

// One object serves all the test functions, so both temporary directories live for the whole run.
// What keeps the functions apart is m_folder, which changes with each of them.
class tst_ImportEdsCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void importsObjects();
    void importsPdosOnce();
    void dryRunWritesNothing();
    void refusals_data();
    void refusals();
    void rowsBeyondTheLimit();
    void listsWithoutChoice();
    void outsideTextIsPrintable();
    void readOnlyFileIsKept();

private:
    // The command word and the folder always come first, so the tests list only what follows them,
    // beginning with the EDS file.
    CliRun import(const QStringList &arguments) const
    {
        return CliRun::of(QStringList {QStringLiteral("import-eds"), m_folder} + arguments, m_home.path());
    }
    // The configuration's files, by name.
    QMap<QString, QByteArray> files() const
    {
        // QDir::Files leaves out directories, so the bin folder made by init() does not count and
        // an untouched configuration gives an empty map.
        QMap<QString, QByteArray> contents;
        for (const QFileInfo &info : QDir(m_folder).entryInfoList(QDir::Files))
            contents.insert(info.fileName(), readFile(info.filePath()));
        return contents;
    }

    QTemporaryDir m_home;
    // Parent of the configuration folders. Tests also put their own EDS files here, beside
    // m_folder, so that files() does not see them.
    QTemporaryDir m_root;
    QString m_folder;
};

void tst_ImportEdsCommand::init()
{
    // The name holds the function but not the data row: all rows of refusals() share
    // "Samplerefusals". mkpath() succeeds on a folder that exists already, and nothing is cleared
    // between rows.
    m_folder = m_root.filePath(QStringLiteral("Sample%1").arg(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/bin")));
}

void tst_ImportEdsCommand::importsObjects()
{
    const CliRun result
        = import({SampleEds, "--node", "5", "--objects", "0x1018,0x2001,0x2002,0x2004", "--start-register", "100"});
    // The one line of the file that cannot be read is named.
    QCOMPARE(result.err, "tessaly-cli import-eds: note: sample.eds line 907: ARRAY 0x3003 has no sub-indices\n");
    // The unreadable line is only a note on standard error; the import still succeeds.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expectation("objects.txt"));
    // The file holds exactly the printed rows.
    const QByteArray sdo = readFile(m_folder + QStringLiteral("/sdo.xml"));
    // The rows are joined without separators because the table is written as one line. If nothing
    // had been printed for sdo.xml, the expected file would be an empty table.
    QByteArray rows;
    for (const QByteArray &row : rowsByFile(result.out).value(QStringLiteral("sdo.xml")))
        rows += row;
    QCOMPARE(sdo, "<sdo>" + rows + "</sdo><!--SW_VERSION = 2.001-->");

    // The written table must also satisfy the check command; its findings are shown if it does
    // not.
    const CliRun check = CliRun::of({"check", m_folder}, m_home.path());
    QVERIFY2(check.exitCode == 0, check.out.constData());
}

void tst_ImportEdsCommand::importsPdosOnce()
{
    const QStringList arguments = {SampleEds, "--node", "5", "--pdos", "--map-registers", "--start-register", "200"};
    const CliRun first = import(arguments);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(first.out, expectation("pdos.txt"));
    // Taken before the second import, as the state which that import must not change.
    const QMap<QString, QByteArray> written = files();
    // QMap returns its keys sorted by character code, so the capital T of Transmit_Pdo.xml comes
    // before the lower-case names. The list also shows that no other file was created.
    QCOMPARE(written.keys(), (QStringList {"Transmit_Pdo.xml", "rpdodef.xml", "sdopdo.xml"}));
    const CliRun check = CliRun::of({"check", m_folder}, m_home.path());
    QVERIFY2(check.exitCode == 0, check.out.constData());

    // The same node again: every PDO is in its table already.
    const CliRun again = import(arguments);
    QCOMPARE(again.exitCode, 0);
    // With every PDO skipped there is no new row to print, yet the exit code stays 0: repeating an
    // import is not an error.
    QCOMPARE(again.out, QByteArray());
    QCOMPARE(again.err.count("is in the table already; skipped"), 8);
    // Names and contents are both compared, so a rewritten file that differs in a single byte
    // would fail.
    QCOMPARE(files(), written);
}

void tst_ImportEdsCommand::dryRunWritesNothing()
{
    // Same choice as in importsObjects() and the same expected text, so a dry run has to print
    // exactly the rows that a real run would write.
    const CliRun result = import(
        {SampleEds, "--node", "5", "--objects", "0x1018,0x2001,0x2002,0x2004", "--start-register", "100", "--dry-run"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expectation("objects.txt"));
    QVERIFY(files().isEmpty());
}

// Exit code 1 stands for a request that is well formed but fails on the EDS file or its objects,
// and 2 for wrong arguments. The message column needs to hold only a part of the error output.
void tst_ImportEdsCommand::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // 0x2001 can be imported by itself. One bad entry in the list has to stop the whole import,
    // which the check for an empty folder in refusals() confirms.
    QTest::newRow("object not in the file") << QStringList {SampleEds, "--node", "5", "--objects", "0x2001,0x6041"} << 1
                                            << "0x6041 is not an object of sample.eds";
    // The record 0x1018 is in the file, as importsObjects() shows, but this sub-index is not.
    QTest::newRow("sub-index not in the file") << QStringList {SampleEds, "--node", "5", "--objects", "0x1018sub3"} << 1
                                               << "0x1018sub3 is not an object of sample.eds";
    QTest::newRow("object that cannot be chosen")
        << QStringList {SampleEds, "--node", "5", "--objects", "0x2001,0x2000"} << 1
        << "0x2000 (Writable string) cannot be chosen: its data type VISIBLE_STRING is not of 1, 2 or 4 bytes";
    QTest::newRow("missing EDS file") << QStringList {"none.eds", "--node", "5", "--pdos"} << 1 << "none.eds";
    QTest::newRow("no node") << QStringList {SampleEds, "--pdos"} << 2
                             << "tessaly-cli import-eds: --node is needed: the node ID of the device";
    // One above the highest node ID, 127.
    QTest::newRow("node 128") << QStringList {SampleEds, "--node", "128", "--pdos"} << 2
                              << "--node takes a node ID from 1 to 127, not 128";
    QTest::newRow("objects and PDOs") << QStringList {SampleEds, "--node", "5", "--pdos", "--objects", "0x2001"} << 2
                                      << "--objects and --pdos go one at a time";
    QTest::newRow("mapping without PDOs")
        << QStringList {SampleEds, "--node", "5", "--map-registers"} << 2 << "--map-registers goes with --pdos";
    // One above 65535, the highest number that 16 bits can hold.
    QTest::newRow("start register 65536")
        << QStringList {SampleEds, "--node", "5", "--pdos", "--start-register", "65536"} << 2
        << "--start-register takes a register from 0 to 65535, not 65536";
    // The expected text spans two lines, so the usage hint has to follow the message directly.
    QTest::newRow("word order") << QStringList {SampleEds, "--node", "5", "--pdos", "--word-order", "middle"} << 2
                                << "--word-order takes high-first|low-first, not 'middle'\n"
                                   "Try 'tessaly-cli import-eds --help' for its usage.";
}

void tst_ImportEdsCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun result = import(arguments);
    // QTEST compares with the data column of that name, which is why exitCode is not fetched
    // above.
    QTEST(result.exitCode, "exitCode");
    QVERIFY2(QString::fromUtf8(result.err).contains(message), result.err.constData());
    // The rows share one folder, so a file written by one row would also make the rows after it
    // fail.
    QVERIFY(files().isEmpty());
}

void tst_ImportEdsCommand::rowsBeyondTheLimit()
{
    // 1495 rows: the record 0x1018 needs six more.
    QByteArray sdo = "<sdo>";
    for (int row = 0; row < 1495; ++row)
        sdo += "<row conf=\"1\" IndexA=\"" + QByteArray::number(row) + "\" devIDB=\"5\" IndexB=\"0x2000\"/>";
    sdo += "</sdo>";
    writeFile(m_folder + QStringLiteral("/sdo.xml"), sdo);
    // 1495 + 6 = 1501, one more than the table holds. The message counts the rows that are too
    // many, not the six that were asked for.
    const CliRun result = import({SampleEds, "--node", "5", "--objects", "0x1018"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(
        result.err.contains("1 row does not fit: the table holds at most 1500 rows and has 1495; nothing was written"),
        result.err.constData());
    // Five of the six rows would have fitted, but none is added: an import is written whole or not
    // at all.
    QCOMPARE(files().value(QStringLiteral("sdo.xml")), sdo);

    // A file that cannot be read is not overwritten.
    writeFile(m_folder + QStringLiteral("/sdo.xml"), "<sdo><row");
    // The XML ends inside a tag. 0x2001 is a valid choice, so the failure comes from the table and
    // not from the arguments.
    const CliRun unreadable = import({SampleEds, "--node", "5", "--objects", "0x2001"});
    QCOMPARE(unreadable.exitCode, 1);
    QCOMPARE(files().value(QStringLiteral("sdo.xml")), QByteArray("<sdo><row"));
}

void tst_ImportEdsCommand::listsWithoutChoice()
{
    // With neither --objects nor --pdos the command lists what could be chosen and writes nothing.
    const CliRun result = import({SampleEds, "--node", "5"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.contains("  0x2001 (INTEGER16 value) INTEGER16 rw PDO-mappable\n"));
    QVERIFY(result.out.contains("  0x2000 (Writable string) VISIBLE_STRING rw - cannot be chosen"));
    // PDOs are numbered from one, whatever the name in the file says. 0x185 is 0x180 plus node ID
    // 5, and 0x505 below is 0x500 plus 5.
    QVERIFY(result.out.contains("  TPDO 1 (Transmit PDO 0 communication parameters) COB-ID 0x185, 2 bytes\n"));
    QVERIFY(result.out.contains("  RPDO 4 (Receive PDO 3 Communication Parameter) COB-ID 0x505, 6 bytes\n"));
    QVERIFY2(result.err.contains("note: sample.eds line 907: ARRAY 0x3003 has no sub-indices"), result.err.constData());
    QVERIFY(files().isEmpty());

    // A COB-ID that cannot be read is shown as written, a missing one as none.
    const QString eds = m_root.filePath(QStringLiteral("cobids.eds"));
    // Sub-index 1 of a PDO communication record is its COB-ID. The first record gives it a value
    // of 33 bits, one too many for the 32-bit type; the second has only sub-index 2. Neither has a
    // name, hence the empty parentheses in the expected lines.
    writeFile(eds,
              "[1800]\nObjectType=9\n[1800sub1]\nDataType=7\nDefaultValue=0x1FFFFFFFF\n"
              "[1801]\nObjectType=9\n[1801sub2]\nDataType=5\n");
    const CliRun cobIds = import({eds, "--node", "5"});
    QVERIFY2(cobIds.out.contains("  TPDO 1 () COB-ID \"0x1FFFFFFFF\", 0 bytes - cannot be chosen"),
             cobIds.out.constData());
    QVERIFY2(cobIds.out.contains("  TPDO 2 () COB-ID (none), 0 bytes - cannot be chosen"), cobIds.out.constData());
    // A marker for a missing or unreadable number must not be printed as if it were a COB-ID.
    QVERIFY(!cobIds.out.contains("0x-1"));
}

void tst_ImportEdsCommand::outsideTextIsPrintable()
{
    // A terminal would act on the escape sequences of a device's file.
    const QString eds = m_root.filePath(QStringLiteral("escape.eds"));
    // One sequence sits in a parameter name, the other in a line without an equals sign. Data type
    // 9 is VISIBLE_STRING, which cannot be chosen, so the second run below refuses the object.
    writeFile(eds, "[2001]\nParameterName=Clear\x1B[2J\nDataType=9\nAccessType=rw\nbroken\x1B]0;title\x07\n");
    for (const QStringList &arguments :
         {QStringList {eds, "--node", "5"}, {eds, "--node", "5", "--objects", "0x2001"}}) {
        const CliRun result = import(arguments);
        // Shows that the run got as far as reporting on the object. Without it, empty output would
        // pass the next check.
        QVERIFY(result.err.contains("cannot") || result.out.contains("cannot be chosen"));
        QVERIFY2(!result.out.contains('\x1B') && !result.err.contains('\x1B') && !result.err.contains('\x07'),
                 result.err.constData());
    }
}

void tst_ImportEdsCommand::readOnlyFileIsKept()
{
    const QString sdoPath = m_folder + QStringLiteral("/sdo.xml");
    writeFile(sdoPath, "<sdo/>");
    // Takes away every write permission while the content stays readable and valid, so only the
    // permission can be the reason for the refusal.
    QVERIFY(QFile::setPermissions(sdoPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const CliRun result = import({SampleEds, "--node", "5", "--objects", "0x2001"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("sdo.xml is read-only; nothing was written"), result.err.constData());
    QCOMPARE(readFile(sdoPath), QByteArray("<sdo/>"));
    // A dry run writes nothing, so it is not refused.
    QCOMPARE(import({SampleEds, "--node", "5", "--objects", "0x2001", "--dry-run"}).exitCode, 0);
}

// Creates a QCoreApplication only, so the tests need no display. The moc include below it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ImportEdsCommand)
#include "tst_ImportEdsCommand.moc"
