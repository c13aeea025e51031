/*
 * Checks how SettingsFile turns a settings XML into ProgramSettings and back. The tests put bytes
 * or settings into a file in a temporary folder, call read or write on its path, and compare the
 * result with expected settings or with the structure of the written XML. Each test makes its own
 * folder, so they share nothing but the constant AllGroups and can run in any order. A slot ending
 * in _data fills the table for the slot of the same name, which then runs once per row. Content
 * that read cannot use shows up as default values, while write returns false and fills an error
 * text.
 */
#include "tessaly/common/SettingsFile.h"

#include "support/TestFiles.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_SettingsFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEachValueOnItsOwn_data();
    void readsEachValueOnItsOwn();
    void switchIsOnOnlyForExactlyOne_data();
    void switchIsOnOnlyForExactlyOne();
    void unreadableFileGivesDefaults_data();
    void unreadableFileGivesDefaults();
    void writesTheGroupsInOrder();
    void writtenValuesReadBack();
    void keepsTheWindowSizeOnceKnown();
    void refusesValueXmlCannotHold();
};

// Sets just the seven values of the basic groups; window sizes and the EDS import fields keep
// their defaults. The four switches are plain bools in the order internet, update, jump, auto
// size, so a swapped pair would compile unnoticed.
static ProgramSettings settingsWith(const QString &projectname, const QString &ipaddress, const QString &language,
                                    bool internet, bool update, bool jump, bool autoSize)
{
    ProgramSettings settings;
    settings.projectname = projectname;
    settings.ipaddress = ipaddress;
    settings.language = language;
    settings.enable_internet = internet;
    settings.enable_update = update;
    settings.enable_jump_field_tables = jump;
    settings.Double_Click_Auto_Size = autoSize;
    return settings;
}

// Holds a value for each of the basic groups, with enable_update as the one switch that is off.
// Besides being read whole, it is cut and doubled to make broken files, and serves as the earlier
// content that a refused write must leave alone.
static const QByteArray AllGroups = "<Conf_Settings>"
                                    "<lastproj><projectname>Plant 4</projectname></lastproj>"
                                    "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                                    "<lastlang><language>Deutsch</language></lastlang>"
                                    "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
                                    "<enable_jump_field_tables>1</enable_jump_field_tables>"
                                    "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>"
                                    "</Conf_Settings>";

void tst_SettingsFile::readsEachValueOnItsOwn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ProgramSettings>("expected");

    // Rows take the expected address and language from a default-constructed object, so changing
    // those defaults in ProgramSettings does not break them.
    const ProgramSettings defaults;
    QTest::newRow("every group") << AllGroups
                                 << settingsWith(u"Plant 4"_s, u"10.0.0.7"_s, u"Deutsch"_s, true, false, true, true);
    QTest::newRow("root of any name, declaration first")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n  <lastlang>\n"
                      "    <language>Italiano</language>\n  </lastlang>\n</Settings>\n")
        << settingsWith(u""_s, defaults.ipaddress, u"Italiano"_s, false, false, false, false);
    // Without the lastinternet group its four switches are expected to be off, while the other
    // groups are still read.
    QTest::newRow("without lastinternet")
        << QByteArray("<Conf_Settings><lastproj><projectname>A</projectname></lastproj>"
                      "<lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd>"
                      "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>")
        << settingsWith(u"A"_s, u"1.2.3.4"_s, u"Deutsch"_s, false, false, false, false);
    QTest::newRow("only lastinternet, in another order")
        << QByteArray("<Conf_Settings><lastinternet><Double_Click_Auto_Size>1</Double_Click_Auto_Size>"
                      "<enable_update>1</enable_update></lastinternet></Conf_Settings>")
        << settingsWith(u""_s, defaults.ipaddress, defaults.language, false, true, false, true);
    // An item counts only inside its own group: projectname directly under the root and ipaddress
    // inside lastlang are both passed over.
    QTest::newRow("item outside its group is not found")
        << QByteArray("<Conf_Settings><projectname>A</projectname><lastlang><ipaddress>9.9.9.9</ipaddress>"
                      "</lastlang></Conf_Settings>")
        << defaults;
    QTest::newRow("first group of a name counts")
        << QByteArray("<Conf_Settings><lastproj/><lastproj><projectname>Second</projectname></lastproj>"
                      "<lastipadd><ipaddress>1.1.1.1</ipaddress><ipaddress>2.2.2.2</ipaddress></lastipadd>"
                      "</Conf_Settings>")
        << settingsWith(u""_s, u"1.1.1.1"_s, defaults.language, false, false, false, false);
    // The two leading blanks and the trailing one survive, the entity becomes an ampersand, and
    // the text inside the b element is joined in, giving "  A & B ". CDATA keeps its angle
    // brackets as text.
    QTest::newRow("text kept exactly, entities resolved, nested text joined")
        << QByteArray("<Conf_Settings><lastproj><projectname>  A &amp; <b>B</b> </projectname></lastproj>"
                      "<lastipadd><ipaddress><![CDATA[<none>]]></ipaddress></lastipadd>"
                      "<lastlang><language></language></lastlang></Conf_Settings>")
        << settingsWith(u"  A & B "_s, u"<none>"_s, u""_s, false, false, false, false);
    QTest::newRow("empty root") << QByteArray("<Conf_Settings/>") << defaults;
}

