/*
 * Checks the XML through which Netloft gets its orders: its exact bytes for the six combinations
 * of update option and read-back, the escaping of typed text, and its writing to the program
 * folder. The inputs are an address, an UpdateChoice, and an UpdateFiles made from a workspace and
 * a configuration, which supplies the paths. Compile_XML_Parameter_New_Boot builds the bytes and
 * write puts the same bytes on disk. pathItCannotHold looks for a path that XML cannot carry, and
 * shownPath makes such a path readable.
 */
#include "tessaly/update/NetloftParameterFile.h"

#include "GoldenFile.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/update/UpdateChoice.h"
#include "tessaly/update/UpdateFiles.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_NetloftParameterFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesGoldenFile_data();
    void matchesGoldenFile();
    void addressIsWrittenAsData();
    void writeReplacesTheFileInTheProgramFolder();
    void unwritableFileIsReported();
    void pathXmlCannotCarryIsFound_data();
    void pathXmlCannotCarryIsFound();
};

void tst_NetloftParameterFile::matchesGoldenFile_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("golden");

    // Option 0 stands for firmware and configuration, 1 for firmware and 2 for configuration; the
    // golden file name repeats the choice.
    QTest::newRow("firmware + configuration, read back")
        << 0 << true << u"10.0.0.7"_s << u"netloft-both-readback.xml"_s;
    QTest::newRow("firmware + configuration") << 0 << false << u"10.0.0.7"_s << u"netloft-both.xml"_s;
    QTest::newRow("firmware, read back") << 1 << true << u"10.0.0.7"_s << u"netloft-firmware-readback.xml"_s;
    QTest::newRow("firmware") << 1 << false << u"10.0.0.7"_s << u"netloft-firmware.xml"_s;
    QTest::newRow("configuration, read back") << 2 << true << u"10.0.0.7"_s << u"netloft-configuration-readback.xml"_s;
    // Leading zeros are kept as typed.
    QTest::newRow("configuration") << 2 << false << u"192.168.002.005"_s << u"netloft-configuration.xml"_s;
}

void tst_NetloftParameterFile::matchesGoldenFile()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QString, address);
    QFETCH(QString, golden);

    const GoldenFolders folders;
    ActiveConfiguration configuration;
    // The folders have to be those that expected puts in for $PROGRAM and $PROJECT, or no path
    // would match.
    configuration.setProjectFolder(folders.project);
    const UpdateFiles files(Workspace(folders.program), configuration);

    // The form XmlText escapes the folder names as the XML does: the quotes in Tessaly "2" home
    // become &quot;2&quot; in the expected text.
    QCOMPARE(NetloftParameterFile::Compile_XML_Parameter_New_Boot(address, {option, readBack}, files),
             folders.expected(golden, GoldenFolders::Form::XmlText));
}

void tst_NetloftParameterFile::addressIsWrittenAsData()
{
    // The text holds a tag opener, an ampersand, quotes and the end mark of a CDATA section, each
    // of which could break the document if it were written raw.
    const QString typed = u"1<2&\"3\"]]>.0.0.7"_s;
    const UpdateFiles files(Workspace(u"/p"_s), ActiveConfiguration());
    const QByteArray xml = NetloftParameterFile::Compile_XML_Parameter_New_Boot(typed, {}, files);

    QDomDocument document;
    QVERIFY(document.setContent(xml));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), u"Netloft"_s);
    QCOMPARE(root.firstChildElement(u"IP_Address_Dev"_s).text(), typed);
    // A single child node shows that the text was not broken up by markup within it.
    QCOMPARE(root.firstChildElement(u"IP_Address_Dev"_s).childNodes().size(), 1);
}

