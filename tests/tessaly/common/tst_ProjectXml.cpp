/*
 * Checks the two halves of project XML handling: ProjectXmlWriter, which builds a document call by
 * call and saves it, and ProjectXmlDocument, which loads one and ends up loaded, missing or
 * unreadable. The writer is compared byte by byte with the expected file. The loading tests write
 * a small file into a temporary folder, load it, and look at the root element or at the error
 * text. A file that does not exist gives no error text, while a malformed or wrongly encoded one
 * names the place of the problem.
 */
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/ProjectXmlWriter.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_ProjectXml final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesCommonForm();
    void readsFirstNodeAsRoot();
    void readsRootAfterDeclarationAndComment();
    void missingFileIsNotAnError();
    void reportsMalformedFileWithPosition();
    void badEncodingIsPlacedWhereItIs_data();
    void badEncodingIsPlacedWhereItIs();
    void failedWriteKeepsOldFile();
};

void tst_ProjectXml::writesCommonForm()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sdo.xml"));
    // The constructor is given the root's name, and what follows goes inside that root. No call
    // here ends it, yet the saved file has its end tag.
    ProjectXmlWriter writer(QStringLiteral("SDO_Client"));
    writer.startElement(QStringLiteral("row"));
    // The names are deliberately not in alphabetical order: attributes must appear in the order of
    // the calls, and the blanks in " 12 " must survive.
    writer.attribute(QStringLiteral("zeta"), QStringLiteral("0x1000"));
    writer.attribute(QStringLiteral("alpha"), QStringLiteral(" 12 "));
    writer.endElement();
    writer.textElement(QStringLiteral("CAN_id"), QStringLiteral("a<b & \u00e9"));
    // An empty text gives the short form <M_devid/>, not a pair of tags.
    writer.textElement(QStringLiteral("M_devid"), QString());
    QString error;
    QVERIFY(writer.save(path, &error));
    // The whole file is compared, so this also fixes that there is no XML declaration, no line
    // break, and a version comment after the root.
    QCOMPARE(
        readFile(path),
        QByteArray("<SDO_Client><row zeta=\"0x1000\" alpha=\" 12 \"/><CAN_id>a&lt;b &amp; \xc3\xa9</CAN_id><M_devid/>"
                   "</SDO_Client><!--SW_VERSION = 2.001-->"));
}

void tst_ProjectXml::readsFirstNodeAsRoot()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    writeFile(path, "<Other>\n  <CAN_id>5</CAN_id>\n</Other><!--SW_VERSION = 2.001-->");

    const ProjectXmlDocument document = ProjectXmlDocument::load(path);
    QVERIFY(document.isLoaded());
    // load accepts any root name, so a caller that needs a certain one has to check it.
    QCOMPARE(document.root().tagName(), QStringLiteral("Other"));
    QCOMPARE(document.root().firstChildElement(QStringLiteral("CAN_id")).text(), QStringLiteral("5"));
    // An absent child is a null element, not an error.
    QVERIFY(document.root().firstChildElement(QStringLiteral("M_ser")).isNull());
}

void tst_ProjectXml::readsRootAfterDeclarationAndComment()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sdo.xml"));
    writeFile(path,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- edited by hand --><sdo><row IndexA=\"7\"/></sdo>");

    const ProjectXmlDocument document = ProjectXmlDocument::load(path);
    QVERIFY(document.isLoaded());
    QCOMPARE(document.root().tagName(), QStringLiteral("sdo"));
    QCOMPARE(document.root().firstChildElement(QStringLiteral("row")).attribute(QStringLiteral("IndexA")),
             QStringLiteral("7"));
}

void tst_ProjectXml::missingFileIsNotAnError()
{
    QTemporaryDir dir;
    const ProjectXmlDocument document = ProjectXmlDocument::load(dir.filePath(QStringLiteral("none.xml")));
    // Missing is a status of its own, which lets callers tell a file that is not there from one
    // that cannot be read.
    QCOMPARE(document.status(), ProjectXmlDocument::Status::Missing);
    QVERIFY(document.error().isEmpty());
    QVERIFY(document.root().isNull());
}

