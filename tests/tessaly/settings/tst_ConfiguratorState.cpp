/*
 * Checks how the program's state is set up at start, changed by opening and closing
 * configurations, and saved. Each test works in a temporary home folder of its own, on which a
 * Workspace and a ConfiguratorState are built. What startUp() should find, such as a settings file
 * or a project folder, is written before that call, because that is when the remembered
 * configuration and language are taken up. saveSettings() then writes the state back, and some
 * tests read the file again to see what was kept.
 */
#include "tessaly/common/SettingsFile.h"
#include "tessaly/settings/ConfiguratorState.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_ConfiguratorState final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartInEmptyFolder();
    void reopensRememberedConfiguration();
    void rememberedConfigurationNotOpened_data();
    void rememberedConfigurationNotOpened();
    void missingLanguageFallsBackToEnglish();
    void openingAndClosingByName();
    void readsDeviceTypeOfOpenConfiguration();
    void reportsSettingsThatCannotBeWritten();
};

// Leaves a settings file as an earlier run would have done. A failing QVERIFY2 returns from this
// helper only: the test is marked as failed but goes on.
static void rememberConfiguration(const Workspace &workspace, const QString &name)
{
    ProgramSettings settings;
    settings.projectname = name;
    // Looked for again in reopensRememberedConfiguration, to see that the rest of the file is read
    // along with the name.
    settings.ipaddress = u"10.1.1.1"_s;
    QString error;
    QVERIFY2(SettingsFile::write(workspace.settingsFile(), settings, &error), qPrintable(error));
}

void tst_ConfiguratorState::firstStartInEmptyFolder()
{
    QTemporaryDir home;
    ConfiguratorState state {Workspace(home.path())};
    state.startUp();

    // Hidden entries are included, so a stray file of any kind in the home folder would fail this.
    // The list is sorted by name to give a fixed order.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             QStringList({u"LANGUAGE"_s, u"MASTER"_s, u"PROJECTS"_s}));
    QVERIFY(!state.configuration().isOpen());
    QCOMPARE(state.configuration().projectName(), QString());
    QCOMPARE(state.settings(), ProgramSettings());
    QVERIFY(!state.settings().versionCheckEnabled());
    QCOMPARE(state.deviceType(), 0);
    QCOMPARE(state.strings().size(), StringTable::EntryCount);
    QCOMPARE(state.strings().text(9), u"None Configuration Opened "_s);

    // Nothing is written until the program closes.
    QVERIFY(!QFile::exists(home.filePath(u"Tessaly.xml"_s)));
    QString error;
    QVERIFY(state.saveSettings(&error));
    QCOMPARE(SettingsFile::read(home.filePath(u"Tessaly.xml"_s)), ProgramSettings());
}

void tst_ConfiguratorState::reopensRememberedConfiguration()
{
    QTemporaryDir home;
    const Workspace workspace(home.path());
    // The folder has to exist before startUp(), or the configuration would stay closed. mkpath
    // creates PROJECTS on the way.
    QVERIFY(QDir(home.path()).mkpath(u"PROJECTS/Plant 4"_s));
    rememberConfiguration(workspace, u"Plant 4"_s);

    ConfiguratorState state(workspace);
    state.startUp();
    QVERIFY(state.configuration().isOpen());
    QCOMPARE(state.configuration().projectName(), u"Plant 4"_s);
    QCOMPARE(state.configuration().projectFolder(), workspace.projectsFolder() + u"/Plant 4"_s);
    QCOMPARE(state.configuration().parGenFile(), workspace.projectsFolder() + u"/Plant 4/ParGen.xml"_s);
    QCOMPARE(state.settings().ipaddress, u"10.1.1.1"_s);
}

void tst_ConfiguratorState::rememberedConfigurationNotOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("existingFolder");

    // For the first two rows no folder is made: "Gone" does not exist at all, and "Plain" is a
    // file that the test writes for every row.
    QTest::newRow("folder deleted") << u"Gone"_s << QString();
    QTest::newRow("a file, not a folder") << u"Plain"_s << QString();
    // The folder exists in this row and the next, so the name is refused for where it leads and
    // not because nothing is there. "../MASTER" ends up beside PROJECTS, and "." is PROJECTS
    // itself.
    QTest::newRow("leads out of PROJECTS") << u"../MASTER"_s << u"MASTER"_s;
    QTest::newRow("the projects folder itself") << u"."_s << u"PROJECTS"_s;
}

