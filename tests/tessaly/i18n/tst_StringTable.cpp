/*
 * Takes a string table through its life: built with default texts, overlaid with lines of a
 * language file, loaded from a folder, used to compose texts and written back as a file. Tests
 * that apply lines build the defaults first, because a line changes a single entry and leaves the
 * rest. Line syntax is tested on decoded text, encodings on raw bytes. The last two tests join
 * both ends through written files.
 */
#include "tessaly/i18n/DefaultTexts.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Tessaly::fillPlaces;
using Tessaly::StringTable;
using Tessaly::TableText;

class tst_StringTable final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultTable();
    void appliesLine_data();
    void appliesLine();
    void laterLineOverrides();
    void decodes_data();
    void decodes();
    void loadLanguageFallsBackToEnglish();
    void unreadableChosenFileIsReported();
    void composedTextFollowsTheTable();
    void languageFileRoundTrips();
    void shippedEnglishFileMatchesBuiltInTable();
};

void tst_StringTable::defaultTable()
{
    StringTable table;
    table.buildDefaultTable();
    QCOMPARE(table.size(), StringTable::EntryCount);
    QCOMPARE(table.text(0), QStringLiteral("Begin"));
    QCOMPARE(table.text(9), QStringLiteral("None Configuration Opened "));
    QCOMPARE(table.text(18), QStringLiteral("Error! Project not Valid"));
    QCOMPARE(table.text(34), QStringLiteral(" "));
    QCOMPARE(table.text(1537), QStringLiteral("Error!!! Check the Ip Address"));
    QCOMPARE(table.text(1599), QStringLiteral(" "));
    QCOMPARE(table.text(1600), QStringLiteral("Error"));
    QCOMPARE(table.text(1799), QStringLiteral(" "));
    // The 1600 entries of the windows and messages of old, 407 of them with a text,
    // then those added after them; every entry without a text is a blank.
    const auto blanksIn = [&table](int first, int end) {
        int blanks = 0;
        for (int i = first; i < end; ++i)
            blanks += table.text(i) == u" ";
        return blanks;
    };
    // 1600 entries less the 407 with a text leaves 1193, so adding or removing a default text
    // below entry 1600 changes this number.
    QCOMPARE(blanksIn(0, 1600), 1193);
    QCOMPARE(blanksIn(0, StringTable::EntryCount), StringTable::EntryCount - Tessaly::DefaultTextCount);
}

void tst_StringTable::appliesLine_data()
{
    // Each row applies one line to a default table and then looks at one entry. An expected
    // "Cancel" is a marker for "unchanged", which appliesLine replaces with the default of that
    // entry.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");

    const QString p = QStringLiteral("\u00B6");
    QTest::newRow("plain") << "STR15 = Neu" << 15 << "Neu";
    // Blanks round a plain text are cut off. Pilcrows mark where the text begins and ends, so the
    // two blanks on either side survive.
    QTest::newRow("pilcrows keep blanks") << "STR15 = " + p + "  Neu  " + p << 15 << "  Neu  ";
    QTest::newRow("two pilcrows empty") << "STR15 = " + p + p << 15 << "";
    QTest::newRow("one pilcrow empty") << "STR15 = " + p << 15 << "";
    // No text after the equals sign leaves the entry alone, whereas a pilcrow or a comment there
    // sets it to an empty text.
    QTest::newRow("nothing after equals") << "STR15 = " << 15 << "Cancel";
    QTest::newRow("comment") << "STR15 = Neu /#/ Hinweis" << 15 << "Neu";
    QTest::newRow("comment only") << "STR15 = /#/ Hinweis" << 15 << "";
    QTest::newRow("text after closing pilcrow") << "STR15 = " + p + "a" + p + "b" << 15 << "a";
    QTest::newRow("leading zeros") << "STR0015 = x" << 15 << "x";
    QTest::newRow("blank before number") << "STR 15 = x" << 15 << "x";
    // The character before the equals sign is not read as part of the number: without a blank
    // there the 5 is lost and entry 1 is set.
    QTest::newRow("no separator sets entry 1") << "STR15=x" << 1 << "x";
    QTest::newRow("no separator leaves 15") << "STR15=x" << 15 << "Cancel";
    QTest::newRow("indented with tab") << "\t  STR15 = x \t" << 15 << "x";
    QTest::newRow("out of range") << "STR1600 = x" << 1599 << " ";
    QTest::newRow("negative") << "STR-1 = x" << 0 << "Begin";
    QTest::newRow("not a number") << "STRx = y" << 15 << "Cancel";
    QTest::newRow("lower case") << "str15 = x" << 15 << "Cancel";
    // A dollar sign starts a hexadecimal number, and $F is 15.
    QTest::newRow("hex number") << "STR$F = x" << 15 << "x";
    QTest::newRow("no equals") << "STR15 x" << 15 << "Cancel";
    QTest::newRow("placeholder entry set") << "STR1599 = last" << 1599 << "last";
}

