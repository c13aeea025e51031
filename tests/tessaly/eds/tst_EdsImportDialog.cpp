/*
 * Drives the EDS import dialog through its widgets, opened over a table dialog, and checks table
 * rows, saved XML files, prompter messages and remembered settings. Both dialogs run modal loops,
 * so a test's steps are queued with inNextModal before the call that opens the dialog: the outer
 * steps run in the table dialog, the inner ones in the import dialog. importWith does this nesting
 * and presses OK only while the prompter has no message, so a test that provokes a message ends
 * with the table unsaved. Prompter, configuration and settings are shared within a test and reset
 * by init().
 */
#include "support/EnglishStrings.h"
#include "support/RecordingPrompter.h"
#include "tessaly/common/ProgramSettings.h"
#include "tessaly/eds/EdsImportDialog.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/tables/AccessTableDialog.h"
#include "tessaly/tables/AccessTableView.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace Tessaly;
using namespace Tessaly::Ui;

namespace {

// EDS_DATA has to be defined as a string literal by the build, since it is joined to the file name
// at compile time.
const QString SampleEds = QStringLiteral(EDS_DATA "/sample.eds");

// Gives an empty array when the file cannot be opened, so a table that was not saved shows up as a
// failed comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file the command line writes for the rows of an expectation of its tests.
QByteArray expectedFile(const char *expectation, const QByteArray &table, const QByteArray &root)
{
    // An expectation file holds the rows of several tables, each line prefixed with its table. For
    // "sdo.xml" the prefix "sdo.xml: " is 9 characters, which is the table's size of 7 plus 2.
    QByteArray rows;
    for (const QByteArray &line : readFile(QStringLiteral(IMPORT_DATA "/") + QLatin1String(expectation)).split('\n')) {
        // The prefix test also guards sliced(), which must not start beyond the end of the line.
        if (line.startsWith(QByteArray(table + ": ")))
            rows += line.sliced(table.size() + 2);
    }
    // The rows are joined without line breaks and the trailing version comment is included,
    // because the tests compare whole files byte by byte.
    return '<' + root + '>' + rows + "</" + root + "><!--SW_VERSION = 2.001-->";
}

// Runs steps in the modal loop of the next dialog, then closes it if still open.
void inNextModal(const std::function<void(QDialog &)> &steps)
{
    // The timer fires only once an event loop runs, so this has to be called before exec() or
    // before the click that opens the dialog. The lambda holds its own copy of steps, but whatever
    // steps captures by reference must live until the dialog closes.
    QTimer::singleShot(0, qApp, [steps] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Steps run only in an active window, because focus changes and shortcuts depend on it.
        if (QTest::qWaitForWindowActive(dialog))
            steps(*dialog);
        // A failed QVERIFY or QCOMPARE inside steps returns from steps only. Without this reject()
        // the dialog would stay open and the caller's exec() or click() would never return. Tests
        // that leave the import dialog open on purpose end here too.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Finds the first item with this index in column 0 and, if given, this sub-index in column 1. A
// parent is visited before its children, so for an object with sub-indices the default of -1
// yields the object itself. Gives null when nothing matches; the tests use the result unchecked,
// so the objects they name must stay in the sample file.
QTreeWidgetItem *item(QTreeWidget *tree, const QString &index, int subIndex = -1)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == index && (subIndex < 0 || (*it)->text(1) == QString::number(subIndex)))
            return *it;
    }
    return nullptr;
}

} // namespace

// Qt Test runs init() before each of the other slots on this one object, so the members last for
// the whole run and anything a test changes in them has to be reset there.
class tst_EdsImportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void objectsGiveTheCommandLinesFile();
    void pdosGiveTheCommandLinesFile();
    void rowsComeAfterTheLastFilledRow();
    void rowsBeyondTheLimitAreRefused();
    void importIsOneStepOfTheHistory();
    void filterAndUnreadableFile();
    void tabLoadsAndNotesAreShown();
    void tickAllAndPreview();
    void nodeChangeKeepsWhatWasUnticked();
    void choicesAreRemembered();

