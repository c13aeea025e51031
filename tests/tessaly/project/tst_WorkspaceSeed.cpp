/*
 * Checks which folder becomes the workspace and how shipped files are copied into it. init() lays
 * out a small install in a temporary folder: the shipped data under share, and a path for the
 * user's workspace that does not exist yet. The tests call fill() on a Workspace at that path,
 * change files on either side, and compare contents and the returned list of failures, where an
 * empty list means success. The folder choice is tested apart from the copying, on a bin folder
 * made in the same temporary root.
 */
#include "tessaly/project/Workspace.h"
#include "tessaly/project/WorkspaceSeed.h"

#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_WorkspaceSeed final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void choosesTheWorkspaceFolder_data();
    void choosesTheWorkspaceFolder();
    void firstStartCopiesEverythingShipped();
    void laterStartsAddOnlyWhatIsMissing();
    void reportsWhatCannotBeCopied();
    void seedOfTheProgramIsTheInstallElseItsOwnWorkspace();
#ifdef Q_OS_WIN
    void perUserWorkspaceIsInAppData();
#endif

private:
    // Replaced by each init(), which deletes the tree of the test before; the two paths below lie
    // inside it.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_shipped;
    QString m_user;
};

void tst_WorkspaceSeed::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // The place beside bin matters: the last test expects forProgram() to find this folder from
    // the bin folder in the same root.
    m_shipped = m_root->filePath(u"share/tessaly-seed"_s);
    // Just a path: nothing creates it here, so fill() has to make the folder and its parents.
    m_user = m_root->filePath(u"home/.local/share/tessaly"_s);
    QVERIFY(QDir().mkpath(m_shipped + u"/LANGUAGE"_s));
    // The bin folder stays empty, which shows that folders without files are copied too.
    QVERIFY(QDir().mkpath(m_shipped + u"/PROJECTS/Demo/bin"_s));
    QVERIFY(writeFile(m_shipped + u"/LANGUAGE/English.lng"_s, "english"));
    QVERIFY(writeFile(m_shipped + u"/LANGUAGE/English.bmp"_s, "flag"));
    QVERIFY(writeFile(m_shipped + u"/PROJECTS/Demo/ParGen.xml"_s, "<ParGen/>"));
    QVERIFY(writeFile(m_shipped + u"/PROJECTS/Demo/sdo.xml"_s, "<SDO/>"));
    QVERIFY(writeFile(m_shipped + u"/Tessaly.xml"_s, "<Conf_Settings/>"));
    // Installed files are read-only; the user's copies must not be.
    for (const QString &file : {u"/PROJECTS/Demo/ParGen.xml"_s, u"/Tessaly.xml"_s})
        QVERIFY(QFile::setPermissions(m_shipped + file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

// The second column says what to put beside the executable: a folder of that name, except for
// "Tessaly.xml" and "LANGUAGE file", which stand for files. An expected "exe" means the
// executable's folder, whose path is not known before the test runs.
void tst_WorkspaceSeed::choosesTheWorkspaceFolder_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("executableFolderContent");
    QTest::addColumn<QString>("perUser");
    QTest::addColumn<QString>("expected");

    // A given home wins even though the executable's folder holds a LANGUAGE folder, which would
    // decide the next row.
    QTest::newRow("TESSALY_HOME wins") << u"/somewhere"_s << u"LANGUAGE"_s << u"/user"_s << u"/somewhere"_s;
    QTest::newRow("build tree: LANGUAGE") << QString() << u"LANGUAGE"_s << u"/user"_s << u"exe"_s;
    QTest::newRow("portable: PROJECTS") << QString() << u"PROJECTS"_s << u"/user"_s << u"exe"_s;
    QTest::newRow("settings only") << QString() << u"Tessaly.xml"_s << u"/user"_s << u"exe"_s;
    QTest::newRow("installed") << QString() << QString() << u"/user"_s << u"/user"_s;
    // A plain file called LANGUAGE does not mark a workspace, so the per-user folder is taken.
    QTest::newRow("LANGUAGE is a file") << QString() << u"LANGUAGE file"_s << u"/user"_s << u"/user"_s;
    // With neither a home nor a per-user folder, the executable's folder is the last resort,
    // although it is empty.
    QTest::newRow("no per-user folder") << QString() << QString() << QString() << u"exe"_s;
}

void tst_WorkspaceSeed::choosesTheWorkspaceFolder()
{
    QFETCH(QString, home);
    QFETCH(QString, executableFolderContent);
    QFETCH(QString, perUser);
    QFETCH(QString, expected);

    const QString executableFolder = m_root->filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(executableFolder));
    // The two special values must be tested before the general case, which would make folders of
    // those names.
    if (executableFolderContent == u"Tessaly.xml")
        QVERIFY(writeFile(executableFolder + u"/Tessaly.xml"_s, "<Conf_Settings/>"));
    else if (executableFolderContent == u"LANGUAGE file")
        QVERIFY(writeFile(executableFolder + u"/LANGUAGE"_s, ""));
    else if (!executableFolderContent.isEmpty())
        QVERIFY(QDir().mkpath(executableFolder + u'/' + executableFolderContent));

    QCOMPARE(Workspace::chooseFolder(home, executableFolder, perUser),
             expected == u"exe" ? executableFolder : expected);
}

