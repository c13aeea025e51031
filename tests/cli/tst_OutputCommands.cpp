/*
 * Exercises the commands that turn a configuration folder into device images, an EDS file or a
 * listing, and checks exit codes, both streams and the files written. init() rebuilds the
 * configuration from the golden input before each test function and data row, without a bin
 * folder. A test that needs images therefore runs compile first. Results are held against the
 * golden expected files, with time stamps masked where the output contains them. Further tests
 * make sure that project files and unrelated folders are left alone.
 */
#include "CliRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// tessaly-cli compile, eds and dump on a golden configuration: the same files and
// messages as the desktop's compile, on the standard streams.
class tst_OutputCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void compileWritesTheImagesAndPrintsTheMessages();
    void compileThatStopsExitsWithOne();
    void edsWritesTheDataSheet();
    void dumpListsEachImage();
    void dumpOfABrokenImageExitsWithOne_data();
    void dumpOfABrokenImageExitsWithOne();
    void edsIsNeverWrittenOverAProjectFile_data();
    void edsIsNeverWrittenOverAProjectFile();
    void folderThatIsNoConfigurationIsRefused();
    void emptyNewConfigurationIsCompiled();
    void helpPrintsTheUsage_data();
    void helpPrintsTheUsage();
    void wrongUsage_data();
    void wrongUsage();

private:
    static CliRun run(const QStringList &arguments) { return CliRun::of(arguments); }
    static QByteArray golden(const QString &file);
    static QByteArray prefixed(const QByteArray &lines);

    // Lives for all the tests. Only the configuration inside it is rebuilt; other files and
    // folders that tests create here stay until the end.
    QTemporaryDir m_dir;
    QString m_configuration;
};

// Gives the content, or an empty array if the file cannot be opened.
QByteArray tst_OutputCommands::golden(const QString &file)
{
    QFile expected(QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/expected/"_s + file);
    return expected.open(QIODevice::ReadOnly) ? expected.readAll() : QByteArray();
}

// Puts the command's name before each line, as standard error shows it: "a\nb\n" becomes
// "tessaly-cli compile: a\ntessaly-cli compile: b\n". Empty pieces, such as the one after the last
// newline, are skipped.
QByteArray tst_OutputCommands::prefixed(const QByteArray &lines)
{
    QByteArray result;
    for (const QByteArray &line : lines.split('\n')) {
        if (!line.isEmpty())
            result += "tessaly-cli compile: " + line + '\n';
    }
    return result;
}

void tst_OutputCommands::init()
{
    QVERIFY(m_dir.isValid());
    // A fresh copy of the configuration, without the images of an earlier test.
    m_configuration = m_dir.filePath(u"Plant 1"_s);
    // Also succeeds when the folder does not exist yet, as on the first call. The removal is
    // needed because QFile::copy() below does not overwrite an existing file.
    QVERIFY(QDir(m_configuration).removeRecursively());
    QVERIFY(QDir().mkpath(m_configuration));
    QDirIterator inputs(QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/input"_s, {u"*.xml"_s}, QDir::Files);
    while (inputs.hasNext()) {
        const QString input = inputs.next();
        QVERIFY(QFile::copy(input, m_configuration + u'/' + QFileInfo(input).fileName()));
    }
}

void tst_OutputCommands::compileWritesTheImagesAndPrintsTheMessages()
{
    // init() makes no bin folder, so the images can be found below only if compile creates it.
    const CliRun result = run({u"compile"_s, m_configuration});
    // The findings of the check include errors, as the text below shows, yet they do not stop the
    // compile.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("0\n"));
    // The messages without their kinds, as a message box shows them.
    QByteArray expected = golden(u"messages.txt"_s);
    // Turns the golden file into plain messages: a line "warning: X" becomes "X", and the result
    // line goes because the result is printed on standard output.
    expected.replace("information: ", "").replace("warning: ", "").replace("result: 0\n", "");
    // First what check finds, as the wizard lists it before the compile; then the
    // compile's own messages, every line with the command's name.
    QVERIFY2(result.err.startsWith("tessaly-cli compile: error: sdo.xml: Error row 1!! "), result.err.constData());
    QVERIFY2(result.err.contains("\ntessaly-cli compile: error: sdo.xml row 2: Device ID 127 is the gateway's own "),
             result.err.constData());
    // The compile's messages have to be the last thing printed, after the findings of the check.
    QVERIFY2(result.err.endsWith(prefixed(expected)), result.err.constData());
    for (const QString &image : {u"bank.bin"_s, u"bank1_ESP32.bin"_s, u"bank2_ESP32.bin"_s}) {
        QFile written(m_configuration + u"/bin/"_s + image);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(image));
        QVERIFY2(written.readAll() == golden(image), qPrintable(image));
    }
}

void tst_OutputCommands::compileThatStopsExitsWithOne()
{
    QFile definitions(m_configuration + u"/emcydef.xml"_s);
    QVERIFY(definitions.open(QIODevice::WriteOnly));
    // The XML is well formed, but the ID is a word where a number is needed, so the compile stops
    // on the value.
    definitions.write("<EMCY><row ID_EMCY=\"five\"/></EMCY><!--SW_VERSION = 2.001-->");
    definitions.close();

    const CliRun result = run({u"compile"_s, m_configuration});
    QCOMPARE(result.exitCode, 1);
    // A completed compile prints its result here; one that stops prints none.
    QCOMPARE(result.out, QByteArray());
    // The message has two lines, and each has to carry the prefix.
    QVERIFY2(result.err.endsWith(prefixed("Error in conversion string\n'five' is not a valid integer value\n")),
             result.err.constData());
    // init() removed earlier images, so a file here could come only from this run.
    QVERIFY(!QFileInfo::exists(m_configuration + u"/bin/bank.bin"_s));
}

void tst_OutputCommands::edsWritesTheDataSheet()
{
    const QString eds = m_dir.filePath(u"plant.eds"_s);
    const CliRun result = run({u"eds"_s, m_configuration, u"-o"_s, eds});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());

    // Stamped with the time of the run: compare everything else.
    QFile written(eds);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Matches a time such as 09:41AM and a date such as 01-31-2024, together with their keys.
    static const QRegularExpression stamps(u"(Time=\\d\\d:\\d\\d[AP]M|Date=\\d\\d-\\d\\d-\\d{4})"_s);
    // Latin-1 maps every byte to one character, so the comparison loses nothing in the conversion.
    QString text = QString::fromLatin1(written.readAll());
    QString expected = QString::fromLatin1(golden(u"CANopen_Modbus_Slave.eds"_s));
    // Counted before replace() changes the text in place. The number shows that the stamps are
    // there in the expected form.
    QCOMPARE(text.count(stamps), 4);
    QCOMPARE(text.replace(stamps, u"stamp"_s), expected.replace(stamps, u"stamp"_s));
}