private:
    // Shows the table dialog, presses "Import from EDS…", runs steps in the import
    // dialog and then tableSteps back in the table; returns the table dialog's result.
    int importWith(AccessTableDialog &dialog, const std::function<void(QDialog &)> &steps,
                   const std::function<void()> &tableSteps = {});
    void openFile(QDialog &import, const QString &path, int node);

    // Held by pointer so that init() can replace it; replacing it deletes the previous test's
    // folder with its files.
    std::unique_ptr<QTemporaryDir> m_folder;
    ActiveConfiguration m_configuration;
    // Messages add up over all imports of one test, and importWith looks at the whole list.
    RecordingPrompter m_prompter;
    ProgramSettings m_settings;
};

// The folder has to exist before its path goes into the configuration, from which the tests take
// the paths of the table files.
void tst_EdsImportDialog::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_configuration.setProjectName(QStringLiteral("Sample"));
    m_configuration.setProjectFolder(m_folder->path());
    m_prompter.clear();
    // Closed dialogs leave their choices in the settings. A start register kept from another test
    // would break those that expect rows to begin at register 0, such as tickAllAndPreview.
    m_settings = ProgramSettings();
}

int tst_EdsImportDialog::importWith(AccessTableDialog &dialog, const std::function<void(QDialog &)> &steps,
                                    const std::function<void()> &tableSteps)
{
    // Comes before exec(), since the queued steps look for the import button as soon as the table
    // dialog is active.
    EdsImportDialog::attachTo(dialog, englishStrings(), m_prompter, m_configuration, m_settings);
    // Capturing by reference is fine here: exec() below does not return before these steps are
    // done.
    inNextModal([&](QDialog &table) {
        if (tableSteps)
            tableSteps();
        auto *button = table.findChild<QPushButton *>(QStringLiteral("Btn_ImportEds"));
        QVERIFY(button);
        QCOMPARE(button->text(), QString::fromUtf8("Import from EDS\u2026"));
        // Queued before the click, because click() returns only after the import dialog has
        // closed.
        inNextModal(steps);
        button->click();
        // With any message the OK button is left alone and inNextModal rejects the table, so the
        // files keep their former content and the result is Rejected.
        if (m_prompter.messages().isEmpty())
            table.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
    });
    return dialog.exec();
}

// Loads the file by typing its path and Return, then types the node number. The check at the end
// catches a number the spin box did not take as typed.
void tst_EdsImportDialog::openFile(QDialog &import, const QString &path, int node)
{
    auto *file = import.findChild<QLineEdit *>(QStringLiteral("E_File"));
    // The field may already hold the path remembered in the settings, and typed keys would be
    // added to it.
    file->clear();
    QTest::keyClicks(file, path);
    QTest::keyClick(file, Qt::Key_Return);
    auto *nodeId = import.findChild<QSpinBox *>(QStringLiteral("E_Node"));
    // Selecting the old number makes the typed digits replace it.
    nodeId->selectAll();
    QTest::keyClicks(nodeId, QString::number(node));
    QCOMPARE(nodeId->value(), node);
}

void tst_EdsImportDialog::objectsGiveTheCommandLinesFile()
{
    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    const int result = importWith(dialog, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        auto *start = import.findChild<QSpinBox *>(QStringLiteral("E_Start"));
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("100"));
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        // Objects that cannot be chosen say why and have no check box.
        QTreeWidgetItem *string = item(tree, QStringLiteral("0x2000"));
        // Column 6 is the note that gives the reason; a missing check state in column 0 is what
        // keeps the check box from being drawn.
        QCOMPARE(string->text(6), u"its data type VISIBLE_STRING is not of 1, 2 or 4 bytes");
        QVERIFY(!(string->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!string->data(0, Qt::CheckStateRole).isValid());
        // Sub-index -1 picks the object's own item. For 0x1018 the sub-items are ticked one by
        // one, so its sub-index 0 stays out of the file.
        for (const auto &[index, sub] :
             {std::pair {"0x2001", -1}, {"0x2002", -1}, {"0x2004", -1}, {"0x1018", 1}, {"0x1018", 2}, {"0x1018", 4}})
            item(tree, QString::fromLatin1(index), sub)->setCheckState(0, Qt::Checked);
        import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
        QVERIFY(!import.isVisible());
    });
    // Accepted means that importWith pressed OK, which it does only without messages; the table is
    // then on disk for the comparison below.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(readFile(m_configuration.sdoFile()), expectedFile("objects.txt", "sdo.xml", "sdo"));
}