void tst_SettingsFile::readsEachValueOnItsOwn()
{
    QFETCH(QByteArray, content);
    QFETCH(ProgramSettings, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaly.xml"_s);
    writeFile(path, content);

    // The values are compared one by one so that a failure names the setting that differs. Fields
    // outside these seven are not looked at here.
    const ProgramSettings settings = SettingsFile::read(path);
    QCOMPARE(settings.projectname, expected.projectname);
    QCOMPARE(settings.ipaddress, expected.ipaddress);
    QCOMPARE(settings.language, expected.language);
    QCOMPARE(settings.enable_internet, expected.enable_internet);
    QCOMPARE(settings.enable_update, expected.enable_update);
    QCOMPARE(settings.enable_jump_field_tables, expected.enable_jump_field_tables);
    QCOMPARE(settings.Double_Click_Auto_Size, expected.Double_Click_Auto_Size);
}

// updateOn is what enable_update alone must read as; versionCheck is the answer of
// versionCheckEnabled(), which needs both switches. With internet 0 and update 1 the first is true
// and the second false.
void tst_SettingsFile::switchIsOnOnlyForExactlyOne_data()
{
    QTest::addColumn<QByteArray>("internet");
    QTest::addColumn<QByteArray>("update");
    QTest::addColumn<bool>("updateOn");
    QTest::addColumn<bool>("versionCheck");

    QTest::newRow("1 and 1") << QByteArray("1") << QByteArray("1") << true << true;
    QTest::newRow("1 and 0") << QByteArray("1") << QByteArray("0") << false << false;
    QTest::newRow("0 and 1") << QByteArray("0") << QByteArray("1") << true << false;
    QTest::newRow("true") << QByteArray("1") << QByteArray("true") << false << false;
    // Blanks around the digit are not trimmed away, so " 1" and "1 " both leave the switch off.
    QTest::newRow("leading blank") << QByteArray("1") << QByteArray(" 1") << false << false;
    QTest::newRow("trailing blank") << QByteArray("1") << QByteArray("1 ") << false << false;
    // A number parser would take this for 1; the switch is decided by the exact text, so it stays
    // off.
    QTest::newRow("01") << QByteArray("1") << QByteArray("01") << false << false;
    QTest::newRow("empty") << QByteArray("1") << QByteArray("") << false << false;
}

void tst_SettingsFile::switchIsOnOnlyForExactlyOne()
{
    QFETCH(QByteArray, internet);
    QFETCH(QByteArray, update);
    QFETCH(bool, updateOn);
    QFETCH(bool, versionCheck);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaly.xml"_s);
    writeFile(path,
              "<Conf_Settings><lastinternet><enable_internet>" + internet + "</enable_internet><enable_update>" + update
                  + "</enable_update></lastinternet></Conf_Settings>");

    const ProgramSettings settings = SettingsFile::read(path);
    QCOMPARE(settings.enable_update, updateOn);
    QCOMPARE(settings.versionCheckEnabled(), versionCheck);
}

// None of these is a well-formed XML document. The expected result is the complete set of
// defaults, never a mix with the values that could be read before the error.
void tst_SettingsFile::unreadableFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content");

    // The root's end tag is 16 characters long, so cutting 20 also damages the end tag of
    // lastinternet. All the values before it are still complete, yet none may be taken over.
    QTest::newRow("cut short") << AllGroups.left(AllGroups.size() - 20);
    QTest::newRow("two roots") << AllGroups + AllGroups;
    QTest::newRow("plain text") << QByteArray("projectname=Plant 4");
    QTest::newRow("empty file") << QByteArray();
    // The length is given because the data begins with a zero byte, at which a constructor without
    // a length would stop and give an empty array.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01", 5);
}

void tst_SettingsFile::unreadableFileGivesDefaults()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaly.xml"_s);
    writeFile(path, content);

    QCOMPARE(SettingsFile::read(path), ProgramSettings());
    // A file that does not exist must look the same to the caller as one that cannot be parsed.
    QCOMPARE(SettingsFile::read(dir.filePath(u"missing.xml"_s)), ProgramSettings());
}

