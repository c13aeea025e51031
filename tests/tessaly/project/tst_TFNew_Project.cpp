/*
 * Drives the dialog for naming a new configuration through simulated keys and clicks, against a
 * workspace in a temporary folder. Before each test init() builds the workspace with one
 * configuration, "Old", and shows a new dialog over it; cleanup() takes them down again. The tests
 * then look at three places: the dialog's state, the messages caught by the recording prompter,
 * and the folders on disk.
 */
#include "tessaly/project/TFNew_Project.h"

#include "RecordingPrompter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/Workspace.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;
using Tessaly::Ui::TFNew_Project;

class tst_TFNew_Project final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsItsTexts();
    void createsTheTypedNameExactly_data();
    void createsTheTypedNameExactly();
    void refusedNameKeepsDialogOpen_data();
    void refusedNameKeepsDialogOpen();
    void emptiesTheNameOnEveryShowing();
    void textsFollowTheLanguage();

private:
    // Widgets are looked up by object name, so renaming one in the dialog makes findChild return
    // null here.
    QLineEdit *nameField() const { return m_dialog->findChild<QLineEdit *>(u"E_New_Proj"_s); }
    QPushButton *button(const QString &name) const { return m_dialog->findChild<QPushButton *>(name); }
    QStringList projects() const
    {
        // Files and hidden entries are listed too, so that anything left behind by a refused name
        // is seen.
        return QDir(m_workspace->projectsFolder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Workspace> m_workspace;
    StringTable m_strings;
    RecordingPrompter m_prompter;
    std::unique_ptr<TFNew_Project> m_dialog;
};

void tst_TFNew_Project::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_workspace = std::make_unique<Workspace>(m_home->path());
    // The projects folder has to exist first, since mkdir() below creates only the last part of a
    // path.
    m_workspace->createFolders();
    QVERIFY(QDir(m_workspace->projectsFolder()).mkdir(u"Old"_s));
    m_strings.buildDefaultTable();
    // The prompter outlives a single test, and the tests compare its whole list of messages, so
    // earlier ones must go.
    m_prompter.clear();
    m_dialog = std::make_unique<TFNew_Project>(m_strings, m_prompter, *m_workspace);
    m_dialog->show();
}

void tst_TFNew_Project::cleanup()
{
    // The dialog was built over the workspace and goes before it. The temporary folder goes last,
    // as destroying it deletes the tree on disk.
    m_dialog.reset();
    m_workspace.reset();
    m_home.reset();
}

void tst_TFNew_Project::showsItsTexts()
{
    QCOMPARE(m_dialog->windowTitle(), u"Create New Configuration"_s);
    QCOMPARE(m_dialog->findChild<QLabel *>(u"L_SW_Code"_s)->text(), u"SW40917"_s);
    QCOMPARE(m_dialog->findChild<QLabel *>(u"L_SW_Desc"_s)->text(), u"Create New Configuration"_s);
    QCOMPARE(m_dialog->findChild<QLabel *>(u"Label1"_s)->text(), u"Name of the new Configuration"_s);
    QCOMPARE(nameField()->toolTip(), u"Insert here the name of new configuration"_s);
    QCOMPARE(button(u"Btn_OK"_s)->text(), u"OK"_s);
    QCOMPARE(button(u"Btn_OK"_s)->toolTip(), u"Confirm the Name of new Configuration"_s);
    QCOMPARE(button(u"Btn_Cancel"_s)->text(), u"Cancel"_s);
    QCOMPARE(button(u"Btn_Cancel"_s)->toolTip(), u"Cancel the New Configuration"_s);
    QVERIFY(m_dialog->findChild<QWidget *>(u"P_Title"_s));
    QVERIFY(m_dialog->findChild<QWidget *>(u"P_Button"_s));
    QCOMPARE(m_dialog->size(), QSize(331, 162));
    QCOMPARE(nameField()->text(), QString());
    // focusWidget() names the child that would get the keys, so this holds even if the window
    // system has not activated the dialog.
    QCOMPARE(m_dialog->focusWidget(), nameField());
    QCOMPARE(m_dialog->frameGeometry().center(), m_dialog->screen()->availableGeometry().center());
}