void tst_EdsImportDialog::pdosGiveTheCommandLinesFile()
{
    AccessTableDialog dialog(receivePdoTable(), englishStrings(), m_prompter, m_configuration);
    const int result = importWith(dialog, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        // The device's transmit PDOs, chosen by default, with their COB-IDs for node 5.
        QCOMPARE(tree->topLevelItemCount(), 4);
        // The COB-ID follows the node typed in openFile: 0x180 + 5 = 0x185 for the first transmit
        // PDO.
        QCOMPARE(tree->topLevelItem(0)->text(3), u"0x185");
        QCOMPARE(tree->topLevelItem(0)->checkState(0), Qt::Checked);
        // The length of 6 bytes is the sum of the two mapped objects checked below: 2 bytes in
        // places 1 to 2 and 4 bytes in places 3 to 6.
        QCOMPARE(tree->topLevelItem(3)->text(4), u"6");
        // Each mapped object with its length and place in the PDO.
        QTreeWidgetItem *pdo = tree->topLevelItem(3);
        QStringList mapped;
        for (int child = 0; child < pdo->childCount(); ++child)
            mapped.append(pdo->child(child)->text(3) + u", " + pdo->child(child)->text(4));
        QCOMPARE(mapped, (QStringList {"16 bits, bytes 1 to 2", "32 bits, bytes 3 to 6"}));
        // The mapping as the command line's --map-registers makes it, ticked by default.
        QVERIFY(import.findChild<QCheckBox *>(QStringLiteral("CB_MapRegisters"))->isChecked());
        auto *start = import.findChild<QSpinBox *>(QStringLiteral("E_Start"));
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("200"));
        import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // One import fills two files: the PDOs themselves and the registers mapped to their bytes.
    QCOMPARE(readFile(m_configuration.rpdoDefFile()), expectedFile("pdos.txt", "rpdodef.xml", "rpdodef"));
    QCOMPARE(readFile(m_configuration.sdoPdoFile()), expectedFile("pdos.txt", "sdopdo.xml", "sdopdo"));

    // The same import again adds nothing and says so.
    AccessTableDialog again(receivePdoTable(), englishStrings(), m_prompter, m_configuration);
    // Nothing is ticked here, since the PDOs are chosen by default; all four are therefore offered
    // again.
    importWith(again, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
    });
    // The four notes arrive together in one message, so they are counted within its text.
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.texts().constFirst().count(u"is in the table already; skipped"), 4);
    QCOMPARE(readFile(m_configuration.rpdoDefFile()), expectedFile("pdos.txt", "rpdodef.xml", "rpdodef"));
}