void tst_OutputCommands::dumpListsEachImage()
{
    // The images have to be made first, since init() leaves none.
    QCOMPARE(run({u"compile"_s, m_configuration}).exitCode, 0);

    CliRun result = run({u"dump"_s, m_configuration + u"/bin/bank.bin"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.startsWith("bank.bin: packed configuration image (device without Ethernet port), 195 bytes\n"));
    QVERIFY(result.out.contains("\n    sync_time                            1000 (0x000003E8)\n"));

    result = run({u"dump"_s, m_configuration + u"/bin/bank1_ESP32.bin"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.contains("  0x7FC checksum                         4855 (0x000012F7)  verified\n"));

    result = run({u"dump"_s, m_configuration + u"/bin/bank2_ESP32.bin"_s});
    QCOMPARE(result.exitCode, 0);
    // The second image is listed with the entry counts of the first, which lies beside it in the
    // same folder.
    QVERIFY(result.out.contains("\nEntry counts from bank1_ESP32.bin.\n"));
    // The table has room for 512 entries, 4096 bytes in all, but only the 2 in use are listed.
    QVERIFY(result.out.contains(
        "transmit PDO mapping table: at 0x4300 (flash 0x314300), 512 entries of 8 bytes, 2 listed"));

    // A readable file that is no image gives 1, not the 2 of wrong arguments.
    result = run({u"dump"_s, m_configuration + u"/ParGen.xml"_s});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.err.contains("is not a device image"));
}

void tst_OutputCommands::dumpOfABrokenImageExitsWithOne_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("keptBytes");
    QTest::newRow("empty bank.bin") << u"bank.bin"_s << 0;
    // Shorter than the 195 bytes of the complete image.
    QTest::newRow("truncated bank.bin") << u"bank.bin"_s << 100;
    // Ends before the checksum, which dumpListsEachImage() finds at 0x7FC.
    QTest::newRow("truncated bank1") << u"bank1_ESP32.bin"_s << 0x100;
    // Ends before the transmit PDO mapping table at 0x4300.
    QTest::newRow("truncated bank2") << u"bank2_ESP32.bin"_s << 0x3004;
}