void tst_ConfiguratorState::rememberedConfigurationNotOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, existingFolder);
    QTemporaryDir home;
    const Workspace workspace(home.path());
    QVERIFY(QDir(home.path()).mkpath(u"PROJECTS"_s));
    writeFile(workspace.projectsFolder() + u"/Plain"_s, "not a folder");
    if (!existingFolder.isEmpty())
        QVERIFY(QDir(home.path()).mkpath(existingFolder));
    rememberConfiguration(workspace, name);

    ConfiguratorState state(workspace);
    state.startUp();
    // The name stays set although nothing was opened, so it cannot serve as a sign that a
    // configuration is open; isOpen() has to be asked.
    QVERIFY(!state.configuration().isOpen());
    QCOMPARE(state.configuration().projectName(), name);

    // The remembered name is written back unchanged.
    QString error;
    QVERIFY(state.saveSettings(&error));
    QCOMPARE(SettingsFile::read(workspace.settingsFile()).projectname, name);
}

void tst_ConfiguratorState::missingLanguageFallsBackToEnglish()
{
    QTemporaryDir home;
    const Workspace workspace(home.path());
    ProgramSettings settings;
    // The home folder is new and holds no language of this name.
    settings.language = u"Klingon"_s;
    QVERIFY(SettingsFile::write(workspace.settingsFile(), settings, nullptr));

    ConfiguratorState state(workspace);
    state.startUp();
    // Unlike the name of a configuration that cannot be opened, the language is replaced in the
    // settings, and the next save makes the change lasting.
    QCOMPARE(state.settings().language, u"English"_s);
    QCOMPARE(state.strings().text(15), u"New Configuration"_s);
    QVERIFY(state.saveSettings(nullptr));
    QCOMPARE(SettingsFile::read(workspace.settingsFile()).language, u"English"_s);
}

void tst_ConfiguratorState::openingAndClosingByName()
{
    QTemporaryDir home;
    const Workspace workspace(home.path());
    ConfiguratorState state(workspace);
    state.startUp();

    // No folder B exists, and the configuration still gets its path: opening by name does not
    // depend on the folder being there, as reopening at start does.
    state.openProject(u"B"_s);
    QCOMPARE(state.configuration().projectFolder(), workspace.projectsFolder() + u"/B"_s);
    // An empty name closes the configuration and clears its name.
    state.openProject(QString());
    QVERIFY(!state.configuration().isOpen());
    QCOMPARE(state.configuration().projectName(), QString());
}

void tst_ConfiguratorState::readsDeviceTypeOfOpenConfiguration()
{
    QTemporaryDir home;
    const Workspace workspace(home.path());
    ConfiguratorState state(workspace);
    state.startUp();
    // mkdir creates a single level, which works because startUp() has already made PROJECTS.
    QVERIFY(QDir(workspace.projectsFolder()).mkdir(u"E"_s));
    writeFile(workspace.projectsFolder() + u"/E/ParGen.xml"_s,
              "<Par_Gen><Select_Device_Type>1</Select_Device_Type></Par_Gen><!--SW_VERSION = 2.001-->");

    // The type is asked for after checkHardwareVersion() each time, since that call brings it up
    // to date with the open configuration. It goes from 0 with nothing open to the 1 in ParGen.xml
    // and back to 0 after closing.
    state.checkHardwareVersion();
    QCOMPARE(state.deviceType(), 0);
    state.openProject(u"E"_s);
    state.checkHardwareVersion();
    QCOMPARE(state.deviceType(), 1);
    state.openProject(QString());
    state.checkHardwareVersion();
    QCOMPARE(state.deviceType(), 0);
}

void tst_ConfiguratorState::reportsSettingsThatCannotBeWritten()
{
    QTemporaryDir home;
    const Workspace workspace(home.path());
    // A folder where the settings file belongs cannot be replaced by a file.
    QVERIFY(QDir(home.path()).mkdir(u"Tessaly.xml"_s));
    ConfiguratorState state(workspace);
    state.startUp();

    // The message has to name the file, so that the user can tell what could not be written.
    QString error;
    QVERIFY(!state.saveSettings(&error));
    QVERIFY2(error.contains(u"Tessaly.xml"_s), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ConfiguratorState)
#include "tst_ConfiguratorState.moc"