void tst_EdsImportDialog::rowsComeAfterTheLastFilledRow()
{
    // Needs the start register to be 0, the value a fresh ProgramSettings gives, as the free
    // registers are searched from there.
    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(
        dialog,
        [&](QDialog &import) {
            openFile(import, SampleEds, 5);
            auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
            item(tree, QStringLiteral("0x2004"))->setCheckState(0, Qt::Checked);
            import.findChild<QComboBox *>(QStringLiteral("CB_WordOrder"))->setCurrentIndex(1);
            import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
        },
        [&] {
            // A row typed but not saved yet claims register 1.
            QAbstractItemModel *grid = dialog.grid()->model();
            // The first cell is the register and the last the mnemonic text. The grid counts rows
            // and columns from 0, while table.cell() takes column, then row, both from 1: "Typed"
            // goes to grid column 8 and is read back as cell(9, 1).
            const QStringList cells = {"1", "0", "1", "ReadOnly", "9", "0x2100", "0", "1", "Typed"};
            for (int column = 0; column < cells.size(); ++column)
                grid->setData(grid->index(0, column), cells.at(column));
        });
    const AccessTable &table = dialog.table();
    // One typed row and two for the 4-byte object.
    QCOMPARE(table.filledRowCount(), 3);
    QCOMPARE(table.cell(9, 1), u"Typed");
    // Two consecutive free registers: 0 is free, 1 is the typed row's.
    QCOMPARE(table.cell(1, 2), u"2");
    // The pairs 0 and 1 and 1 and 2 both touch the typed row's register, so the object gets 2 and
    // 3. Word order index 1 puts the low word in the lower register.
    QCOMPARE(table.cell(9, 2), u"INTEGER32 value (low word)");
    QCOMPARE(table.cell(1, 3), u"3");
    QCOMPARE(table.cell(9, 3), u"INTEGER32 value (high word)");
}

void tst_EdsImportDialog::rowsBeyondTheLimitAreRefused()
{
    // Leaves room for a single row. The file has to be complete before the dialog below is built,
    // as its rows count as already in the table.
    QByteArray sdo = "<sdo>";
    for (int row = 0; row < 1499; ++row)
        sdo += "<row conf=\"1\" IndexA=\"" + QByteArray::number(row) + "\" devIDB=\"5\" IndexB=\"0x2000\"/>";
    sdo += "</sdo>";
    QFile file(m_configuration.sdoFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sdo);
    // Closing writes out buffered bytes, so that the dialog reads all 1499 rows.
    file.close();

    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(dialog, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        item(tree, QStringLiteral("0x2001"))->setCheckState(0, Qt::Checked);
        item(tree, QStringLiteral("0x2004"))->setCheckState(0, Qt::Checked);
        import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
        // Refused with the count; the dialog stays open for another choice.
        QVERIFY(import.isVisible());
    });
    // The count is the excess, not the number asked for: 0x2001 gives one row and 0x2004 two, and
    // 1499 + 3 - 1500 = 2.
    QCOMPARE(m_prompter.texts(), QStringList {"2 rows do not fit: the table holds at most 1500 rows and has 1499"});
    QCOMPARE(dialog.table().filledRowCount(), 1499);
    // The message kept importWith from pressing OK, so the file still has the exact bytes written
    // above.
    QCOMPARE(readFile(m_configuration.sdoFile()), sdo);
}

// Nests the modal steps itself instead of using importWith, because it has to work in the table
// between the import and OK.
void tst_EdsImportDialog::importIsOneStepOfTheHistory()
{
    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    EdsImportDialog::attachTo(dialog, englishStrings(), m_prompter, m_configuration, m_settings);
    inNextModal([&](QDialog &table) {
        inNextModal([&](QDialog &import) {
            openFile(import, SampleEds, 5);
            auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
            item(tree, QStringLiteral("0x2004"))->setCheckState(0, Qt::Checked);
            import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
        });
        // Returns after the import dialog has closed, so the new rows can be counted on the next
        // line.
        table.findChild<QPushButton *>(QStringLiteral("Btn_ImportEds"))->click();
        QCOMPARE(dialog.table().filledRowCount(), 2);
        // Both halves of the 4-byte object go with one undo and come back with one redo.
        QTest::keySequence(dialog.grid(), QKeySequence::Undo);
        QCOMPARE(dialog.table().filledRowCount(), 0);
        QTest::keySequence(dialog.grid(), QKeySequence::Redo);
        QCOMPARE(dialog.table().filledRowCount(), 2);
        table.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(m_prompter.texts(), QStringList());
}

void tst_EdsImportDialog::filterAndUnreadableFile()
{
    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(dialog, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        QTest::keyClicks(import.findChild<QLineEdit *>(QStringLiteral("E_Filter")), QStringLiteral("serial"));
        QStringList shown;
        for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it; ++it)
            shown.append((*it)->text(0) + u' ' + (*it)->text(2));
        // The filter ignores case and looks at names. The identity object does not match "serial"
        // itself but stays visible as the parent of the sub-index that does.
        QCOMPARE(shown, (QStringList {"0x1018 Identity object", "0x1018 Serial number"}));

        auto *file = import.findChild<QLineEdit *>(QStringLiteral("E_File"));
        file->clear();
        // The folder is new for each test, so no such file exists in it.
        QTest::keyClicks(file, m_folder->filePath(QStringLiteral("none.eds")));
        QTest::keyClick(file, Qt::Key_Return);
    });
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(m_prompter.texts().constFirst().contains(u"none.eds"));
}