// Lists a folder recursively as relative paths, with a slash after each folder so that empty ones
// show up. Each level puts its own name in front: ParGen.xml becomes Demo/ParGen.xml and then
// PROJECTS/Demo/ParGen.xml. Sorting by QDir::Name respects case, which is why ParGen.xml comes
// before bin in the expected list. Hidden files are not listed.
static QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDir base(folder);
    for (const QFileInfo &info : base.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        files << info.fileName() + (info.isDir() ? u"/"_s : QString());
        if (info.isDir()) {
            for (const QString &below : filesBelow(info.filePath()))
                files << info.fileName() + u'/' + below;
        }
    }
    return files;
}

void tst_WorkspaceSeed::firstStartCopiesEverythingShipped()
{
    const Workspace workspace(m_user);
    QCOMPARE(WorkspaceSeed(m_shipped).fill(workspace), QStringList());

    // MASTER is not among the shipped folders, so its presence shows that fill() also creates the
    // folders a workspace needs.
    QCOMPARE(filesBelow(m_user),
             QStringList({u"LANGUAGE/"_s, u"LANGUAGE/English.bmp"_s, u"LANGUAGE/English.lng"_s, u"MASTER/"_s,
                          u"PROJECTS/"_s, u"PROJECTS/Demo/"_s, u"PROJECTS/Demo/ParGen.xml"_s, u"PROJECTS/Demo/bin/"_s,
                          u"PROJECTS/Demo/sdo.xml"_s, u"Tessaly.xml"_s}));
    QCOMPARE(readFile(workspace.settingsFile()), "<Conf_Settings/>");
    // The source is read-only, and a plain QFile::copy() would carry that permission over to the
    // user's file.
    QVERIFY(QFileInfo(workspace.settingsFile()).isWritable());
    QVERIFY(QFileInfo(workspace.projectsFolder() + u"/Demo/ParGen.xml"_s).isWritable());
}

void tst_WorkspaceSeed::laterStartsAddOnlyWhatIsMissing()
{
    const Workspace workspace(m_user);
    const WorkspaceSeed seed(m_shipped);
    QCOMPARE(seed.fill(workspace), QStringList());

    // The user changes a language file, the settings and the demo, and deletes a
    // demo file and a flag; then a newer package ships a new language.
    QVERIFY(writeFile(workspace.languageFolder() + u"/English.lng"_s, "mine"));
    // Writing here works because the first fill() left the copy writable.
    QVERIFY(writeFile(workspace.settingsFile(), "<Conf_Settings><lastproj/></Conf_Settings>"));
    QVERIFY(writeFile(workspace.projectsFolder() + u"/Demo/ParGen.xml"_s, "<ParGen>mine</ParGen>"));
    QVERIFY(QFile::remove(workspace.projectsFolder() + u"/Demo/sdo.xml"_s));
    QVERIFY(QFile::remove(workspace.languageFolder() + u"/English.bmp"_s));
    QVERIFY(writeFile(m_shipped + u"/LANGUAGE/Deutsch.lng"_s, "deutsch"));

    // A file that is already there is skipped without being reported as a failure.
    QCOMPARE(seed.fill(workspace), QStringList());

    QCOMPARE(readFile(workspace.languageFolder() + u"/English.lng"_s), "mine");
    QCOMPARE(readFile(workspace.settingsFile()), "<Conf_Settings><lastproj/></Conf_Settings>");
    QCOMPARE(readFile(workspace.projectsFolder() + u"/Demo/ParGen.xml"_s), "<ParGen>mine</ParGen>");
    // A project that exists is left alone as a whole, so the deleted file does not come back. The
    // language folder is completed file by file instead, which restores the flag and adds the new
    // language.
    QVERIFY(!QFileInfo::exists(workspace.projectsFolder() + u"/Demo/sdo.xml"_s));
    QCOMPARE(readFile(workspace.languageFolder() + u"/English.bmp"_s), "flag");
    QCOMPARE(readFile(workspace.languageFolder() + u"/Deutsch.lng"_s), "deutsch");
}

