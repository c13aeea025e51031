/*
 * Checks the dialog that lists findings before a job and lets the user go on or stop. The findings
 * come from small conflicting project files, through JobFindings or ConfigurationReport, or are
 * built by hand where order or severity matters. Tests that open the dialog through
 * confirmBeforeJob hand their answer to answerModal first, because that call returns after the
 * dialog has closed. The others build a FindingsDialog directly and find its widgets by object
 * name.
 */
#include "ModalAnswer.h"
#include "OutputTestFolder.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/report/ConfigurationReport.h"
#include "tessaly/report/FindingsDialog.h"
#include "tessaly/report/JobFindings.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Tessaly;
using namespace Tessaly::Ui;
using namespace Qt::StringLiterals;

// Lets a list of findings travel through the test data columns of errorsMakeContinueAChoice; it
// has to stand before the first addColumn or QFETCH of that type.
Q_DECLARE_METATYPE(QList<Tessaly::Finding>)

class tst_FindingsDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so m_strings holds the built-in English that the expected texts
    // below are written in.
    void initTestCase() { m_strings.buildDefaultTable(); }
    void nothingShownWithoutFindings();
    void listsTableAndReportFindings_data();
    void listsTableAndReportFindings();
    void sortsAndCopies();
    void errorsMakeContinueAChoice_data();
    void errorsMakeContinueAChoice();
    void showsTheLanguageInUse();

private:
    // Gathers both the refusals of the table checks and the findings of the configuration report,
    // in the order the dialog receives them.
    QList<Finding> findings(const OutputTestFolder &folder) const
    {
        return JobFindings::gather(folder.files(), m_strings).findings();
    }

    StringTable m_strings;
};

namespace {

// A refused table row and a register filled twice.
void writeConflicts(OutputTestFolder &folder)
{
    folder.write(u"ParGen.xml"_s,
                 u"<Par_Gen><Select_Device_Type>1</Select_Device_Type><CAN_id>10</CAN_id></Par_Gen>"_s);
    // Register 100 is claimed here through IndexA and again through index in sdopdo.xml below,
    // which makes the conflict the report finds.
    folder.write(u"sdo.xml"_s,
                 u"<sdo><row conf=\"50\" IndexA=\"100\" devIDB=\"5\" IndexB=\"0x2000\" SubindexB=\"1\" "
                 "nbyteB=\"2\"/></sdo>"_s);
    // The Cob-ID 0x100 lies below the lowest one allowed, 0x181, so the table check refuses this
    // row.
    folder.write(u"rpdodef.xml"_s, u"<rpdodef><row cobid=\"0x100\" dimension=\"8\"/></rpdodef>"_s);
    folder.write(u"sdopdo.xml"_s, u"<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/></sdopdo>"_s);
}

} // namespace

void tst_FindingsDialog::nothingShownWithoutFindings()
{
    OutputTestFolder folder;
    folder.write(u"ParGen.xml"_s,
                 u"<Par_Gen><Select_Device_Type>1</Select_Device_Type><CAN_id>10</CAN_id></Par_Gen>"_s);
    bool shown = false;
    // Would note a dialog if one came up; processEvents below gives a late one the chance to do so
    // before the flag is read.
    answerModal([&shown](QDialog *) { shown = true; });

    QVERIFY(FindingsDialog::confirmBeforeJob(nullptr, findings(folder), m_strings));
    QCoreApplication::processEvents();
    QVERIFY(!shown);
}

void tst_FindingsDialog::listsTableAndReportFindings_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("Continue") << u"Btn_Continue"_s << true;
    QTest::newRow("Cancel") << u"Btn_Cancel"_s << false;
}

void tst_FindingsDialog::listsTableAndReportFindings()
{
    QFETCH(QString, button);
    QFETCH(bool, goesOn);

    OutputTestFolder folder;
    writeConflicts(folder);
    QString listed;
    // Runs while confirmBeforeJob waits, so the text has to be copied out before the click closes
    // the dialog.
    answerModal([&](QDialog *modal) {
        auto *dialog = qobject_cast<FindingsDialog *>(modal);
        QVERIFY(dialog);
        listed = dialog->text();
        dialog->findChild<QPushButton *>(button)->click();
    });

    QCOMPARE(FindingsDialog::confirmBeforeJob(nullptr, findings(folder), m_strings), goesOn);
    QCOMPARE(listed,
             u"error: rpdodef.xml: Error row 1!! Cob-ID must be between 0x181 and 0x57F\n"
             "error: sdopdo.xml row 1: register 100 (0x0064) is filled both by the client SDO (sdo.xml row 1) and "
             "by the receive PDO mapping (sdopdo.xml row 1): it holds whichever value arrives last\n"_s);
}

void tst_FindingsDialog::sortsAndCopies()
{
    // The order given here matches neither sorting tested below. Row 0 stands for a finding
    // without a row, so the line for bank.bin names none.
    const QList<Finding> findings = {{Finding::Severity::Warning, u"sdo.xml"_s, 12, TableText(u"b"_s)},
                                     {Finding::Severity::Error, u"sdo.xml"_s, 3, TableText(u"a"_s)},
                                     {Finding::Severity::Error, u"bank.bin"_s, 0, TableText(u"c"_s)}};
    FindingsDialog dialog(findings, m_strings);
    auto *table = dialog.findChild<QTableWidget *>(u"Findings"_s);
    QVERIFY(table);

    // The rows must sort as numbers, 0, 3, 12; compared as text, 12 would come before 3.
    table->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(dialog.text(), u"error: bank.bin: c\nerror: sdo.xml row 3: a\nwarning: sdo.xml row 12: b\n"_s);
    // text() follows the order the table shows at the moment, not the order of the list passed in,
    // and the copy button below must yield the same.
    table->sortByColumn(0, Qt::DescendingOrder);
    QVERIFY(dialog.text().startsWith(u"warning: "_s));

    dialog.findChild<QPushButton *>(u"Btn_Copy"_s)->click();
    QCOMPARE(QApplication::clipboard()->text(), dialog.text());
}