void tst_StringTable::appliesLine()
{
    QFETCH(QString, line);
    QFETCH(int, entry);
    QFETCH(QString, expected);

    StringTable table;
    table.buildDefaultTable();
    table.applyLanguageText(line);
    // Entry 15 is "New Configuration" by default; use a known neighbour instead.
    if (expected == u"Cancel") {
        StringTable untouched;
        untouched.buildDefaultTable();
        expected = untouched.text(entry);
    }
    QCOMPARE(table.text(entry), expected);
}

void tst_StringTable::laterLineOverrides()
{
    StringTable table;
    table.buildDefaultTable();
    // Mixes CR LF, lone CR, lone LF and an empty line after a heading that sets nothing. Entry 15
    // is set twice, and the later text wins.
    table.applyLanguageText(u"heading\r\nSTR15 = eins\rSTR16 = zwei\n\nSTR15 = drei\r\n");
    QCOMPARE(table.text(15), QStringLiteral("drei"));
    QCOMPARE(table.text(16), QStringLiteral("zwei"));
    QCOMPARE(table.text(14), QStringLiteral("Close Configurator"));
}

void tst_StringTable::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QString text = QStringLiteral("STR15 = \u00B6Gr\u00FC\u00DFe\u00B6");
    QByteArray utf16le("\xFF\xFE");
    QByteArray utf16be("\xFE\xFF");
    for (QChar c : text) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text;
    QTest::newRow("utf-16 le") << utf16le << text;
    QTest::newRow("utf-16 be") << utf16be << text;
    // There is no mark in front, and 0xB6 cannot begin a UTF-8 character, so the bytes are taken
    // as Windows-1252. The literal is split because the e would otherwise be read as another hex
    // digit after DF.
    QTest::newRow("windows-1252") << QByteArray("STR15 = \xB6Gr\xFC\xDF"
                                                "e\xB6")
                                  << text;
    // Tells Windows-1252 from Latin-1, where 0x80 is a control character.
    QTest::newRow("windows-1252 euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
}

void tst_StringTable::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(StringTable::decodeLanguageFile(bytes), expected);
}

