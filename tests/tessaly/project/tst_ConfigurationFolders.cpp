/*
 * Checks creating, listing and looking up configuration folders against real temporary
 * directories. The creation tests compare complete directory listings afterwards, so a stray or
 * lost entry shows up as well as a wrong return value. The refusal and search tests are
 * table-driven: a _data slot fills the rows and the slot of the same name runs once per row. The
 * search works on plain string lists and touches no disk.
 */
#include "tessaly/project/ConfigurationFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the enum has to be
// known there.
Q_DECLARE_METATYPE(Tessaly::NewConfigurationResult)

class tst_ConfigurationFolders final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsFolderWithEmptyBin();
    void refusesNames_data();
    void refusesNames();
    void listsVisibleFoldersSorted();
    void searchComparesOnlyAsciiLettersWithoutCase_data();
    void searchComparesOnlyAsciiLettersWithoutCase();
};

static QStringList entriesOf(const QString &folder)
{
    // Hidden and system entries are included so that nothing a call leaves behind is missed.
    // Sorting is by character code, which puts "Old" before "note.txt" in the expectations below.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

void tst_ConfigurationFolders::createsFolderWithEmptyBin()
{
    QTemporaryDir projects;
    // The three names share one parent folder. Leading and trailing blanks, "#", brackets and a
    // non-ASCII letter must reach the disk unchanged, because the final listing compares the exact
    // names.
    for (const QString &name : {u"A"_s, u" Blank ends  "_s, u"Zürich #1 (copy)"_s}) {
        QCOMPARE(createConfigurationFolder(projects.path(), name), NewConfigurationResult::Created);
        QCOMPARE(entriesOf(projects.filePath(name)), QStringList {u"bin"_s});
        QCOMPARE(entriesOf(projects.filePath(name + u"/bin"_s)), QStringList());
    }
    QCOMPARE(entriesOf(projects.path()), QStringList({u" Blank ends  "_s, u"A"_s, u"Zürich #1 (copy)"_s}));
}

void tst_ConfigurationFolders::refusesNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<NewConfigurationResult>("expected");

    QTest::newRow("empty") << QString() << NewConfigurationResult::EmptyName;
    QTest::newRow("existing folder") << u"Old"_s << NewConfigurationResult::AlreadyExists;
    QTest::newRow("existing folder, lower case") << u"old"_s << NewConfigurationResult::AlreadyExists;
    QTest::newRow("existing folder, upper case") << u"OLD"_s << NewConfigurationResult::AlreadyExists;
    QTest::newRow("existing hidden folder, other case") << u".Hidden"_s << NewConfigurationResult::AlreadyExists;
    // A plain file blocking the name counts as NotValid; AlreadyExists is kept for folders.
    QTest::newRow("existing file") << u"note.txt"_s << NewConfigurationResult::NotValid;
    QTest::newRow("dot") << u"."_s << NewConfigurationResult::NotValid;
    QTest::newRow("dot dot") << u".."_s << NewConfigurationResult::NotValid;
    QTest::newRow("slash") << u"a/b"_s << NewConfigurationResult::NotValid;
    QTest::newRow("backslash") << u"a\\b"_s << NewConfigurationResult::NotValid;
    QTest::newRow("climbs out") << u"../outside"_s << NewConfigurationResult::NotValid;
    QTest::newRow("absolute") << u"/tmp"_s << NewConfigurationResult::NotValid;
    // The _s literal takes its length from the compiler, so the string holds three characters and
    // the NUL does not cut it to "a".
    QTest::newRow("NUL") << u"a\0b"_s << NewConfigurationResult::NotValid;
}

void tst_ConfigurationFolders::refusesNames()
{
    QFETCH(QString, name);
    QFETCH(NewConfigurationResult, expected);
    QTemporaryDir home;
    // PROJECTS sits one level below the temporary root, so a name such as "../outside" would
    // create its folder in the root, where the comparison with the earlier listing finds it.
    QVERIFY(QDir(home.path()).mkpath(u"PROJECTS/Old"_s));
    QVERIFY(QDir(home.path()).mkpath(u"PROJECTS/.hidden"_s));
    QFile note(home.filePath(u"PROJECTS/note.txt"_s));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();
    const QStringList before = entriesOf(home.path());

    QCOMPARE(createConfigurationFolder(home.filePath(u"PROJECTS"_s), name), expected);
    QCOMPARE(entriesOf(home.filePath(u"PROJECTS"_s)), QStringList({u".hidden"_s, u"Old"_s, u"note.txt"_s}));
    QCOMPARE(entriesOf(home.path()), before);
    // An existing configuration must stay as it was: refusing "old" may not add a bin folder to
    // "Old".
    QCOMPARE(entriesOf(home.filePath(u"PROJECTS/Old"_s)), QStringList());
}

void tst_ConfigurationFolders::listsVisibleFoldersSorted()
{
    QTemporaryDir projects;
    // "beta" and "Beta" must both come into being, so this needs a file system that tells case
    // apart.
    for (const char *name : {"beta", "Alpha", "GAMMA", "alpha2", ".hidden", "Beta"})
        QVERIFY(QDir(projects.path()).mkdir(QString::fromLatin1(name)));
    QFile file(projects.filePath(u"aaa.xml"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // Order ignores case, and for names equal apart from case the capital comes first: "Beta"
    // before "beta". The hidden folder and the file aaa.xml are left out.
    QCOMPARE(listConfigurations(projects.path()),
             QStringList({u"Alpha"_s, u"alpha2"_s, u"Beta"_s, u"beta"_s, u"GAMMA"_s}));
    QCOMPARE(listConfigurations(projects.filePath(u"missing"_s)), QStringList());
}

void tst_ConfigurationFolders::searchComparesOnlyAsciiLettersWithoutCase_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("expected");

    const QStringList names {u"Alpha"_s, u"TEST"_s, u"Test"_s, u"\u00c9t\u00e9"_s};
    // "test" fits both "TEST" at 1 and "Test" at 2; the lower index wins.
    QTest::newRow("differs in case") << names << u"test"_s << 1;
    QTest::newRow("exact") << names << u"Alpha"_s << 0;
    QTest::newRow("accented letters keep their case") << names << u"\u00e9t\u00e9"_s << -1;
    QTest::newRow("accented exact") << names << u"\u00c9t\u00e9"_s << 3;
    QTest::newRow("prefix only") << names << u"Alp"_s << -1;
    // An empty current name stands for no open configuration and gives -1, like a name that is not
    // in the list.
    QTest::newRow("none open") << names << QString() << -1;
    QTest::newRow("empty list") << QStringList() << u"Alpha"_s << -1;
}

void tst_ConfigurationFolders::searchComparesOnlyAsciiLettersWithoutCase()
{
    QFETCH(QStringList, names);
    QFETCH(QString, current);
    QFETCH(int, expected);
    QCOMPARE(Search_Open_Conf(names, current), expected);
}

QTEST_GUILESS_MAIN(tst_ConfigurationFolders)
#include "tst_ConfigurationFolders.moc"