void tst_EdsImportDialog::tabLoadsAndNotesAreShown()
{
    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(dialog, [&](QDialog &import) {
        auto *file = import.findChild<QLineEdit *>(QStringLiteral("E_File"));
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        auto *notes = import.findChild<QPlainTextEdit *>(QStringLiteral("M_Notes"));
        // Tab is to load the file by leaving the field, which needs the field to have the focus
        // first; focus may arrive only after some events, hence the wait.
        file->setFocus();
        QTRY_VERIFY(file->hasFocus());
        QTest::keyClicks(file, SampleEds);
        QTest::keyClick(file, Qt::Key_Tab);
        QVERIFY(!file->hasFocus());
        QVERIFY(tree->topLevelItemCount() > 0);
        // The number is a line of sample.eds, so adding or removing lines above it changes this
        // text.
        QCOMPARE(notes->toPlainText(), u"Line 907: ARRAY 0x3003 has no sub-indices");
        QVERIFY(notes->isVisible());
        // In index order, ARRAYs and RECORDs among the VARs; the reason column has a header.
        QStringList indices;
        for (int top = 0; top < tree->topLevelItemCount(); ++top)
            indices.append(tree->topLevelItem(top)->text(0));
        QStringList sorted = indices;
        // Sorting as text equals index order only while the indices are written with the same
        // number of digits and the same letter case.
        sorted.sort();
        QCOMPARE(indices, sorted);
        QCOMPARE(tree->headerItem()->text(6), u"Note");

        // A file that cannot be read leaves nothing of the last one.
        file->setFocus();
        QTRY_VERIFY(file->hasFocus());
        file->selectAll();
        QTest::keyClicks(file, m_folder->filePath(QStringLiteral("none.eds")));
        QTest::keyClick(file, Qt::Key_Tab);
        // Both the objects and the notes of sample.eds have to go, or rows could be added from a
        // file the field no longer names.
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(!notes->isVisible());
    });
    // Exactly one message: leaving the field must not report the same failure twice.
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(m_prompter.texts().constFirst().contains(u"none.eds"));
}

void tst_EdsImportDialog::tickAllAndPreview()
{
    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(dialog, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        auto *preview = import.findChild<QLabel *>(QStringLiteral("L_Preview"));
        // Nothing is ticked by default for client SDOs, unlike the PDOs.
        QCOMPARE(preview->text(), u"Rows to add: 0; registers: none");
        // Sub-indices 0 to 2 and 4 of the identity object; 0 takes one register, the others two.
        item(tree, QStringLiteral("0x1018"))->setCheckState(0, Qt::Checked);
        for (int sub : {0, 1, 2, 4})
            QCOMPARE(item(tree, QStringLiteral("0x1018"), sub)->checkState(0), Qt::Checked);
        // One row per register: 1 + 2 + 2 + 2 = 7, from the default start 0 up to 6. QTRY_COMPARE
        // polls, so the preview may follow the tick with a delay.
        QTRY_COMPARE(preview->text(), u"Rows to add: 7; registers: 0 to 6");
        item(tree, QStringLiteral("0x1018"), 0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(item(tree, QStringLiteral("0x1018"))->checkState(0), Qt::PartiallyChecked);
        QTRY_COMPARE(preview->text(), u"Rows to add: 6; registers: 0 to 5");
        import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
    });
    QCOMPARE(m_prompter.texts(), QStringList());
    // These rows were saved with OK, which is what lets the next dialog find them in its table.
    QCOMPARE(dialog.table().filledRowCount(), 6);

    // The same objects again are skipped, each with a note.
    AccessTableDialog again(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(again, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        // The preview counts rows that would really be added, so a ticked object that the table
        // already has leaves it at 0.
        item(tree, QStringLiteral("0x1018"), 1)->setCheckState(0, Qt::Checked);
        QTRY_COMPARE(import.findChild<QLabel *>(QStringLiteral("L_Preview"))->text(),
                     u"Rows to add: 0; registers: none");
        import.findChild<QPushButton *>(QStringLiteral("Btn_AddRows"))->click();
    });
    QCOMPARE(m_prompter.texts(), QStringList {"0x1018sub1 (Vendor-ID) of node 5 is in the table already; skipped"});
}