void tst_NetloftParameterFile::writeReplacesTheFileInTheProgramFolder()
{
    QTemporaryDir program;
    QFile earlier(program.filePath(u"Netloft.xml"_s));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // The old content is long, so that overwriting it without truncation would leave a tail of x
    // behind the new document.
    earlier.write(QByteArray(10000, 'x'));
    // Closing flushes the buffer; otherwise the old bytes could reach the disk after the new ones.
    earlier.close();

    const UpdateFiles files(Workspace(program.path()), ActiveConfiguration());
    QString error;
    QVERIFY(NetloftParameterFile::write(u"10.0.0.7"_s, {}, files, &error));

    QFile written(program.filePath(u"Netloft.xml"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), NetloftParameterFile::Compile_XML_Parameter_New_Boot(u"10.0.0.7"_s, {}, files));
}

void tst_NetloftParameterFile::unwritableFileIsReported()
{
    QTemporaryDir program;
    // A folder cannot be opened for writing even by root, whom a missing write permission would
    // not stop.
    QVERIFY(QDir(program.path()).mkdir(u"Netloft.xml"_s)); // a folder in the file's place
    const UpdateFiles files(Workspace(program.path()), ActiveConfiguration());
    QString error;
    QVERIFY(!NetloftParameterFile::write(u"10.0.0.7"_s, {}, files, &error));
    QVERIFY2(error.contains(u"Netloft.xml"_s), qPrintable(error));
}

void tst_NetloftParameterFile::pathXmlCannotCarryIsFound_data()
{
    QTest::addColumn<QString>("projectFolder");
    QTest::addColumn<QString>("shown"); // empty: every path can be written

    QTest::newRow("plain") << u"/p/PROJECTS/Line 3"_s << QString();
    // This character takes two UTF-16 units, a surrogate pair. The pair is allowed, while the lone
    // 0xD800 in the last row is not.
    QTest::newRow("beyond the basic plane") << u"/p/PROJECTS/Line \U0001F600"_s << QString();
    // The offending unit is shown as a backslash, an x and its hexadecimal code: 0x01 becomes
    // \x01, a line feed \x0a and the lone surrogate \xd800.
    QTest::newRow("control character") << u"/p/PROJECTS/Line"_s + QChar(0x01) << u"/p/PROJECTS/Line\\x01/bin/"_s;
    QTest::newRow("line feed") << u"/p/PROJECTS/Line"_s + QChar(u'\n') << u"/p/PROJECTS/Line\\x0a/bin/"_s;
    QTest::newRow("unpaired surrogate") << u"/p/PROJECTS/Line"_s + QChar(0xD800) << u"/p/PROJECTS/Line\\xd800/bin/"_s;
}

// A path XML 1.0 cannot carry would reach Netloft as another path; it is named so
// that nothing is written.
void tst_NetloftParameterFile::pathXmlCannotCarryIsFound()
{
    QFETCH(QString, projectFolder);
    QFETCH(QString, shown);

    ActiveConfiguration configuration;
    configuration.setProjectFolder(projectFolder);
    const UpdateFiles files(Workspace(u"/p"_s), configuration);
    // A configuration update reads its files from the project's bin folder, so a bad character in
    // the project folder spoils the path of bank1.bin.
    const std::optional<QString> path
        = NetloftParameterFile::pathItCannotHold({UpdateChoice::Configuration, true}, files);
    QCOMPARE(path.has_value(), !shown.isEmpty());
    if (path) {
        // The path is returned as it is; just shownPath replaces characters, for display.
        // Comparing with startsWith leaves the file name out of the expected text.
        QCOMPARE(*path, files.binFile(u"bank1.bin"));
        QVERIFY2(NetloftParameterFile::shownPath(*path).startsWith(shown),
                 qPrintable(NetloftParameterFile::shownPath(*path)));
    }
    // The firmware lies in MASTER, whose path is plain.
    QVERIFY(!NetloftParameterFile::pathItCannotHold({UpdateChoice::Firmware, true}, files));
}

QTEST_GUILESS_MAIN(tst_NetloftParameterFile)
#include "tst_NetloftParameterFile.moc"
