/*
 * Exercises the dialog that lists the configuration folders and gives back the chosen name through
 * Name_Conf(). Folders are created in a temporary workspace, the dialog is shown, and list,
 * buttons and result are checked. The list is read from disk at each showing and the open
 * configuration decides the preselected row, so tests set up both before calling show(). One
 * dialog object can be shown repeatedly and keeps its last choice in between.
 */
#include "tessaly/project/TFOpenConf.h"

#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;
using Tessaly::Ui::TFOpenConf;

class tst_TFOpenConf final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsItsTexts();
    void listsConfigurationFoldersOnEveryShowing();
    void preselects_data();
    void preselects();
    void clickChoosesEntry();
    void opensLikeOk_data();
    void opensLikeOk();
    void emptyListKeepsPreviousChoice();
    void listGrowsWithWindow();

private:
    QListWidget *list() const { return m_dialog->findChild<QListWidget *>(u"ListBox1"_s); }
    QPushButton *button(const QString &name) const { return m_dialog->findChild<QPushButton *>(name); }
    void makeConfigurations(const QStringList &names)
    {
        for (const QString &name : names)
            QVERIFY(QDir(m_workspace->projectsFolder()).mkpath(name));
    }
    // Returns the entries in row order, so comparisons check the sorting as well as the content.
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < list()->count(); ++row)
            names << list()->item(row)->text();
        return names;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Workspace> m_workspace;
    StringTable m_strings;
    ActiveConfiguration m_configuration;
    std::unique_ptr<TFOpenConf> m_dialog;
};

void tst_TFOpenConf::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_workspace = std::make_unique<Workspace>(m_home->path());
    m_workspace->createFolders();
    m_strings.buildDefaultTable();
    // The dialog is given this member and looks at it when shown, so a name left by the previous
    // test would change the preselection.
    m_configuration = ActiveConfiguration();
    // Unlike the other set-up steps, showing is left to the tests, as folders made after show()
    // would not be in the list.
    m_dialog = std::make_unique<TFOpenConf>(m_strings, *m_workspace, m_configuration);
}

void tst_TFOpenConf::cleanup()
{
    m_dialog.reset();
    m_workspace.reset();
    m_home.reset();
}

void tst_TFOpenConf::showsItsTexts()
{
    m_dialog->show();
    QCOMPARE(m_dialog->windowTitle(), u"Open Configuration"_s);
    QCOMPARE(m_dialog->findChild<QLabel *>(u"L_SW_Code"_s)->text(), u"SW40917"_s);
    QCOMPARE(m_dialog->findChild<QLabel *>(u"L_SW_Desc"_s)->text(), u"Open an Existing Configuration"_s);
    QCOMPARE(m_dialog->findChild<QLabel *>(u"Label1"_s)->text(), u"List of Avaliable Configurations"_s);
    QCOMPARE(list()->toolTip(), u"Select from this list the configuration to open"_s);
    QCOMPARE(button(u"Btn_OK"_s)->text(), u"OK"_s);
    QCOMPARE(button(u"Btn_OK"_s)->toolTip(), u"Open the Selected Configuration"_s);
    QCOMPARE(button(u"Btn_Cancel"_s)->text(), u"Cancel"_s);
    QCOMPARE(button(u"Btn_Cancel"_s)->toolTip(), u"Cancel open of Configuration"_s);
    QCOMPARE(m_dialog->size(), QSize(377, 351));

    // Each line sets one entry by number: 200 is the window title, 203 the text of the OK button.
    m_strings.applyLanguageText(u"STR200 = Konfiguration \u00f6ffnen\nSTR203 = Gut\n"_s);
    m_dialog->Set_Lang();
    QCOMPARE(m_dialog->windowTitle(), u"Konfiguration \u00f6ffnen"_s);
    QCOMPARE(button(u"Btn_OK"_s)->text(), u"Gut"_s);
}

void tst_TFOpenConf::listsConfigurationFoldersOnEveryShowing()
{
    makeConfigurations({u"beta"_s, u"Alpha"_s, u".hidden"_s});
    QFile file(m_workspace->projectsFolder() + u"/notes.txt"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_dialog->show();
    QCOMPARE(listed(), QStringList({u"Alpha"_s, u"beta"_s}));

    m_dialog->hide();
    // One folder is added and one removed while the dialog is hidden. The list must be filled
    // anew: appending would leave "beta" and repeat "Alpha".
    makeConfigurations({u"Gamma"_s});
    QVERIFY(QDir(m_workspace->projectsFolder() + u"/beta"_s).removeRecursively());
    m_dialog->show();
    QCOMPARE(listed(), QStringList({u"Alpha"_s, u"Gamma"_s}));
}

void tst_TFOpenConf::preselects_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("selected");

    // The open name is "Test" but the folder is "TEST"; the match ignores case and the folder's
    // own spelling is given back.
    QTest::newRow("open one, case differs") << QStringList {u"Alpha"_s, u"TEST"_s} << u"Test"_s << u"TEST"_s;
    QTest::newRow("open one, same case") << QStringList {u"Alpha"_s, u"Beta"_s} << u"Beta"_s << u"Beta"_s;
    // With nothing open the first row is taken. Sorting ignores case, so that is "alpha" and not
    // "Beta".
    QTest::newRow("none open") << QStringList {u"Beta"_s, u"alpha"_s} << QString() << u"alpha"_s;
    // An open configuration whose folder has gone falls back to the first row in the same way.
    QTest::newRow("open one gone") << QStringList {u"Beta"_s, u"Gamma"_s} << u"Deleted"_s << u"Beta"_s;
    // The small and capital accented letters do not match, so the first row, "Zeta", is selected.
    QTest::newRow("only a to z ignore case")
        << QStringList {u"Zeta"_s, u"\u00c9t\u00e9"_s} << u"\u00e9t\u00e9"_s << u"Zeta"_s;
}

