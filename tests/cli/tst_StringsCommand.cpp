/*
 * Prints a language table through the strings command and checks that the output, read back as a
 * language file, gives the same entries. init() rewrites a small German file in the LANGUAGE
 * folder of a workspace that all tests share, and run() hands back standard output while passing
 * exit status and errors through pointers. The error tests expect status 1 and empty output for a
 * language that cannot be loaded, and status 2 for wrong usage. Because the folder is shared, a
 * test that creates another language there has to remove it again.
 */
#include "CliRun.h"

#include "tessaly/common/OutsideFile.h"
#include "tessaly/i18n/StringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Tessaly::StringTable;

class tst_StringsCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void printsLoadedLanguageThatReadsBackExactly();
    void unknownLanguageIsAnError_data();
    void unknownLanguageIsAnError();
    void unreadableLanguageIsAnError_data();
    void unreadableLanguageIsAnError();
    void wrongUsage();

private:
    QByteArray run(const QStringList &arguments, int *exitCode, QByteArray *errors = nullptr);
    // Created with the test object and not by init(), since a _data function uses its path and Qt
    // Test calls those before init().
    QTemporaryDir m_home;
};

// The exitCode pointer must not be null; errors may be left out when a test does not look at
// standard error.
QByteArray tst_StringsCommand::run(const QStringList &arguments, int *exitCode, QByteArray *errors)
{
    const CliRun result = CliRun::of(QStringList {QStringLiteral("strings")} + arguments, m_home.path());
    *exitCode = result.exitCode;
    if (errors)
        *errors = result.err;
    return result.out;
}

void tst_StringsCommand::init()
{
    QDir(m_home.path()).mkpath(QStringLiteral("LANGUAGE"));
    QFile file(m_home.filePath(QStringLiteral("LANGUAGE/Deutsch.lng")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Windows-1252 without byte-order mark, with blanks kept by the pilcrows.
    file.write("STR15 = \xB6  Neue Konfiguration \xB6\r\nSTR16 = \xD6"
               "ffnen /#/ Knopf\r\nSTR17 = \xB6\xB6\r\n");
}

void tst_StringsCommand::printsLoadedLanguageThatReadsBackExactly()
{
    int exitCode = -1;
    const QByteArray output = run({QStringLiteral("--language"), QStringLiteral("Deutsch")}, &exitCode);
    QCOMPARE(exitCode, 0);
    // The output is UTF-8 with a byte-order mark. STR0 is not in the German file, so its text
    // comes from the built-in table. The literal is split because B and e would otherwise be read
    // as further digits of the hex escape.
    QVERIFY(output.startsWith("\xEF\xBB\xBF"
                              "STR0 = \xC2\xB6"
                              "Begin\xC2\xB6\r\n"));
    // The byte D6 of the input comes out as C3 96, its UTF-8 form, and the text from /#/ onwards
    // is gone together with the blank before it.
    QVERIFY(output.contains("\r\nSTR16 = \xC2\xB6\xC3\x96"
                            "ffnen\xC2\xB6\r\n"));

    StringTable expected;
    QString language = QStringLiteral("Deutsch");
    expected.loadLanguage(m_home.filePath(QStringLiteral("LANGUAGE")), language);
    // Two leading blanks and one trailing blank survive, because the pilcrows mark where the text
    // begins and ends.
    QCOMPARE(expected.text(15), QStringLiteral("  Neue Konfiguration "));
    // Two pilcrows with nothing between them make an entry that is present and empty.
    QCOMPARE(expected.text(17), QString());

    // A translator starts from the output: applying it over any table gives back
    // every entry.
    StringTable readBack;
    // STR0 and STR17 are first set to a wrong text, so the output has to restore both a default
    // entry and an empty one. An empty entry left out of the output would remain "other".
    readBack.buildDefaultTable();
    readBack.applyLanguageText(u"STR0 = other\r\nSTR17 = other");
    readBack.applyLanguageText(StringTable::decodeLanguageFile(output));
    for (int i = 0; i < StringTable::EntryCount; ++i)
        QCOMPARE(readBack.text(i), expected.text(i));
}

void tst_StringsCommand::unknownLanguageIsAnError_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("not shipped") << QStringLiteral("Klingon");
    // A language is a file name in LANGUAGE, never a path out of it.
    QTest::newRow("path out of LANGUAGE") << QStringLiteral("../LANGUAGE/Deutsch");
    QTest::newRow("absolute path") << m_home.filePath(QStringLiteral("LANGUAGE/Deutsch"));
}

void tst_StringsCommand::unknownLanguageIsAnError()
{
    QFETCH(QString, language);
    int exitCode = -1;
    const QByteArray output = run({QStringLiteral("--language"), language}, &exitCode);
    QCOMPARE(exitCode, 1);
    QCOMPARE(output, QByteArray());
}

void tst_StringsCommand::unreadableLanguageIsAnError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reason");
    // The reason is matched as the text that follows "Named.lng: " in the error message.
    QTest::newRow("one byte over the limit") << QStringLiteral("large") << QByteArray("larger than the limit of");
    QTest::newRow("directory") << QStringLiteral("directory") << QByteArray("not a regular file");
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading normally blocks until a writer comes, so the command has to
    // refuse it by its type.
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QByteArray("not a regular file");
    QTest::newRow("link to a device") << QStringLiteral("device") << QByteArray("not a regular file");
#endif
}

void tst_StringsCommand::unreadableLanguageIsAnError()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, reason);
    const QString path = m_home.filePath(QStringLiteral("LANGUAGE/Named.lng"));
    if (kind == u"large") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit is the smallest size that must be refused; resize() sets it
        // without the content being written out.
        QVERIFY(file.resize(Tessaly::OutsideFile::LanguageFileSizeLimit + 1));
    } else if (kind == u"directory") {
        QVERIFY(QDir().mkpath(path));
    } else {
#ifdef Q_OS_UNIX
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
#endif
    }

    // Read as English, the named language would pass unnoticed in a translator's file.
    int exitCode = -1;
    QByteArray errors;
    const QByteArray output = run({QStringLiteral("--language"), QStringLiteral("Named")}, &exitCode, &errors);
    QCOMPARE(exitCode, 1);
    QCOMPARE(output, QByteArray());
    QVERIFY2(errors.contains(QByteArray("Named.lng: " + reason)), errors.constData());
    // The next row creates the same path again, and mkfifo() or link() would fail on an existing
    // one. For the link, remove() deletes the link and not the device it points to.
    if (kind == u"directory")
        QVERIFY(QDir(path).removeRecursively());
    else
        QVERIFY(QFile::remove(path));
}

void tst_StringsCommand::wrongUsage()
{
    int exitCode = -1;
    // The option stands without its value, which is wrong usage and gives 2, where an unknown
    // language gives 1.
    QVERIFY(run({QStringLiteral("--language")}, &exitCode).isEmpty());
    QCOMPARE(exitCode, 2);
}

QTEST_GUILESS_MAIN(tst_StringsCommand)
#include "tst_StringsCommand.moc"