void tst_FindingsDialog::errorsMakeContinueAChoice_data()
{
    QTest::addColumn<QList<Finding>>("findings");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enterCancels");

    const Finding error {Finding::Severity::Error, u"sdopdo.xml"_s, 1, TableText(u"claimed twice"_s)};
    const Finding warning {Finding::Severity::Warning, u"Transmit_Pdo.xml"_s, 2, TableText(u"sent twice"_s)};
    // The warning comes first on purpose: one error anywhere in the list is enough to change the
    // caption and make Cancel the default button.
    QTest::newRow("an error") << QList<Finding> {warning, error} << u"Continue anyway"_s << true;
    QTest::newRow("warnings only") << QList<Finding> {warning, warning} << u"Continue"_s << false;
}

// A register claimed twice is an error: Update Device goes on only when asked to.
void tst_FindingsDialog::errorsMakeContinueAChoice()
{
    QFETCH(QList<Finding>, findings);
    QFETCH(QString, caption);
    QFETCH(bool, enterCancels);

    QString shown;
    // Starts out as the opposite of what is expected, so the test fails if the answer never runs.
    bool continueDefault = true;
    bool cancelDefault = false;
    bool closedByEnter = false;
    answerModal([&](QDialog *dialog) {
        auto *goOn = dialog->findChild<QPushButton *>(u"Btn_Continue"_s);
        shown = goOn->text();
        continueDefault = goOn->isDefault();
        cancelDefault = dialog->findChild<QPushButton *>(u"Btn_Cancel"_s)->isDefault();
        // Enter on the table reaches the dialog, which presses its default button. With an error
        // that is Cancel and the dialog closes; with warnings there is no default and it stays
        // open.
        QTest::keyClick(dialog->findChild<QTableWidget *>(u"Findings"_s), Qt::Key_Return);
        closedByEnter = !dialog->isVisible();
    });
    // Never on: Enter stops the job or does nothing, as with warnings before.
    QVERIFY(!FindingsDialog::confirmBeforeJob(nullptr, findings, m_strings));
    QCOMPARE(shown, caption);
    QVERIFY(!continueDefault);
    QCOMPARE(cancelDefault, enterCancels);
    QCOMPARE(closedByEnter, enterCancels);
}

void tst_FindingsDialog::showsTheLanguageInUse()
{
    // The sentence and its parts are put together from the table when shown.
    StringTable german;
    german.buildDefaultTable();
    // Replaces just the entries named here; the others keep the built-in English, as the header of
    // column 3 shows below.
    german.applyLanguageText(
        u"STR1605 = Konfigurationsbericht\nSTR1606 = Schwere\nSTR1610 = Kopieren\n"
        "STR1803 = Trotzdem fortfahren\nSTR1612 = Abbrechen\nSTR1613 = Fehler\nSTR1615 = %1 Zeile %2\n"
        "STR1640 = Register %1 (0x%2)\nSTR1641 = %1 (%2)\nSTR1642 = Client-SDO\n"
        "STR1643 = PDO-Zuordnung\nSTR1649 = %1 wird von %2 und von %3 gefüllt"_s);
    OutputTestFolder folder;
    writeConflicts(folder);
    // The report alone is used, without the table checks, so the refused row of rpdodef.xml is not
    // among the findings and one conflict is left.
    const QList<Finding> findings
        = ConfigurationReport::build(ProjectFileSet::loadAll(folder.configuration())).findings();
    QCOMPARE(findings.size(), 1);
    FindingsDialog dialog(findings, german);

    QCOMPARE(dialog.windowTitle(), u"Konfigurationsbericht"_s);
    auto *table = dialog.findChild<QTableWidget *>(u"Findings"_s);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), u"Schwere"_s);
    QCOMPARE(table->horizontalHeaderItem(3)->text(), u"Finding"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"Btn_Copy"_s)->text(), u"Kopieren"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"Btn_Continue"_s)->text(), u"Trotzdem fortfahren"_s);
    QCOMPARE(dialog.findChild<QPushButton *>(u"Btn_Cancel"_s)->text(), u"Abbrechen"_s);
    // The sentence is nested: STR1649 takes the register from STR1640 and both claims from
    // STR1641, whose second part is the place from STR1615. So %2 becomes "Client-SDO (sdo.xml
    // Zeile 1)" and %3 "PDO-Zuordnung (sdopdo.xml Zeile 1)".
    QCOMPARE(dialog.text(),
             u"Fehler: sdopdo.xml Zeile 1: Register 100 (0x0064) wird von Client-SDO (sdo.xml Zeile 1) "
             "und von PDO-Zuordnung (sdopdo.xml Zeile 1) gefüllt\n"_s);
    // The command line keeps the built-in English.
    QCOMPARE(findings.constFirst().line(),
             u"error: sdopdo.xml row 1: register 100 (0x0064) is filled both by the client SDO (sdo.xml row 1) and "
             "by the receive PDO mapping (sdopdo.xml row 1): it holds whichever value arrives last"_s);
}

// Widgets and the clipboard need a QApplication, so the guiless main won't do here.
QTEST_MAIN(tst_FindingsDialog)
#include "tst_FindingsDialog.moc"