void tst_WorkspaceSeed::reportsWhatCannotBeCopied()
{
    // The user has a file where a newer package ships a folder: that copy fails, is
    // reported with its path, and the rest is still copied.
    const Workspace workspace(m_user);
    // fill() has not run yet, so the folder for the blocking file must be made first.
    QVERIFY(QDir().mkpath(workspace.languageFolder()));
    QVERIFY(writeFile(workspace.languageFolder() + u"/nested-file"_s, ""));
    QVERIFY(QDir().mkpath(m_shipped + u"/LANGUAGE/nested-file"_s));
    QVERIFY(writeFile(m_shipped + u"/LANGUAGE/nested-file/Flag.bmp"_s, "flag"));

    const QStringList failures = WorkspaceSeed(m_shipped).fill(workspace);
    // One blocked folder gives two entries, the folder and then the file inside it, because
    // copying goes on after the first failure.
    QCOMPARE(failures.size(), 2);
    QCOMPARE(failures.at(0),
             u"cannot create "_s + QDir::toNativeSeparators(workspace.languageFolder() + u"/nested-file"_s));
    const QString flag = QDir::toNativeSeparators(m_shipped + u"/LANGUAGE/nested-file/Flag.bmp"_s);
    // The start of the message is compared, up to the target path; what follows is left open.
    QVERIFY2(failures.at(1).startsWith(u"cannot copy "_s + flag + u" to "_s), qPrintable(failures.at(1)));
    QCOMPARE(readFile(workspace.projectsFolder() + u"/Demo/sdo.xml"_s), "<SDO/>");
}

#ifdef Q_OS_WIN
void tst_WorkspaceSeed::perUserWorkspaceIsInAppData()
{
    // The programs' own name decides the folder, as it does in each program.
    QCoreApplication::setApplicationName(u"tessaly"_s);
    // The variable would otherwise decide the folder. It is not restored, so later tests in this
    // process run without it as well.
    qunsetenv("TESSALY_HOME");
    const QString appData = qEnvironmentVariable("APPDATA");
    QVERIFY(!appData.isEmpty());
    QCOMPARE(Workspace::fromEnvironment().programFolder(),
             QDir::cleanPath(QDir::fromNativeSeparators(appData)) + u"/tessaly"_s);
}
#endif

// A new workspace (a new TESSALY_HOME) is filled from the install beside the
// executable, and from the executable's own workspace (a build tree) without one.
void tst_WorkspaceSeed::seedOfTheProgramIsTheInstallElseItsOwnWorkspace()
{
    const QString installedBin = m_root->filePath(u"bin"_s);
    QVERIFY(QDir().mkpath(installedBin));
    QCOMPARE(WorkspaceSeed::forProgram(installedBin).dataFolder(), QDir::cleanPath(m_shipped));

    // Beside this bin there is no share folder, so its own PROJECTS folder makes it the source.
    const QString buildTree = m_root->filePath(u"build/bin"_s);
    QVERIFY(QDir().mkpath(buildTree + u"/PROJECTS/Demo"_s));
    QCOMPARE(WorkspaceSeed::forProgram(buildTree).dataFolder(), QDir::cleanPath(buildTree));
}

QTEST_GUILESS_MAIN(tst_WorkspaceSeed)
#include "tst_WorkspaceSeed.moc"