void tst_SettingsFile::writesTheGroupsInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaly.xml"_s);
    QString error;
    QVERIFY(SettingsFile::write(path, settingsWith(u"Plant 4"_s, u"10.0.0.7"_s, u"Deutsch"_s, true, false, false, true),
                                &error));

    const QByteArray bytes = readFile(path);
    // Trimming allows blank lines around the document, but nothing else may come before the root:
    // neither an XML declaration nor a comment.
    QVERIFY2(bytes.trimmed().startsWith("<Conf_Settings>"), bytes.constData());
    QVERIFY(!bytes.contains("<?xml"));
    QVERIFY(!bytes.contains("<!--"));

    QDomDocument document;
    QVERIFY(document.setContent(bytes));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), u"Conf_Settings"_s);
    QStringList structure;
    // Stepping from element to element skips the text between them, so indentation and line breaks
    // may change freely while names, order and values may not.
    for (QDomElement group = root.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
        for (QDomElement item = group.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
            structure << group.tagName() + u'/' + item.tagName() + u'=' + item.text();
    }
    // The list is compared whole, so an extra group fails as well: settings that leave the window
    // and EDS fields at their defaults must write these four groups and nothing more.
    QCOMPARE(structure,
             QStringList({u"lastproj/projectname=Plant 4"_s, u"lastipadd/ipaddress=10.0.0.7"_s,
                          u"lastlang/language=Deutsch"_s, u"lastinternet/enable_internet=1"_s,
                          u"lastinternet/enable_update=0"_s, u"lastinternet/enable_jump_field_tables=0"_s,
                          u"lastinternet/Double_Click_Auto_Size=1"_s}));
}

void tst_SettingsFile::writtenValuesReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaly.xml"_s);
    // The values are chosen to get lost easily: blanks at both ends, characters XML must escape,
    // letters beyond ASCII, and an address that is a single blank, which a parser that drops
    // blank-only text would return as empty.
    const ProgramSettings settings
        = settingsWith(u"  <Müller & Söhne> "_s, u" "_s, u"Fran\u00e7ais"_s, false, true, true, false);
    QString error;
    QVERIFY(SettingsFile::write(path, settings, &error));
    QCOMPARE(SettingsFile::read(path), settings);
}

void tst_SettingsFile::keepsTheWindowSizeOnceKnown()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaly.xml"_s);
    QString error;
    // Until a window was closed, the file is written as it always was.
    QVERIFY(SettingsFile::write(path, ProgramSettings(), &error));
    QVERIFY(!readFile(path).contains("lastwindows"));

    // From here on one object gathers values and is written again to the same path, so the later
    // comparison also shows that the window size survives next to the EDS choices.
    ProgramSettings settings;
    settings.tryWindowWidth = 900;
    settings.tryWindowHeight = 640;
    QVERIFY(SettingsFile::write(path, settings, &error));
    QCOMPARE(SettingsFile::read(path), settings);

    // The EDS import dialog's choices and size, once it was used.
    settings.edsFile = u"/home/user/Drive \u00C4.eds"_s;
    settings.edsNode = 12;
    settings.edsStartRegister = 4000;
    settings.edsLowWordFirst = true;
    settings.edsWindowWidth = 700;
    settings.edsWindowHeight = 500;
    QVERIFY(SettingsFile::write(path, settings, &error));
    QCOMPARE(SettingsFile::read(path), settings);
    // Each of the three values is unusable in its own way: a node above the CANopen maximum of
    // 127, a negative register and an unknown word. All must fall back to defaults without an
    // error.
    writeFile(path,
              "<Conf_Settings><lasteds><node>200</node><start>-1</start><wordorder>sideways</wordorder>"
              "</lasteds></Conf_Settings>");
    QCOMPARE(SettingsFile::read(path), ProgramSettings());

    // A size that is no positive number counts as unknown.
    writeFile(path,
              "<Conf_Settings><lastwindows><trywidth>-5</trywidth><tryheight>wide</tryheight>"
              "</lastwindows></Conf_Settings>");
    QCOMPARE(SettingsFile::read(path), ProgramSettings());
}

void tst_SettingsFile::refusesValueXmlCannotHold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Tessaly.xml"_s);
    writeFile(path, AllGroups);

    // XML 1.0 has no way to hold the character U+0007, not even as a character reference, so write
    // has to fail instead of producing a file that read would reject.
    ProgramSettings settings;
    settings.projectname = u"bell\u0007"_s;
    QString error;
    QVERIFY(!SettingsFile::write(path, settings, &error));
    QVERIFY2(error.contains(u"Tessaly.xml"_s), qPrintable(error));
    // A refused write must leave the earlier file byte for byte as it was, so the values have to
    // be checked before the file is replaced or truncated.
    QCOMPARE(readFile(path), AllGroups);
}

// No test needs a window, so the program runs with a QCoreApplication and works without a display.
QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_SettingsFile.moc"