void tst_OutputCommands::dumpOfABrokenImageExitsWithOne()
{
    QFETCH(QString, image);
    QFETCH(int, keptBytes);
    QCOMPARE(run({u"compile"_s, m_configuration}).exitCode, 0);
    QFile file(m_configuration + u"/bin/"_s + image);
    QVERIFY(file.resize(keptBytes));

    const CliRun result = run({u"dump"_s, file.fileName()});
    QCOMPARE(result.exitCode, 1);
    // The findings are still listed.
    QVERIFY(result.out.startsWith(QByteArray(image.toUtf8() + ": ")));
}

void tst_OutputCommands::edsIsNeverWrittenOverAProjectFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("project file") << u"rpdodef.xml"_s;
    // The same file reached by a detour, which a plain comparison of paths would miss.
    QTest::newRow("other spelling") << u"bin/../ParGen.xml"_s;
#ifndef Q_OS_WIN
    // QFile::link makes a shortcut file on Windows, a file of its own that no open follows.
    QTest::newRow("link to a project file") << u"link.eds"_s;
#endif
}

void tst_OutputCommands::edsIsNeverWrittenOverAProjectFile()
{
    QFETCH(QString, target);
    // init() does not create bin, and the target "bin/../ParGen.xml" needs it in order to resolve.
    QVERIFY(QDir(m_configuration).mkdir(u"bin"_s));
    // The link is named like an ordinary EDS file but leads to sdo.xml. It is made for every row,
    // though only one uses it.
    QVERIFY(QFile::link(m_configuration + u"/sdo.xml"_s, m_configuration + u"/link.eds"_s));
    const QString path = m_configuration + u'/' + target;
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // For the link row this reads sdo.xml through the link, so the comparison at the end covers
    // the table itself.
    const QByteArray content = original.readAll();
    original.close();

    const CliRun result = run({u"eds"_s, m_configuration, u"-o"_s, path});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("is a project file of the configuration"), result.err.constData());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), content);
}

void tst_OutputCommands::folderThatIsNoConfigurationIsRefused()
{
    const QString unrelated = m_dir.filePath(u"photos"_s);
    QVERIFY(QDir().mkpath(unrelated));
    QFile other(unrelated + u"/holiday.txt"_s);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    // Both commands would write into the folder, and both have to turn it down before doing so.
    for (const QStringList &arguments :
         {QStringList {u"compile"_s, unrelated}, QStringList {u"eds"_s, unrelated, u"-o"_s, unrelated + u"/x.eds"_s}}) {
        const CliRun result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains("is not a configuration folder"), result.err.constData());
    }
    // Directories are listed too, so neither a bin folder nor an EDS file may have appeared.
    QCOMPARE(QDir(unrelated).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {u"holiday.txt"_s});
}

void tst_OutputCommands::emptyNewConfigurationIsCompiled()
{
    const QString created = m_dir.filePath(u"New plant"_s);
    // An empty bin folder is all there is. Unlike the folder with a stray text file in the test
    // above, this one is accepted.
    QVERIFY(QDir().mkpath(created + u"/bin"_s));
    const CliRun result = run({u"compile"_s, created});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFileInfo::exists(created + u"/bin/bank.bin"_s));
}

void tst_OutputCommands::helpPrintsTheUsage_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"check", "dump", "compile", "eds", "strings"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void tst_OutputCommands::helpPrintsTheUsage()
{
    QFETCH(QString, command);
    // Help that was asked for goes to standard output with exit code 0, whereas the usage errors
    // in wrongUsage() print only to standard error.
    const CliRun result = run({command, u"--help"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith(QByteArray("usage: tessaly-cli " + command.toUtf8())), result.out.constData());
}

void tst_OutputCommands::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("compile without folder") << QStringList {u"compile"_s};
    // A missing folder counts as a wrong argument and not as a failed compile.
    QTest::newRow("compile of a missing folder") << QStringList {u"compile"_s, u"/nonexistent/configuration"_s};
    QTest::newRow("eds without output") << QStringList {u"eds"_s, u"."_s};
    // The option stands last and so has no value.
    QTest::newRow("eds with -o last") << QStringList {u"eds"_s, u"."_s, u"x.eds"_s, u"-o"_s};
    QTest::newRow("dump of two files") << QStringList {u"dump"_s, u"a"_s, u"b"_s};
}

void tst_OutputCommands::wrongUsage()
{
    QFETCH(QStringList, arguments);
    const CliRun result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY(!result.err.isEmpty());
}

QTEST_GUILESS_MAIN(tst_OutputCommands)
#include "tst_OutputCommands.moc"