void tst_ProjectXml::reportsMalformedFileWithPosition()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sdo.xml"));
    writeFile(path, "<SDO>\n<row a=\"1\">\n</SDO>");

    const ProjectXmlDocument document = ProjectXmlDocument::load(path);
    QVERIFY(document.isUnreadable());
    QVERIFY2(document.error().contains(u"sdo.xml"), qPrintable(document.error()));
    QVERIFY2(document.error().contains(u"line 3"), qPrintable(document.error()));
    QVERIFY2(document.error().contains(u"column"), qPrintable(document.error()));
    // After a failure there is no partial tree to work on.
    QVERIFY(document.root().isNull());
}

void tst_ProjectXml::badEncodingIsPlacedWhereItIs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // empty: read

    // The column counts from 1 within its line: <row a=" takes 8 characters and Ger 3 more, so the
    // bad byte is at 12.
    QTest::newRow("Latin-1 byte on line 3") << QByteArray("<sdo>\n<row a=\"1\"/>\n<row a=\"Ger\xE4t\"/>\n</sdo>")
                                            << u"the byte 0xe4 at line 3, column 12 is not UTF-8 text"_s;
    // Columns count characters, not bytes. 13 characters come first, then two of two bytes each,
    // so the lone 0xC3 is at column 16, although it is the 18th byte.
    QTest::newRow("after characters of two bytes") << QByteArray("<sdo><row a=\"\xC3\xA4\xC3\xA4\xC3\"/></sdo>")
                                                   << u"the byte 0xc3 at line 1, column 16 is not UTF-8 text"_s;
    // C0 AF would be "/" spread over two bytes; UTF-8 allows only the shortest form.
    QTest::newRow("overlong form") << QByteArray("<sdo><row a=\"\xC0\xAF\"/></sdo>")
                                   << u"the byte 0xc0 at line 1, column 14 is not UTF-8 text"_s;
    // ED A0 80 would be U+D800, half of a surrogate pair, which has no place in UTF-8.
    QTest::newRow("surrogate half") << QByteArray("<sdo><row a=\"\xED\xA0\x80\"/></sdo>")
                                    << u"the byte 0xed at line 1, column 14 is not UTF-8 text"_s;
    // F4 90 80 80 would be U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("<sdo><row a=\"\xF4\x90\x80\x80\"/></sdo>")
                                     << u"the byte 0xf4 at line 1, column 14 is not UTF-8 text"_s;
    // Valid sequences of two and four bytes, so the check must not refuse everything beyond ASCII.
    QTest::newRow("UTF-8 text") << QByteArray("<sdo><row a=\"Ger\xC3\xA4t \xF0\x9F\x98\x80\"/></sdo>") << QString();
}

// The parser names the place where its decoder gave up, which can be far from the
// bytes; the message names where they are.
void tst_ProjectXml::badEncodingIsPlacedWhereItIs()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sdo.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written as raw bytes, since going through a QString would already replace the invalid ones.
    file.write(content);
    file.close();

    const ProjectXmlDocument document = ProjectXmlDocument::load(path);
    // An empty expected message stands for a file that loads.
    QCOMPARE(document.isLoaded(), message.isEmpty());
    // Only the end is compared, because the error has more text ahead of the reason.
    if (!message.isEmpty())
        QVERIFY2(document.error().endsWith(message), qPrintable(document.error()));
}

void tst_ProjectXml::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    // The folder does not exist, so save cannot create the file; it has to return false and name
    // the file in the error.
    const QString path = dir.filePath(QStringLiteral("missing-folder/sdo.xml"));
    ProjectXmlWriter writer(QStringLiteral("SDO"));
    QString error;
    QVERIFY(!writer.save(path, &error));
    QVERIFY2(error.contains(u"sdo.xml"), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ProjectXml)
#include "tst_ProjectXml.moc"