void tst_TFOpenConf::preselects()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, open);
    QFETCH(QString, selected);
    makeConfigurations(folders);
    if (!open.isEmpty()) {
        // Set after the dialog was built but before it is shown, which is when the preselection is
        // made.
        m_configuration.setProjectName(open);
        m_configuration.setProjectFolder(m_workspace->projectsFolder() + u'/' + open);
    }

    m_dialog->show();
    QCOMPARE(list()->currentItem()->text(), selected);
    // Qt keeps the current item and the selection apart, so both are checked.
    QVERIFY(list()->currentItem()->isSelected());
    QCOMPARE(m_dialog->Name_Conf(), selected);

    // OK needs no click on the list.
    QTest::mouseClick(button(u"Btn_OK"_s), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->Name_Conf(), selected);
}

void tst_TFOpenConf::clickChoosesEntry()
{
    makeConfigurations({u"A"_s, u"B"_s, u"C"_s});
    m_dialog->show();
    QListWidgetItem *third = list()->item(2);
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not
    // to the list widget.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(third).center());
    // The choice follows the click at once, before a button is pressed.
    QCOMPARE(m_dialog->Name_Conf(), u"C"_s);

    QTest::mouseClick(button(u"Btn_Cancel"_s), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
}

void tst_TFOpenConf::opensLikeOk_data()
{
    QTest::addColumn<int>("key"); // 0: a double click
    QTest::newRow("double click") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void tst_TFOpenConf::opensLikeOk()
{
    QFETCH(int, key);
    makeConfigurations({u"A"_s, u"B"_s, u"C"_s});
    m_dialog->show();
    // The key rows rely on this: the list has the focus from the start, without a click.
    QCOMPARE(m_dialog->focusWidget(), list());
    QCOMPARE(m_dialog->frameGeometry().center(), m_dialog->screen()->availableGeometry().center());
    const QRect second = list()->visualItemRect(list()->item(1));
    if (key == 0) {
        // As the window system delivers it: a click, then the second press as a double click.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, second.center());
    } else {
        // Showing preselects "A", so one step down reaches "B", the same entry the mouse row
        // clicks.
        QTest::keyClick(list(), Qt::Key_Down);
        QTest::keyClick(list(), Qt::Key(key));
    }
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->Name_Conf(), u"B"_s);
}

void tst_TFOpenConf::emptyListKeepsPreviousChoice()
{
    // The first showing over an empty folder has nothing to give back.
    m_dialog->show();
    QCOMPARE(list()->count(), 0);
    QTest::mouseClick(button(u"Btn_OK"_s), Qt::LeftButton);
    // OK is accepted even with no entry, so a caller has to look at Name_Conf() too: an empty name
    // means nothing was ever chosen.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->Name_Conf(), QString());

    makeConfigurations({u"Only"_s});
    m_dialog->show();
    QTest::mouseClick(button(u"Btn_OK"_s), Qt::LeftButton);
    QCOMPARE(m_dialog->Name_Conf(), u"Only"_s);

    // With the folder gone the list is empty again, but showing and accepting do not clear the
    // name, so "Only" remains although it can no longer be listed.
    QVERIFY(QDir(m_workspace->projectsFolder() + u"/Only"_s).removeRecursively());
    m_dialog->show();
    QCOMPARE(list()->count(), 0);
    QTest::mouseClick(button(u"Btn_OK"_s), Qt::LeftButton);
    QCOMPARE(m_dialog->Name_Conf(), u"Only"_s);
}

void tst_TFOpenConf::listGrowsWithWindow()
{
    m_dialog->show();
    const QSize listBefore = list()->size();
    // Distance from the right edge of the Cancel button to that of the window. It stays the same
    // only if the button moves 100 pixels along with the edge.
    const int okGapBefore = m_dialog->width() - button(u"Btn_Cancel"_s)->geometry().right();
    m_dialog->resize(m_dialog->width() + 100, m_dialog->height() + 80);
    // Lets pending layout events run before the new sizes are read.
    QCoreApplication::processEvents();
    // The list takes up the whole growth in both directions, 100 wide and 80 high, so the rest of
    // the dialog keeps its height.
    QCOMPARE(list()->size(), listBefore + QSize(100, 80));
    QCOMPARE(m_dialog->width() - button(u"Btn_Cancel"_s)->geometry().right(), okGapBefore);
}

QTEST_MAIN(tst_TFOpenConf)
#include "tst_TFOpenConf.moc"