void tst_EdsImportDialog::nodeChangeKeepsWhatWasUnticked()
{
    AccessTableDialog dialog(receivePdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(dialog, [&](QDialog &import) {
        openFile(import, SampleEds, 5);
        auto *tree = import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
        tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        auto *node = import.findChild<QSpinBox *>(QStringLiteral("E_Node"));
        node->setValue(6);
        // Second transmit PDO of node 6: 0x280 + 6 = 0x286. The tree has taken the new node by the
        // time setValue() returns.
        QCOMPARE(tree->topLevelItem(1)->text(3), u"0x286");
        QList<Qt::CheckState> states;
        for (int top = 0; top < tree->topLevelItemCount(); ++top)
            states.append(tree->topLevelItem(top)->checkState(0));
        // The COB-IDs change with the node, but the ticks stay with their PDOs: only the second
        // one is off.
        QCOMPARE(states, (QList<Qt::CheckState> {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Checked}));
    });
}

// The import dialog is never accepted here; inNextModal rejects it, and the choices must be kept
// all the same.
void tst_EdsImportDialog::choicesAreRemembered()
{
    AccessTableDialog dialog(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(dialog, [&](QDialog &import) {
        openFile(import, SampleEds, 7);
        auto *start = import.findChild<QSpinBox *>(QStringLiteral("E_Start"));
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("300"));
        import.findChild<QComboBox *>(QStringLiteral("CB_WordOrder"))->setCurrentIndex(1);
        import.resize(700, 500);
    });
    QCOMPARE(m_settings.edsFile, SampleEds);
    QCOMPARE(m_settings.edsNode, 7);
    QCOMPARE(m_settings.edsStartRegister, 300);
    // Word order index 1 is stored as this flag.
    QVERIFY(m_settings.edsLowWordFirst);
    QCOMPARE(QSize(m_settings.edsWindowWidth, m_settings.edsWindowHeight), QSize(700, 500));

    // A new table dialog shares only the settings with the first import, as no rows were added.
    AccessTableDialog again(clientSdoTable(), englishStrings(), m_prompter, m_configuration);
    importWith(again, [&](QDialog &import) {
        QCOMPARE(import.findChild<QLineEdit *>(QStringLiteral("E_File"))->text(), SampleEds);
        // The remembered file is loaded on opening, without any key pressed in the field.
        QVERIFY(import.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"))->topLevelItemCount() > 0);
        QCOMPARE(import.findChild<QSpinBox *>(QStringLiteral("E_Node"))->value(), 7);
        QCOMPARE(import.findChild<QSpinBox *>(QStringLiteral("E_Start"))->value(), 300);
        QCOMPARE(import.findChild<QComboBox *>(QStringLiteral("CB_WordOrder"))->currentIndex(), 1);
        QCOMPARE(import.size(), QSize(700, 500));
    });
    QCOMPARE(m_prompter.texts(), QStringList());
}

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_EdsImportDialog)
#include "tst_EdsImportDialog.moc"