void tst_StringTable::loadLanguageFallsBackToEnglish()
{
    QTemporaryDir dir;
    QFile english(dir.filePath(QStringLiteral("English.lng")));
    QVERIFY(english.open(QIODevice::WriteOnly));
    english.write("STR0 = Start\r\n");
    english.close();
    QFile german(dir.filePath(QStringLiteral("Deutsch.lng")));
    QVERIFY(german.open(QIODevice::WriteOnly));
    german.write("STR15 = Neue Konfiguration\r\n");
    german.close();

    StringTable table;
    QString language = QStringLiteral("Deutsch");
    // loadLanguage may change the name it is given. Here the file exists, so the name stays, and
    // entry 0 remains "Begin": English.lng is not laid under the chosen language.
    table.loadLanguage(dir.path(), language);
    QCOMPARE(language, QStringLiteral("Deutsch"));
    QCOMPARE(table.text(15), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(table.text(0), QStringLiteral("Begin"));
    QCOMPARE(table.text(16), QStringLiteral("Open Configuration"));

    // A language without a file turns into English, with English.lng applied. Entry 15 is back at
    // its default, so nothing of the German load remains.
    language = QStringLiteral("Klingon");
    table.loadLanguage(dir.path(), language);
    QCOMPARE(language, QStringLiteral("English"));
    QCOMPARE(table.text(0), QStringLiteral("Start"));
    QCOMPARE(table.text(15), QStringLiteral("New Configuration"));

    language = QStringLiteral("Klingon");
    table.loadLanguage(dir.filePath(QStringLiteral("nowhere")), language);
    QCOMPARE(language, QStringLiteral("English"));
    QCOMPARE(table.text(0), QStringLiteral("Begin"));
}

void tst_StringTable::unreadableChosenFileIsReported()
{
    QTemporaryDir dir;
    // A folder with the file's name exists but cannot be read as a file, a failure that does not
    // depend on access rights.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Deutsch.lng")));
    StringTable table;
    QString language = QStringLiteral("Deutsch");
    QCOMPARE(table.loadLanguage(dir.path(), language), QStringLiteral("not a regular file"));
    // Not a missing file: the name stays, with the English texts.
    QCOMPARE(language, QStringLiteral("Deutsch"));
    QCOMPARE(table.text(15), QStringLiteral("New Configuration"));

    language = QStringLiteral("Klingon");
    QCOMPARE(table.loadLanguage(dir.path(), language), QString());
    QCOMPARE(language, QStringLiteral("English"));
}

void tst_StringTable::composedTextFollowsTheTable()
{
    StringTable german;
    german.buildDefaultTable();
    // Entry 1640 is replaced while 1641 keeps its default, so toString gives a mixed text.
    // toEnglish takes no table and shows the lower-case default.
    german.applyLanguageText(u"STR1640 = Register %1 (0x%2)\nSTR1623 = Zeile %1 fehlt");
    // The inner text goes into place %1 of the outer one. The %2 inside the last argument is part
    // of that argument and must not be taken for a place.
    const TableText composed(1641,
                             {TableText(1640, {TableText::number(100), TableText(QStringLiteral("0064"))}),
                              TableText(QStringLiteral("%2 of a file name"))});
    QCOMPARE(composed.toString(german), QStringLiteral("the Register 100 (0x0064) (%2 of a file name)"));
    QCOMPARE(composed.toEnglish(), QStringLiteral("the register 100 (0x0064) (%2 of a file name)"));
    // A place without an argument stays as it is; so does a lone percent sign.
    QCOMPARE(fillPlaces(QStringLiteral("%1 and %2, 100%"), {QStringLiteral("one")}),
             QStringLiteral("one and %2, 100%"));
}

void tst_StringTable::languageFileRoundTrips()
{
    StringTable source;
    source.buildDefaultTable();
    source.applyLanguageText(
        u"STR15 = \u00B6  Neu  \u00B6\nSTR16 = \u00B6\u00B6\nSTR17 = a /#/ b\nSTR18 = \u00B6\u20AC\u00B6");

    StringTable copy;
    copy.buildDefaultTable();
    // Entries 0 and 1 now differ from the source, so they can match again only if the file carries
    // default texts too.
    copy.applyLanguageText(u"STR0 = changed\nSTR1 = changed");
    copy.applyLanguageText(StringTable::decodeLanguageFile(source.toLanguageFile()));
    for (int i = 0; i < StringTable::EntryCount; ++i)
        QCOMPARE(copy.text(i), source.text(i));
}

void tst_StringTable::shippedEnglishFileMatchesBuiltInTable()
{
    const QString path = QFINDTESTDATA("../../../data/LANGUAGE/English.lng");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    StringTable table;
    table.buildDefaultTable();
    // Compared byte for byte, so a changed default text needs the shipped file written anew.
    QCOMPARE(file.readAll(), table.toLanguageFile());
}

QTEST_GUILESS_MAIN(tst_StringTable)
#include "tst_StringTable.moc"