void tst_TFNew_Project::createsTheTypedNameExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byEnter");

    QTest::newRow("OK button") << u"A"_s << false;
    QTest::newRow("Enter key") << u"A"_s << true;
    // Blanks at both ends belong to the name and must appear in projectName() and in the folder
    // name alike.
    QTest::newRow("blanks kept") << u"  Line 2 "_s << true;
}

void tst_TFNew_Project::createsTheTypedNameExactly()
{
    QFETCH(QString, name);
    QFETCH(bool, byEnter);

    QTest::keyClicks(nameField(), name);
    if (byEnter)
        QTest::keyClick(nameField(), Qt::Key_Return);
    else
        QTest::mouseClick(button(u"Btn_OK"_s), Qt::LeftButton);

    QCOMPARE(m_prompter.texts(), QStringList());
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->projectName(), name);
    // The listing is sorted by character code; "A" and a leading blank both come before "Old", so
    // one expected order serves all rows.
    QCOMPARE(projects(), QStringList({name, u"Old"_s}));
    const QDir folder(m_workspace->projectsFolder() + u'/' + name);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {u"bin"_s});
    QCOMPARE(QDir(folder.filePath(u"bin"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void tst_TFNew_Project::refusedNameKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byEnter");
    // Number of the string table entry expected as the message: 107 for an empty name, 106 for an
    // existing one, 105 for one that is not valid.
    QTest::addColumn<int>("entry");

    QTest::newRow("empty, OK") << QString() << false << 107;
    QTest::newRow("empty, Enter") << QString() << true << 107;
    QTest::newRow("exists") << u"Old"_s << true << 106;
    QTest::newRow("exists in other case") << u"oLD"_s << false << 106;
    QTest::newRow("path separator") << u"x/y"_s << false << 105;
    QTest::newRow("backslash") << u"x\\y"_s << true << 105;
    QTest::newRow("parent folder") << u".."_s << false << 105;
    QTest::newRow("this folder") << u"."_s << true << 105;
    // This name would put a folder beside the projects folder instead of inside it; the listing of
    // the home folder at the end of the test is there for this row.
    QTest::newRow("climbs out") << u"../MASTER2"_s << false << 105;
}

void tst_TFNew_Project::refusedNameKeepsDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(bool, byEnter);
    QFETCH(int, entry);

    QTest::keyClicks(nameField(), name);
    if (byEnter)
        QTest::keyClick(nameField(), Qt::Key_Return);
    else
        QTest::mouseClick(button(u"Btn_OK"_s), Qt::LeftButton);

    // One message per press, of the error kind, and the dialog waits with the name kept.
    QCOMPARE(m_prompter.texts(), QStringList {m_strings.text(entry)});
    QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(nameField()->text(), name);
    QCOMPARE(projects(), QStringList {u"Old"_s});
    QCOMPARE(QDir(m_home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({u"LANGUAGE"_s, u"MASTER"_s, u"PROJECTS"_s}));
}

void tst_TFNew_Project::emptiesTheNameOnEveryShowing()
{
    QTest::keyClicks(nameField(), u"Old"_s);
    // "Old" exists, so Enter is refused and the text stays in the field. Cancel then closes the
    // dialog with the field still filled, which gives the next showing something to empty.
    QTest::keyClick(nameField(), Qt::Key_Return);
    QTest::mouseClick(button(u"Btn_Cancel"_s), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));

    m_dialog->show();
    QCOMPARE(nameField()->text(), QString());
}

void tst_TFNew_Project::textsFollowTheLanguage()
{
    m_strings.applyLanguageText(u"STR100 = Neue Konfiguration\nSTR107 = Name fehlt\n"_s);
    // Widgets that are already built take their new texts through Set_Lang().
    m_dialog->Set_Lang();
    QCOMPARE(m_dialog->windowTitle(), u"Neue Konfiguration"_s);

    // Messages read their entry when shown.
    QTest::keyClick(nameField(), Qt::Key_Return);
    QCOMPARE(m_prompter.texts(), QStringList {u"Name fehlt"_s});
}

// Widgets need a full application object, so the guiless main would not do here.
QTEST_MAIN(tst_TFNew_Project)
#include "tst_TFNew_Project.moc"
