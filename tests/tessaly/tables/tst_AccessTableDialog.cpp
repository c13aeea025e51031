#include "RecordingPrompter.h"
#include "TableFixture.h"

#include "tessaly/common/FindBar.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/tables/AccessTableView.h"
#include "tessaly/tables/TFEMCYAccess.h"
#include "tessaly/tables/TFNodeGuard.h"
#include "tessaly/tables/TFPDOReceive.h"
#include "tessaly/tables/TFPDOTransmit.h"
#include "tessaly/tables/TFSDOClient.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace Tessaly;
using namespace Tessaly::Ui;

class tst_AccessTableDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and, where a test has data, before each of its rows.
    void init();
    // Called after each test or data row, a failed one included.
    void cleanup();

    void typedRowsAreSavedOnOk();
    void failingCheckKeepsTheWindowOpen();
    void deleteRowAsksAndInsertRowDoesNot();
    void cancelDropsTheEdits();
    void insertRowSlipKeepsTableAndMapping();
    void fullTableRefusesInsertRow_data();
    void fullTableRefusesInsertRow();
    void fullTableKeepsItsLastRowAndMapping();
    void rowWithoutFirstCellIsRefusedAtOk_data();
    void rowWithoutFirstCellIsRefusedAtOk();
    void deleteQuestionCountsTheMappings_data();
    void deleteQuestionCountsTheMappings();
    void leavingAsksOnlyWhenThereAreEdits_data();
    void leavingAsksOnlyWhenThereAreEdits();
    void mappingsStayWithTheirFrames();
    void mappingFileThatCannotFollowIsLeftAlone();
    void editLeftOpenIsKept();
    void transmitPdoColumnsFollowDeviceType();
    void pastedRangeFillsVisibleColumns();
    void pasteStopsAtTheLastRow();
    void copyAndDeleteWorkOnTheSelection();
    void malformedFileIsReportedAndNotShown_data();
    void malformedFileIsReportedAndNotShown();
    void tooManyRowsAreReported();
    void textsAndLayout();
    void keysUndoAndRedoEveryEdit_data();
    void keysUndoAndRedoEveryEdit();
    void undoAfterAnErrorRow();
    void undoAndRedoSelectTheCellsTheyChanged();
    void undoOfDeleteRowKeepsItsMappings();
    void historyEndsWithTheDialog();
    void findBarFindsNumbersAndGoesRound();

private:
    // Shows the dialog modally and runs steps once it is up; a dialog the steps leave
    // open is cancelled, so that a failed step cannot hang the test.
    int execWith(AccessTableDialog &dialog, const std::function<void()> &steps);

    // Usable between init and cleanup, while m_folder is set.
    QString path(const QString &name) const { return m_folder->filePath(name); }

    // Held by pointer so that each test gets a new folder; deleting the object removes the folder
    // with its files.
    std::unique_ptr<QTemporaryDir> m_folder;
    ActiveConfiguration m_configuration;
    // Takes the place of the message boxes: it keeps what was asked or shown and answers with what
    // answerNext was given before. A question without such an answer counts as refused, on which
    // escapeAsksOnlyWhenThereAreEdits relies.
    RecordingPrompter m_prompter;
};

namespace {

QPushButton *button(QDialog &dialog, const char *name)
{
    // Buttons are found by their object names, such as Btn_OK. The tests therefore depend on these
    // names and not on the texts, which change with the language.
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

AccessTableView *grid(QDialog &dialog)
{
    return dialog.findChild<AccessTableView *>(QStringLiteral("ASG"));
}

void goTo(AccessTableView *view, int row, int column)
{
    // Turns row and column into the model's count from 0: goTo(view, 2, 3) makes index (1, 2)
    // current.
    view->setCurrentIndex(view->model()->index(row - 1, column - 1));
}

// Types into the current cell as a user would: the first key opens the cell's editor,
// the rest go to the editor, Enter or Tab leaves it (no key leaves it open).
void type(AccessTableView *view, const QString &text, Qt::Key leave = Qt::Key_Tab)
{
    // The text must not be empty, and its first character has to be Latin-1, since it is sent as a
    // plain key.
    QTest::keyClick(view, text.at(0).toLatin1());
    // Looked up after the first key, because that key creates the editor. If no editor had the
    // focus, the rest of the text would go to the grid.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != view);
    QTest::keyClicks(editor, text.mid(1));
    if (leave != Qt::Key_unknown)
        QTest::keyClick(editor, leave);
    // Enter commits through a queued call.
    QCoreApplication::processEvents();
}

// Each cell is left with Tab, which moves on to the next one, so the start is set once and the
// values follow from column 1.
void typeRow(AccessTableView *view, int row, const QStringList &cells)
{
    goTo(view, row, 1);
    for (const QString &cell : cells)
        type(view, cell);
}

QString cellAt(AccessTableView *view, int row, int column)
{
    // EditRole gives the text that the cell holds, whatever the view paints for it, such as a
    // check box for Y.
    return view->model()->index(row - 1, column - 1).data(Qt::EditRole).toString();
}

} // namespace

void tst_AccessTableDialog::init()
{
    // The new folder has to exist before its path goes into the configuration below.
    m_folder = std::make_unique<QTemporaryDir>();
    m_configuration.setProjectName(QStringLiteral("Test"));
    m_configuration.setProjectFolder(m_folder->path());
    // Messages of the previous test would otherwise be counted in this one.
    m_prompter.clear();
}

void tst_AccessTableDialog::cleanup()
{
    m_folder.reset();
}

int tst_AccessTableDialog::execWith(AccessTableDialog &dialog, const std::function<void()> &steps)
{
    // A zero timer waits for an event loop, and the next one to run is that of exec() below, so
    // the steps start once the dialog is up. The steps are copied into the lambda, and with the
    // dialog as context the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        QVERIFY(QApplication::activeModalWidget() == &dialog);
        // Typed keys reach an editor only through the focus of an active window.
        if (QTest::qWaitForWindowActive(&dialog))
            steps();
        // A dialog left open ends as Rejected. Some tests finish this way after a refused OK, so
        // Rejected need not mean that a step pressed Cancel.
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

void tst_AccessTableDialog::typedRowsAreSavedOnOk()
{
    TFSDOClient dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        // The window opens ready for typing, with the focus in the grid and the first cell
        // current.
        QVERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex(), view->model()->index(0, 0));
        typeRow(view, 1, {"100", "1", "2"});
        // The pick list takes no typing of its own text, only a choice of its items.
        QTest::keyClick(view, Qt::Key_F2);
        // F2 has opened the editor of column 4, where typing three cells has led. The cast gives
        // null if that editor is not a list, and the check below then stops the steps.
        auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        list->setCurrentIndex(list->findText(QStringLiteral("ReadWrite")));
        // Tab takes the choice into the cell and moves to column 5, where the next five values
        // start.
        QTest::keyClick(list, Qt::Key_Tab);
        for (const char *cell : {"5", "0x2000", "1", "2", "Speed"})
            type(view, QString::fromLatin1(cell));
        // Enter moves down, so the next row starts below.
        goTo(view, 2, 1);
        // Enter goes one row down in the same column, here to index row 2, which is the third row.
        // So goTo has to lead back to row 2 for its second cell.
        type(view, QStringLiteral("$65"), Qt::Key_Return);
        QCOMPARE(view->currentIndex().row(), 2);
        goTo(view, 2, 2);
        type(view, QStringLiteral("0"));
        type(view, QStringLiteral("0"));
        QTest::keyClick(view, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter commits through a queued call in the list too, so the cell can be read after the
        // events have run.
        QCoreApplication::processEvents();
        QCOMPARE(cellAt(view, 2, 4), QStringLiteral("ReadOnly"));
        goTo(view, 2, 5);
        for (const char *cell : {"127", "4096", "0", "4", "  two  spaces "})
            type(view, QString::fromLatin1(cell));
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    // A table that passes the check is saved without a message.
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(result, int(QDialog::Accepted));
    // Three access cells are written as one number: 1, 2 and ReadWrite give 50, while 0, 0 and
    // ReadOnly give 0. SubindexA has no column of its own and is written as 0. Numbers keep the
    // spelling typed, $65 or 4096, and the spaces in a mnemonic stay.
    QCOMPARE(readFile(path("sdo.xml")),
             QByteArray("<sdo><row conf=\"50\" IndexA=\"100\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x2000\" "
                        "SubindexB=\"1\" nbyteB=\"2\" mnemonico=\"Speed\"/>"
                        "<row conf=\"0\" IndexA=\"$65\" SubindexA=\"0\" devIDB=\"127\" IndexB=\"4096\" SubindexB=\"0\" "
                        "nbyteB=\"4\" mnemonico=\"  two  spaces \"/></sdo><!--SW_VERSION = 2.001-->"));
}

void tst_AccessTableDialog::failingCheckKeepsTheWindowOpen()
{
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        // Opens in the middle of the screen, frame included.
        QCOMPARE(dialog.frameGeometry().center(), dialog.screen()->availableGeometry().center());
        AccessTableView *view = grid(dialog);
        typeRow(view, 1, {"5", "100", "3"});
        // Guard time 0 is just below the range of 1 to 65535. It stands in the second row, so the
        // message has to name that row and not the first.
        typeRow(view, 2, {"6", "0", "3"});
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // One message, and no file further down: the check runs before anything is written.
        QCOMPARE(m_prompter.messages().size(), 1);
        QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
        QCOMPARE(m_prompter.texts(), QStringList {"Error row 2!! Guard Time must be between 1 and 65535 ms"});
        QVERIFY(!QFile::exists(path("NodeGuard.xml")));
        // The keyboard is back in the grid, on the failing cell.
        QVERIFY(view->hasFocus());
        // Index (1, 1) is row 2, column 2, the guard time that failed.
        QCOMPARE(view->currentIndex(), view->model()->index(1, 1));
        QVERIFY(view->selectionModel()->isSelected(view->model()->index(1, 1)));
        // The cells stay as typed; the fix is saved.
        QCOMPARE(cellAt(view, 2, 2), QStringLiteral("0"));
        goTo(view, 2, 2);
        // Typing replaces the old text of the cell: the file gets 200 and not 0200.
        type(view, QStringLiteral("200"));
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The mnemonics were not typed. They are written as empty attributes and not left out.
    QCOMPARE(readFile(path("NodeGuard.xml")),
             QByteArray("<Node_Guarding><row NodeID=\"5\" GuardTime=\"100\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>"
                        "<row NodeID=\"6\" GuardTime=\"200\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>"
                        "</Node_Guarding><!--SW_VERSION = 2.001-->"));
}

void tst_AccessTableDialog::deleteRowAsksAndInsertRowDoesNot()
{
    QVERIFY(writeFile(path("emcydef.xml"),
                      "<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" Error_Register=\"0\" Mnemonic=\"a\"/>"
                      "<row ID_EMCY=\"2\" EMCY_Error_Code=\"0\" Error_Register=\"0\" Mnemonic=\"b\"/>"
                      "<row ID_EMCY=\"3\" EMCY_Error_Code=\"0\" Error_Register=\"0\" Mnemonic=\"c\"/></EMCY>"));
    TFEMCYAccess dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        goTo(view, 2, 3);
        // The answer must be set before the click, as the question comes up and is answered during
        // it.
        m_prompter.answerNext(false);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
        QCOMPARE(m_prompter.texts(), QStringList {"Are you sure to delete the Row number 2"});
        QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Confirmation);
        QCOMPARE(cellAt(view, 2, 4), QStringLiteral("b"));
        QVERIFY(view->hasFocus());
        // After a refusal the row, the focus and the current cell are as before.
        QCOMPARE(view->currentIndex(), view->model()->index(1, 2));

        m_prompter.answerNext(true);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
        // The third entry moved up to row 2 and left its old place empty.
        QCOMPARE(cellAt(view, 2, 4), QStringLiteral("c"));
        QCOMPARE(cellAt(view, 3, 1), QString());
        // On the row that took the deleted one's place.
        QVERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex(), view->model()->index(1, 2));

        m_prompter.clear();
        goTo(view, 1, 1);
        QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
        QCOMPARE(m_prompter.texts(), QStringList());
        QCOMPARE(cellAt(view, 1, 1), QString());
        QCOMPARE(cellAt(view, 2, 4), QStringLiteral("a"));
        // Row numbers belong to the positions in the grid and do not move with the rows.
        QCOMPARE(view->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        // Typing goes straight into the inserted row.
        QVERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex(), view->model()->index(0, 0));
        // Three cells are enough for OK to accept the inserted row; the mnemonic may stay empty.
        for (const char *cell : {"9", "0", "0"})
            type(view, QString::fromLatin1(cell));
        // Rows 1 to 3 now hold the entries 9, 1 and 3. Inserting at row 3 moves entry 3 to row 4,
        // so one filled row follows the blank one.
        goTo(view, 3, 1);
        QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
        // The empty row 3 would end the table and lose row 4: OK refuses and goes to it.
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_prompter.messages().size(), 1);
        QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
        QCOMPARE(m_prompter.texts(),
                 QStringList {"Row 3 is empty, but 1 filled row follows it: a table ends at its "
                              "first empty row. Fill row 3 in or delete it."});
        QCOMPARE(view->currentIndex(), view->model()->index(2, 0));
        // Deleting a blank row asks as well, so an answer is needed. The delete closes the gap,
        // and the OK after it goes through.
        m_prompter.answerNext(true);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    // Entry 9 was inserted, 1 was kept, 2 was deleted and 3 moved up behind 1.
    QCOMPARE(readFile(path("emcydef.xml")),
             QByteArray("<EMCY><row ID_EMCY=\"9\" EMCY_Error_Code=\"0\" Error_Register=\"0\" Mnemonic=\"\"/>"
                        "<row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" Error_Register=\"0\" Mnemonic=\"a\"/>"
                        "<row ID_EMCY=\"3\" EMCY_Error_Code=\"0\" Error_Register=\"0\" Mnemonic=\"c\"/>"
                        "</EMCY><!--SW_VERSION = 2.001-->"));
}

void tst_AccessTableDialog::mappingsStayWithTheirFrames()
{
    const QByteArray pdos = "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"0x182\" dimension=\"8\"/>"
                            "<row cobid=\"0x183\" dimension=\"8\"/></rpdodef>";
    // nrpdo is the position of a PDO in the other file, counted from 1, so each register here
    // belongs to one frame. When rows move, these numbers have to change with them.
    const QByteArray mapping = "<sdopdo><row index=\"10\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
                               "<row index=\"20\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/>"
                               "<row index=\"30\" subindex=\"0\" nrpdo=\"3\" poscomp=\"2\"/></sdopdo>";
    QVERIFY(writeFile(path("rpdodef.xml"), pdos));
    QVERIFY(writeFile(path("sdopdo.xml"), mapping));
    TFPDOReceive dialog(englishStrings(), m_prompter, m_configuration);

    // Cancel changes neither file.
    execWith(dialog, [&] {
        goTo(grid(dialog), 1, 1);
        m_prompter.answerNext(true);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
        // The delete was confirmed but belongs to the dialog until OK is pressed. A mapping file
        // changed at once with the row would now be out of step with the table.
        QTest::mouseClick(button(dialog, "Btn_Cancel"), Qt::LeftButton);
    });
    QCOMPARE(readFile(path("rpdodef.xml")), pdos);
    QCOMPARE(readFile(path("sdopdo.xml")), mapping);

    // The first PDO goes with its register; the others keep theirs under new numbers.
    const int result = execWith(dialog, [&] {
        // The same dialog runs again and has 0x181 back in its first row, since each exec reads
        // the files anew.
        goTo(grid(dialog), 1, 1);
        m_prompter.answerNext(true);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(readFile(path("rpdodef.xml")).startsWith("<rpdodef><row cobid=\"0x182\""));
    // Register 10 went with PDO 1. Register 20 changed from nrpdo 2 to 1 and register 30 from 3 to
    // 2, while poscomp is copied as it was.
    QCOMPARE(readFile(path("sdopdo.xml")),
             QByteArray("<sdopdo><row index=\"20\" subindex=\"0\" nrpdo=\"1\" poscomp=\"1\"/>"
                        "<row index=\"30\" subindex=\"0\" nrpdo=\"2\" poscomp=\"2\"/></sdopdo>"
                        "<!--SW_VERSION = 2.001-->"));

    // A row inserted above them moves them down.
    execWith(dialog, [&] {
        goTo(grid(dialog), 1, 1);
        QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
        // Without these two cells the blank first row would make OK refuse the table.
        typeRow(grid(dialog), 1, {"0x190", "8"});
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    // The numbers go back up: 1 becomes 2 and 2 becomes 3. The new first PDO gets no mapping.
    QCOMPARE(readFile(path("sdopdo.xml")),
             QByteArray("<sdopdo><row index=\"20\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/>"
                        "<row index=\"30\" subindex=\"0\" nrpdo=\"3\" poscomp=\"2\"/></sdopdo>"
                        "<!--SW_VERSION = 2.001-->"));
    QCOMPARE(m_prompter.messages().size(), 2); // the two delete questions
}

void tst_AccessTableDialog::mappingFileThatCannotFollowIsLeftAlone()
{
    // With two entries, deleting the first moves the second, so a mapping file would have to be
    // renumbered.
    const QByteArray entries = "<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" Error_Register=\"0\"/>"
                               "<row ID_EMCY=\"2\" EMCY_Error_Code=\"0\" Error_Register=\"0\"/></EMCY>";
    QVERIFY(writeFile(path("emcydef.xml"), entries));
    TFEMCYAccess dialog(englishStrings(), m_prompter, m_configuration);
    // Deletes row 1 and saves. It runs twice, and emcydef.xml is written again in between because
    // the first run leaves one entry in it.
    const auto deleteFirstRow = [&] {
        goTo(grid(dialog), 1, 1);
        m_prompter.answerNext(true);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    };

    // An absent mapping file is not created.
    execWith(dialog, deleteFirstRow);
    QVERIFY(!QFile::exists(path("emcyword.xml")));

    // One that is not well-formed stays as it is, and the user is told.
    QVERIFY(writeFile(path("emcydef.xml"), entries));
    // EMCY_ROW is left open, so the file cannot be parsed.
    const QByteArray broken = "<EMCY_Word><EMCY_ROW></EMCY_Word>";
    QVERIFY(writeFile(path("emcyword.xml"), broken));
    m_prompter.clear();
    // The table is saved and the dialog accepted all the same; a mapping file that cannot be read
    // does not hold up the save.
    QCOMPARE(execWith(dialog, deleteFirstRow), int(QDialog::Accepted));
    QVERIFY(readFile(path("emcydef.xml")).startsWith("<EMCY><row ID_EMCY=\"2\""));
    QCOMPARE(readFile(path("emcyword.xml")), broken);
    QCOMPARE(m_prompter.messages().size(), 2);
    // Message 0 is the question before the delete, message 1 the warning that comes with the save.
    const RecordingPrompter::Message warning = m_prompter.messages().at(1);
    QCOMPARE(warning.kind, RecordingPrompter::Kind::Warning);
    QVERIFY2(
        warning.text.contains(QDir::toNativeSeparators(path("emcyword.xml")) + QStringLiteral(" was left unchanged")),
        qPrintable(warning.text));
}

void tst_AccessTableDialog::cancelDropsTheEdits()
{
    const QByteArray file = "<Node_Guarding><row NodeID=\"5\" GuardTime=\"100\" LifeTimeFactor=\"3\" "
                            "Mnemonic=\"Drive\"/></Node_Guarding><!--SW_VERSION = 2.001-->";
    QVERIFY(writeFile(path("NodeGuard.xml"), file));
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    int result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        typeRow(view, 1, {"7"});
        typeRow(view, 2, {"8", "1", "1"});
        // Cancel drops the edits without a question, unlike Escape.
        QTest::mouseClick(button(dialog, "Btn_Cancel"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(readFile(path("NodeGuard.xml")), file);
    QCOMPARE(m_prompter.texts(), QStringList());

    // The second run of the same dialog must show the file and not the dropped edits: row 1 has
    // its 5 back and row 2 is empty.
    result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        QCOMPARE(cellAt(view, 1, 1), QStringLiteral("5"));
        QCOMPARE(cellAt(view, 2, 1), QString());
        // Closing the window when nothing was edited counts as Rejected too.
        dialog.close();
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

void tst_AccessTableDialog::insertRowSlipKeepsTableAndMapping()
{
    const QByteArray pdos = "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"0x182\" dimension=\"8\"/>"
                            "<row cobid=\"0x183\" dimension=\"8\"/></rpdodef>";
    const QByteArray mapping = "<sdopdo><row index=\"10\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
                               "<row index=\"20\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/>"
                               "<row index=\"30\" subindex=\"0\" nrpdo=\"3\" poscomp=\"2\"/></sdopdo>";
    QVERIFY(writeFile(path("rpdodef.xml"), pdos));
    QVERIFY(writeFile(path("sdopdo.xml"), mapping));
    TFPDOReceive dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        // Column 2 is current before the insert. After the refusal the cursor must be in column 1
        // of the blank row.
        goTo(view, 1, 2);
        QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
        // The inserted row was not filled. A save would stop at it and write none of the three
        // PDOs, so OK has to refuse.
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_prompter.texts(),
                 QStringList {"Row 1 is empty, but 3 filled rows follow it: a table ends at its "
                              "first empty row. Fill row 1 in or delete it."});
        QCOMPARE(view->currentIndex(), view->model()->index(0, 0));
    });
    // After the refusal execWith has cancelled the window. Neither file may have been written by
    // then.
    QCOMPARE(readFile(path("rpdodef.xml")), pdos);
    QCOMPARE(readFile(path("sdopdo.xml")), mapping);
}

namespace {

using DialogMaker = std::function<std::unique_ptr<AccessTableDialog>(const StringTable &strings, Prompter &prompter,
                                                                     const ActiveConfiguration &configuration)>;

template<typename Dialog> DialogMaker maker()
{
    return [](const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration) {
        return std::make_unique<Dialog>(strings, prompter, configuration);
    };
}

// A table file of count rows, each from the row text with %1 as its number.
QByteArray tableFile(const QByteArray &root, int count, const QString &row)
{
    QByteArray xml = "<" + root + ">";
    for (int number = 1; number <= count; ++number)
        xml += row.arg(number).toUtf8();
    return xml + "</" + root + "><!--SW_VERSION = 2.001-->";
}

} // namespace

Q_DECLARE_METATYPE(DialogMaker)

void tst_AccessTableDialog::fullTableRefusesInsertRow_data()
{
    QTest::addColumn<DialogMaker>("makeDialog");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("limit");
    QTest::newRow("client SDO") << maker<TFSDOClient>() << "sdo.xml"
                                << tableFile("sdo", 1500, "<row conf=\"0\" IndexA=\"%1\"/>") << 1500;
    QTest::newRow("receive PDO") << maker<TFPDOReceive>() << "rpdodef.xml"
                                 << tableFile("rpdodef", 64, "<row cobid=\"%1\"/>") << 64;
    QTest::newRow("transmit PDO") << maker<TFPDOTransmit>() << "Transmit_Pdo.xml"
                                  << tableFile("Trasmit_PDO", 32, "<row COB-ID=\"%1\"/>") << 32;
    // Only the last row's mnemonic is left: it would go too.
    QTest::newRow("emergency")
        << maker<TFEMCYAccess>() << "emcydef.xml"
        << tableFile("EMCY", 99, "<row ID_EMCY=\"%1\"/>").replace("</EMCY>", "<row Mnemonic=\"last\"/></EMCY>") << 100;
    QTest::newRow("node guarding") << maker<TFNodeGuard>() << "NodeGuard.xml"
                                   << tableFile("Node_Guarding", 32, "<row NodeID=\"%1\"/>") << 32;
}

void tst_AccessTableDialog::fullTableRefusesInsertRow()
{
    QFETCH(DialogMaker, makeDialog);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, limit);
    QVERIFY(writeFile(path(file), content));
    const std::unique_ptr<AccessTableDialog> dialog = makeDialog(englishStrings(), m_prompter, m_configuration);
    execWith(*dialog, [&] {
        const TextGrid before = dialog->table().grid();
        AccessTableView *view = grid(*dialog);
        goTo(view, 1, 2);
        QTest::mouseClick(button(*dialog, "Btn_InsRow"), Qt::LeftButton);
        QCOMPARE(m_prompter.texts(),
                 QStringList {QStringLiteral("The table is full: it holds at most %1 rows and its "
                                             "last row is filled. Delete a row to make room "
                                             "before inserting one.")
                                  .arg(limit)});
        QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
        QVERIFY(dialog->table().grid() == before);
        QCOMPARE(dialog->findChild<QUndoStack *>()->count(), 0);
        // Back in the grid where it was.
        QVERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex(), view->model()->index(0, 1));
        // Nothing was edited: Escape closes without a question.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(readFile(path(file)), content);
}

void tst_AccessTableDialog::fullTableKeepsItsLastRowAndMapping()
{
    // 32 transmit PDOs, 0x300 to 0x31F, registers 400 on the first and 410 on the last.
    QVERIFY(writeFile(path("ParGen.xml"), "<Par_Gen><Select_Device_Type>1</Select_Device_Type></Par_Gen>"));
    QString pdos;
    for (int number = 1; number <= 32; ++number)
        pdos += QStringLiteral("<row COB-ID=\"0x%1\" Dimension=\"8\" SMA=\"\" OnChange=\"Y\" OnTimer=\"N\" "
                               "Timer=\"\" Mnemonic=\"TP %2\"/>")
                    .arg(0x2FF + number, 0, 16)
                    .arg(number);
    const QByteArray table = "<Trasmit_PDO>" + pdos.toUtf8() + "</Trasmit_PDO><!--SW_VERSION = 2.001-->";
    const QByteArray mapping = "<Transmit_PDO_Define><row Index=\"400\" NrPdo=\"1\" PosComp=\"18\" "
                               "Send_on_Write=\"0\"/><row Index=\"410\" NrPdo=\"32\" PosComp=\"18\" "
                               "Send_on_Write=\"1\"/></Transmit_PDO_Define><!--SW_VERSION = 2.001-->";
    QVERIFY(writeFile(path("Transmit_Pdo.xml"), table));
    QVERIFY(writeFile(path("Transmit_PDO_Define.xml"), mapping));
    TFPDOTransmit dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        goTo(view, 1, 1);
        QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
        QCOMPARE(m_prompter.messages().size(), 1);
        QCOMPARE(cellAt(view, 32, 7), QStringLiteral("TP 32"));
        // What the user typed next goes into row 1, which OK saves with the rest.
        typeRow(view, 1, {"0x2FF", "4"});
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(m_prompter.messages().size(), 1);
    const QByteArray saved = readFile(path("Transmit_Pdo.xml"));
    QVERIFY(saved.startsWith("<Trasmit_PDO><row COB-ID=\"0x2FF\" Dimension=\"4\" SMA=\"\" OnChange=\"Y\""));
    QVERIFY(saved.contains("<row COB-ID=\"0x31f\" Dimension=\"8\" SMA=\"\" OnChange=\"Y\" OnTimer=\"N\" "
                           "Timer=\"\" Mnemonic=\"TP 32\"/></Trasmit_PDO>"));
    QCOMPARE(readFile(path("Transmit_PDO_Define.xml")), mapping);
}

void tst_AccessTableDialog::rowWithoutFirstCellIsRefusedAtOk_data()
{
    QTest::addColumn<DialogMaker>("makeDialog");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    QTest::newRow("client SDO, last Address deleted")
        << maker<TFSDOClient>() << "sdo.xml"
        << QByteArray("<sdo><row conf=\"50\" IndexA=\"100\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x2000\" "
                      "SubindexB=\"1\" nbyteB=\"2\" mnemonico=\"Speed\"/><row conf=\"48\" IndexA=\"101\" "
                      "SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x2001\" SubindexB=\"0\" nbyteB=\"4\" "
                      "mnemonico=\"Load\"/></sdo><!--SW_VERSION = 2.001-->")
        << 1
        << "Row 2 has an empty \"Address\", but its \"Hi Byte\" holds text: a table ends at its first row with an "
           "empty \"Address\". Fill in \"Address\" or delete row 2.";
    QTest::newRow("receive PDO, last COB-ID cleared")
        << maker<TFPDOReceive>() << "rpdodef.xml"
        << QByteArray("<rpdodef><row cobid=\"0x181\" id_dev_orig=\"1\" dimension=\"8\" posind=\"0\" "
                      "n_tpdo=\"0\" TimeOut=\"\" Mnemonic=\"a\"/><row cobid=\"0x182\" id_dev_orig=\"1\" "
                      "dimension=\"2\" posind=\"0\" n_tpdo=\"0\" TimeOut=\"\" Mnemonic=\"\"/></rpdodef>"
                      "<!--SW_VERSION = 2.001-->")
        << 1
        << "Row 2 has an empty \"Cob-ID\", but its \"Dimension\" holds text: a table ends at its first row with an "
           "empty \"Cob-ID\". Fill in \"Cob-ID\" or delete row 2.";
}

void tst_AccessTableDialog::rowWithoutFirstCellIsRefusedAtOk()
{
    QFETCH(DialogMaker, makeDialog);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, column);
    QFETCH(QString, message);
    QVERIFY(writeFile(path(file), content));
    // The second row's register mapping goes if the row does.
    const QByteArray mapping = "<sdopdo><row index=\"7\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/></sdopdo>"
                               "<!--SW_VERSION = 2.001-->";
    QVERIFY(writeFile(path("sdopdo.xml"), mapping));
    const std::unique_ptr<AccessTableDialog> dialog = makeDialog(englishStrings(), m_prompter, m_configuration);
    execWith(*dialog, [&] {
        AccessTableView *view = grid(*dialog);
        // A click on the cell, Delete.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, column - 1)).center());
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(cellAt(view, 2, column), QString());
        QTest::mouseClick(button(*dialog, "Btn_OK"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_prompter.texts(), QStringList {message});
        QCOMPARE(view->currentIndex(), view->model()->index(1, 0));
    });
    QCOMPARE(readFile(path(file)), content);
    QCOMPARE(readFile(path("sdopdo.xml")), mapping);
}

void tst_AccessTableDialog::deleteQuestionCountsTheMappings_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("question");
    // The question counts the registers of the PDO and is worded differently for none, for one and
    // for more than one.
    QTest::newRow("two registers") << 1
                                   << "Are you sure to delete the Row number 1 (its 2 register mappings go with it)";
    QTest::newRow("one register") << 2 << "Are you sure to delete the Row number 2 (its register mapping goes with it)";
    QTest::newRow("none") << 3 << "Are you sure to delete the Row number 3";
    // The new row 4 has no register; the one with NrPdo 4 belongs to the PDO that has moved to row
    // 5.
    QTest::newRow("row inserted since") << 4 << "Are you sure to delete the Row number 4";
}

void tst_AccessTableDialog::deleteQuestionCountsTheMappings()
{
    QFETCH(int, row);
    QFETCH(QString, question);
    QVERIFY(writeFile(path("Transmit_Pdo.xml"),
                      "<Trasmit_PDO><row COB-ID=\"0x201\" Dimension=\"8\"/><row COB-ID=\"0x202\" Dimension=\"8\"/>"
                      "<row COB-ID=\"0x203\" Dimension=\"8\"/><row COB-ID=\"0x204\" Dimension=\"8\"/>"
                      "</Trasmit_PDO>"));
    // Two registers on the first PDO, one on the second; the fourth PDO's register
    // stays with it when a row is inserted above it.
    QVERIFY(writeFile(path("Transmit_PDO_Define.xml"),
                      "<Transmit_PDO_Define><row Index=\"10\" NrPdo=\"1\" PosComp=\"18\"/>"
                      "<row Index=\"11\" NrPdo=\"1\" PosComp=\"52\"/><row Index=\"20\" NrPdo=\"2\" PosComp=\"1\"/>"
                      "<row Index=\"40\" NrPdo=\"4\" PosComp=\"1\"/></Transmit_PDO_Define>"));
    TFPDOTransmit dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        // The other cases use the rows as loaded. Counting by the present row number instead of
        // the row's origin would find NrPdo 4 here and claim a mapping for the blank row.
        if (row == 4) {
            goTo(view, 4, 1);
            QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
        }
        goTo(view, row, 1);
        // Refused, as the wording alone is tested. The insert asks nothing, so a single text is
        // expected in each case.
        m_prompter.answerNext(false);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
    });
    QCOMPARE(m_prompter.texts(), QStringList {question});
}

void tst_AccessTableDialog::leavingAsksOnlyWhenThereAreEdits_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Escape") << false;
    QTest::newRow("close box") << true;
}

// Escape and the window's close box ask the same question.
void tst_AccessTableDialog::leavingAsksOnlyWhenThereAreEdits()
{
    QFETCH(bool, closeBox);
    const auto leave = [closeBox](AccessTableDialog &dialog, QWidget *focus) {
        if (closeBox)
            dialog.close();
        else
            QTest::keyClick(focus, Qt::Key_Escape);
    };
    const QByteArray file = "<Node_Guarding><row NodeID=\"5\" GuardTime=\"100\" LifeTimeFactor=\"3\" "
                            "Mnemonic=\"Drive\"/></Node_Guarding><!--SW_VERSION = 2.001-->";
    QVERIFY(writeFile(path("NodeGuard.xml"), file));
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    // Without edits the window closes at once.
    int result = execWith(dialog, [&] {
        leave(dialog, grid(dialog));
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(m_prompter.texts(), QStringList());

    result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        typeRow(view, 2, {"8"});
        leave(dialog, view);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_prompter.messages().size(), 1);
        const RecordingPrompter::Message asked = m_prompter.messages().constFirst();
        QCOMPARE(asked.kind, RecordingPrompter::Kind::Confirmation);
        QCOMPARE(asked.text, QStringLiteral("This window has changes that are not saved. Discard them?"));
        QCOMPARE(asked.choices, QStringList({"&Discard", "Keep editing"}));
        QCOMPARE(cellAt(view, 2, 1), QStringLiteral("8"));
        m_prompter.answerNext(true);
        leave(dialog, view);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(readFile(path("NodeGuard.xml")), file);

    // Text typed into a cell still open is an edit the close box asks about; Escape
    // ends the typing first.
    m_prompter.clear();
    result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        goTo(view, 1, 4);
        type(view, QStringLiteral("Pump"), Qt::Key_unknown);
        if (closeBox) {
            dialog.close();
            QCOMPARE(m_prompter.messages().size(), 1);
            QCOMPARE(cellAt(view, 1, 4), QStringLiteral("Pump"));
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(cellAt(view, 1, 4), QStringLiteral("Drive"));
            leave(dialog, view);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(m_prompter.messages().size(), 0);
        }
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

void tst_AccessTableDialog::editLeftOpenIsKept()
{
    TFEMCYAccess dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        typeRow(view, 1, {"5", "0x10", "1"});
        goTo(view, 2, 1);
        // The editor stays open, so the 6 is not in the cell yet.
        type(view, QStringLiteral("6"), Qt::Key_unknown);
        // Insert Row (pressed without taking the focus) finishes the edit before moving rows.
        button(dialog, "Btn_InsRow")->click();
        // The 6 is in row 3, so it was taken into row 2 first and then moved down. In the other
        // order it would have landed in the blank row.
        QCOMPARE(cellAt(view, 3, 1), QStringLiteral("6"));
        QCOMPARE(cellAt(view, 2, 1), QString());
        // So does OK, here refused for the inserted row, which is then deleted.
        goTo(view, 1, 4);
        type(view, QStringLiteral("open"), Qt::Key_unknown);
        // click() does not take the focus from the editor, so the dialog itself has to commit the
        // open text.
        button(dialog, "Btn_OK")->click();
        // OK refuses because the 6 in row 3 follows a blank row 2, but by then the open text is in
        // its cell.
        QCOMPARE(cellAt(view, 1, 4), QStringLiteral("open"));
        // The first delete removes the blank row and brings the 6 up to row 2; the second removes
        // the 6. Row 1 alone is left to be saved.
        goTo(view, 2, 1);
        m_prompter.answerNext(true);
        button(dialog, "Btn_DelRow")->click();
        goTo(view, 2, 1);
        m_prompter.answerNext(true);
        button(dialog, "Btn_DelRow")->click();
        button(dialog, "Btn_OK")->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(readFile(path("emcydef.xml")),
             QByteArray("<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0x10\" Error_Register=\"1\" Mnemonic=\"open\"/>"
                        "</EMCY><!--SW_VERSION = 2.001-->"));
}

void tst_AccessTableDialog::transmitPdoColumnsFollowDeviceType()
{
    // Both rows have the same SMA, 200. This passes while the column is hidden and is refused once
    // it is shown.
    QVERIFY(writeFile(path("Transmit_Pdo.xml"),
                      "<Trasmit_PDO><row COB-ID=\"0x205\" Dimension=\"2\" SMA=\"200\" Mnemonic=\"first\"/>"
                      "<row COB-ID=\"0x206\" Dimension=\"4\" SMA=\"200\" Mnemonic=\"second\"/></Trasmit_PDO>"));
    QVERIFY(writeFile(path("ParGen.xml"), "<Par_Gen><Select_Device_Type>1</Select_Device_Type></Par_Gen>"));
    TFPDOTransmit dialog(englishStrings(), m_prompter, m_configuration);
    int result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        // View column 2 is Address Start, the SMA attribute; columns 3 to 5 are OnChange, OnTimer
        // and Timer.
        QVERIFY(view->isColumnHidden(2));
        QVERIFY(!view->isColumnHidden(3) && !view->isColumnHidden(4) && !view->isColumnHidden(5));
        // The mnemonic is narrower while the three timing columns are shown: 250 here, against 385
        // when Address Start stands in their place.
        QCOMPARE(view->columnWidth(6), 250);

        // A click on the box ticks it, the space bar toggles the current one.
        goTo(view, 1, 4);
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // view itself.
        const QRect cell = view->visualRect(view->model()->index(0, 3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(cellAt(view, 1, 4), QStringLiteral("Y"));
        goTo(view, 1, 5);
        // The first space turns the empty cell into Y and the second into N; it does not become
        // empty again.
        QTest::keyClick(view, Qt::Key_Space);
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(cellAt(view, 1, 5), QStringLiteral("N"));
        // Row 2 now has OnTimer Y but no timer, while row 1 has N. So row 2 is the one that OK
        // refuses.
        goTo(view, 2, 5);
        QTest::keyClick(view, Qt::Key_Space);
        // Ticked On Timer asks for a timer.
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(m_prompter.texts(), QStringList {"Error row 2!! Timer must be between 0 and 100000000 ms"});
        QCOMPARE(view->currentIndex(), view->model()->index(1, 5));
        // The refusal has put the cursor on the Timer cell of row 2, so the value can be typed
        // without going there first.
        type(view, QStringLiteral("250"));
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // The hidden Address Start is saved as it was, shared register and all.
    QCOMPARE(readFile(path("Transmit_Pdo.xml")),
             QByteArray("<Trasmit_PDO><row COB-ID=\"0x205\" Dimension=\"2\" SMA=\"200\" OnChange=\"Y\" OnTimer=\"N\" "
                        "Timer=\"\" Mnemonic=\"first\"/>"
                        "<row COB-ID=\"0x206\" Dimension=\"4\" SMA=\"200\" OnChange=\"\" OnTimer=\"Y\" Timer=\"250\" "
                        "Mnemonic=\"second\"/></Trasmit_PDO><!--SW_VERSION = 2.001-->"));

    // Without Ethernet port the same dialog shows Address Start and finds the shared register.
    QVERIFY(writeFile(path("ParGen.xml"), "<Par_Gen><Select_Device_Type>0</Select_Device_Type></Par_Gen>"));
    m_prompter.clear();
    result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        QVERIFY(!view->isColumnHidden(2));
        QVERIFY(view->isColumnHidden(3) && view->isColumnHidden(4) && view->isColumnHidden(5));
        QCOMPARE(view->columnWidth(6), 385);
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
        // The rows are those just saved; the device type alone has changed. Of the two rows with
        // address 200, the second is named.
        QCOMPARE(m_prompter.texts(), QStringList {"Error row 2!! Address is already used "});
        QCOMPARE(view->currentIndex(), view->model()->index(1, 2));
    });
    // OK was refused and the steps ended, so this Rejected comes from execWith.
    QCOMPARE(result, int(QDialog::Rejected));
}

void tst_AccessTableDialog::pastedRangeFillsVisibleColumns()
{
    // Copied from a spreadsheet: the receive PDO table hides its time-out column
    // without ParGen.xml, so the third value lands in the mnemonic.
    QApplication::clipboard()->setText(QStringLiteral("0x181\t8\tDrive 5\r\n0x182\t4\tDrive 6\textra\r\n"));
    TFPDOReceive dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        QVERIFY(view->isColumnHidden(2));
        goTo(view, 1, 1);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        // The fourth value, extra, finds no visible column and is dropped.
        QCOMPARE(cellAt(view, 2, 4), QStringLiteral("Drive 6"));
        // A hidden column is skipped without using up a value and keeps its content, here an empty
        // cell.
        QCOMPARE(cellAt(view, 2, 3), QString());
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    // Values dropped at the right edge are not reported, unlike rows dropped at the bottom of the
    // table.
    QCOMPARE(m_prompter.texts(), QStringList());
    // id_dev_orig, posind and n_tpdo have no column in the table; both new rows are written with
    // the same values for them.
    QCOMPARE(readFile(path("rpdodef.xml")),
             QByteArray("<rpdodef><row cobid=\"0x181\" id_dev_orig=\"1\" dimension=\"8\" posind=\"0\" n_tpdo=\"0\" "
                        "TimeOut=\"\" Mnemonic=\"Drive 5\"/>"
                        "<row cobid=\"0x182\" id_dev_orig=\"1\" dimension=\"4\" posind=\"0\" n_tpdo=\"0\" "
                        "TimeOut=\"\" Mnemonic=\"Drive 6\"/></rpdodef><!--SW_VERSION = 2.001-->"));
}

void tst_AccessTableDialog::pasteStopsAtTheLastRow()
{
    QString rows;
    // Each line has all nine cells and carries its number in the first and the last. The pick list
    // item is spelled Readonly, not as the list has it.
    for (int row = 0; row < 5; ++row)
        rows += QStringLiteral("%1\t0\t0\tReadonly\t1\t0x1000\t0\t2\tr%1\n").arg(row + 1);
    QApplication::clipboard()->setText(rows);
    TFSDOClient dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        goTo(view, 1498, 1);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cellAt(view, 1500, 1), QStringLiteral("3"));
        // Pasted text is fitted to its cell like other input, so the spelling of the list is
        // stored.
        QCOMPARE(cellAt(view, 1500, 4), QStringLiteral("ReadOnly"));
        QCOMPARE(cellAt(view, 1500, 9), QStringLiteral("r3"));
        QCOMPARE(cellAt(view, 1497, 1), QString());
        // The grid has a fixed size and does not grow with a paste.
        QCOMPARE(view->model()->rowCount(), 1500);
        QCOMPARE(m_prompter.texts(), QStringList {"2 pasted rows were left out: this table holds at most 1500 rows."});
        QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Information);

        // Down to the last row, the rest left out.
        m_prompter.clear();
        // Index 1498 is row 1499: the 7 and the 8 fit, the 9 does not. The message has its own
        // wording for a single row.
        view->selectionModel()->setCurrentIndex(view->model()->index(1498, 0), QItemSelectionModel::ClearAndSelect);
        QApplication::clipboard()->setText(QStringLiteral("7\n8\n9\n"));
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cellAt(view, 1500, 1), QStringLiteral("8"));
        QCOMPARE(m_prompter.texts(), QStringList {"1 pasted row was left out: this table holds at most 1500 rows."});
        m_prompter.clear();

        // One value onto a selected range fills all of it.
        QApplication::clipboard()->setText(QStringLiteral("ReadWrite"));
        // These are rows 1498 to 1500 of column 4. select() does not move the current cell, so the
        // paste has to go by the selected range.
        view->selectionModel()->select(QItemSelection(view->model()->index(1497, 3), view->model()->index(1499, 3)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cellAt(view, 1499, 4), QStringLiteral("ReadWrite"));
        QCOMPARE(cellAt(view, 1500, 4), QStringLiteral("ReadWrite"));
        QCOMPARE(m_prompter.texts(), QStringList());
    });
}

void tst_AccessTableDialog::copyAndDeleteWorkOnTheSelection()
{
    // With device type 1 the time-out column is shown, so it can be selected and copied.
    QVERIFY(writeFile(path("ParGen.xml"), "<Par_Gen><Select_Device_Type>1</Select_Device_Type></Par_Gen>"));
    QVERIFY(writeFile(path("rpdodef.xml"),
                      "<rpdodef><row cobid=\"0x181\" dimension=\"8\" TimeOut=\"10\" Mnemonic=\"a\"/>"
                      "<row cobid=\"0x182\" dimension=\"4\" TimeOut=\"20\" Mnemonic=\"b\"/></rpdodef>"));
    TFPDOReceive dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        QAbstractItemModel *model = view->model();
        // A block of four cells: columns 2 and 3 of both rows.
        view->selectionModel()->select(QItemSelection(model->index(0, 1), model->index(1, 2)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // Tabs separate the cells, and each row ends with a line break, the last one too. Paste
        // reads the same form.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("8\t10\n4\t20\n"));

        // Delete empties the selected cells and leaves the rows and the other cells in place.
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(cellAt(view, 1, 2), QString());
        QCOMPARE(cellAt(view, 2, 3), QString());
        QCOMPARE(cellAt(view, 2, 1), QStringLiteral("0x182"));
        QCOMPARE(cellAt(view, 2, 4), QStringLiteral("b"));
    });
}

void tst_AccessTableDialog::malformedFileIsReportedAndNotShown_data()
{
    // The broken file is either the table's own or the settings file, which a PDO table reads for
    // its device type.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("transmit"); // else client SDO
    QTest::newRow("table file") << "sdo.xml" << false;
    QTest::newRow("table file of a PDO table") << "Transmit_Pdo.xml" << true;
    QTest::newRow("settings file of a PDO table") << "ParGen.xml" << true;
}

void tst_AccessTableDialog::malformedFileIsReportedAndNotShown()
{
    QFETCH(QString, file);
    QFETCH(bool, transmit);
    const QByteArray broken = "<root><row a=\"1\"></root>";
    QVERIFY(writeFile(path(file), broken));
    // The two dialogs differ in type, so the rest of the test holds either one by its base class.
    std::unique_ptr<AccessTableDialog> dialog;
    if (transmit)
        dialog = std::make_unique<TFPDOTransmit>(englishStrings(), m_prompter, m_configuration);
    else
        dialog = std::make_unique<TFSDOClient>(englishStrings(), m_prompter, m_configuration);

    bool shown = false;
    // Fires if exec() runs its event loop. It then notes that the dialog came up and closes it, so
    // that the test fails and does not hang.
    QTimer::singleShot(0, dialog.get(), [&] {
        shown = true;
        dialog->reject();
    });
    // exec() has to return Rejected by itself, before an event loop has run.
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QVERIFY(!shown);
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
    QVERIFY2(m_prompter.texts().constFirst().contains(QDir::toNativeSeparators(path(file))),
             qPrintable(m_prompter.texts().constFirst()));
    QVERIFY(m_prompter.texts().constFirst().contains(QStringLiteral("line 1")));
    QCOMPARE(readFile(path(file)), broken);
    // Lets the waiting timer run while the variables it refers to still exist. It has to come
    // after the check of shown, because the timer sets it.
    QCoreApplication::processEvents();
}

void tst_AccessTableDialog::tooManyRowsAreReported()
{
    QByteArray file = "<Node_Guarding>";
    // NodeID repeats the row number, so the 32 in row 32 shows that the first rows were kept and
    // in their order.
    for (int row = 1; row <= 35; ++row)
        file += "<row NodeID=\"" + QByteArray::number(row) + "\" GuardTime=\"10\" LifeTimeFactor=\"1\"/>";
    file += "</Node_Guarding>";
    QVERIFY(writeFile(path("NodeGuard.xml"), file));
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        QCOMPARE(cellAt(grid(dialog), 32, 1), QStringLiteral("32"));
        // Saving drops the last 35 - 32 = 3 rows. The warning on opening announces this, so OK
        // asks nothing more and one message is the total.
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Warning);
    QCOMPARE(m_prompter.texts().constFirst(),
             QDir::toNativeSeparators(path("NodeGuard.xml"))
                 + QStringLiteral(" holds 35 rows, more than the 32 this table can hold. The first 32 rows are shown; "
                                  "the 3 rows after them were left out and will be dropped from the file if you save "
                                  "the table with OK."));
    QCOMPARE(readFile(path("NodeGuard.xml")).count("<row "), 32);
}

void tst_AccessTableDialog::textsAndLayout()
{
    // A copy of its own, as its texts are changed further down. The dialog reads it again in
    // Set_Lang, so it has to outlive the dialog: declared first, it is destroyed last.
    StringTable strings = englishStrings();
    TFSDOClient dialog(strings, m_prompter, m_configuration);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("SDO Client Access"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(),
             QStringLiteral("SDO Client Access Definition"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("L_SW_Code"))->text(), QStringLiteral("SW40917"));
    QCOMPARE(button(dialog, "Btn_OK")->text(), QStringLiteral("OK"));
    QCOMPARE(button(dialog, "Btn_Cancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(button(dialog, "Btn_DelRow")->text(), QStringLiteral("Delete Row"));
    QCOMPARE(button(dialog, "Btn_InsRow")->text(), QStringLiteral("Insert Row"));
    QCOMPARE(button(dialog, "Btn_InsRow")->size(), QSize(110, 28));
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("P_Title")));
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("P_Button")));
    QCOMPARE(dialog.size(), QSize(800, 337));

    AccessTableView *view = grid(dialog);
    QStringList headers;
    // Nine columns: the row numbers are the vertical header and not a column of the model.
    for (int column = 0; column < view->model()->columnCount(); ++column)
        headers.append(view->model()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(
        headers,
        (QStringList {"Address", "Hi Byte", "Lo Byte", "R/W", "Device ID", "Index", "SubIndex", "NByte", "Mnemonic"}));
    // All 1500 rows are there from the start, although the table is empty.
    QCOMPARE(view->model()->rowCount(), 1500);
    QCOMPARE(view->model()->headerData(1499, Qt::Vertical).toString(), QStringLiteral("1500"));
    QCOMPARE(view->verticalHeader()->width(), 40);

    // The sizes in the grid are read once the dialog is up and its layout has been done.
    execWith(dialog, [&] {
        QCOMPARE(view->horizontalHeader()->height(), 22);
        QCOMPARE(view->rowHeight(0), 22);
        QCOMPARE(view->rowHeight(1499), 22);
        QCOMPARE(view->columnWidth(0), 70);
        QCOMPARE(view->columnWidth(3), 95);
        QCOMPARE(view->columnWidth(8), 148);
        // The background goes by column: R/W, Address and Device ID each have a colour of their
        // own, in empty cells too.
        QCOMPARE(view->model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0xA8, 0xFF, 0xA8));
        QCOMPARE(view->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xA8));
        QCOMPARE(view->model()->index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xFA, 0xFE));
        QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    });

    // A new language reaches every text.
    strings.applyLanguageText(u"STR500 = Zugriff\r\nSTR507 = Adresse\r\nSTR505 = Einfuegen\r\n");
    // Set_Lang reads the changed strings again and sets the title, the headers and the buttons of
    // a dialog that already exists.
    dialog.Set_Lang();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Zugriff"));
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Adresse"));
    QCOMPARE(button(dialog, "Btn_InsRow")->text(), QStringLiteral("Einfuegen"));
}

namespace {

// Two node guarding rows as OK writes them, so that a save without net edits leaves
// the file as it was.
const QByteArray TwoGuardedNodes = "<Node_Guarding><row NodeID=\"5\" GuardTime=\"100\" LifeTimeFactor=\"3\" "
                                   "Mnemonic=\"a\"/><row NodeID=\"6\" GuardTime=\"0x64\" LifeTimeFactor=\"3\" "
                                   "Mnemonic=\"b\"/></Node_Guarding><!--SW_VERSION = 2.001-->";

using GridEdit = std::function<void(AccessTableDialog &dialog, AccessTableView *view)>;

// Reduces the selection to the start cell before pasting. A range still selected would change the
// result, as a single value fills a whole selected range.
void paste(AccessTableView *view, int row, int column, const QString &text)
{
    QApplication::clipboard()->setText(text);
    view->selectionModel()->setCurrentIndex(view->model()->index(row - 1, column - 1),
                                            QItemSelectionModel::ClearAndSelect);
    QTest::keySequence(view, QKeySequence::Paste);
}

} // namespace

// Lets an edit, which is a function, be a column of test data. The macro has to stand outside the
// unnamed namespace, after the alias and before its first use as a column.
Q_DECLARE_METATYPE(GridEdit)

void tst_AccessTableDialog::keysUndoAndRedoEveryEdit_data()
{
    // Each row gives an edit, the keys pressed after it, and whether the edit is in the grid at
    // the end. Where it is not, the test also saves, to show that nothing of the edit is left.
    QTest::addColumn<GridEdit>("edit");
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<bool>("editKept");

    // Types over the mnemonic of row 1; several rows below use it.
    const GridEdit typing = [](AccessTableDialog &, AccessTableView *view) {
        goTo(view, 1, 4);
        type(view, QStringLiteral("Pump"));
    };
    const QKeySequence undo(QKeySequence::Undo);
    QTest::newRow("typed cell, undo") << typing << QList<QKeySequence> {undo} << false;
    // Redo is tried with both usual key combinations, here and in the next row, whichever of them
    // is the standard one on the platform.
    QTest::newRow("typed cell, undo, Ctrl+Y")
        << typing << QList<QKeySequence> {undo, QKeySequence(Qt::CTRL | Qt::Key_Y)} << true;
    QTest::newRow("paste, undo, Ctrl+Shift+Z") << GridEdit([](AccessTableDialog &, AccessTableView *view) {
        paste(view, 1, 1, QStringLiteral("7\t300\n8\t400\n"));
    }) << QList<QKeySequence> {undo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}
                                               << true;
    // Rows 31 and 32 take two of the four lines. One undo takes both back; the message about the
    // other two lines stays recorded.
    QTest::newRow("paste that left rows out, undo") << GridEdit([](AccessTableDialog &, AccessTableView *view) {
        paste(view, 31, 1, QStringLiteral("1\n2\n3\n4\n"));
    }) << QList<QKeySequence> {undo} << false;
    // A blank row 1 would make OK refuse the table, so the save after the undo confirms that the
    // row is gone.
    QTest::newRow("insert row, undo") << GridEdit([](AccessTableDialog &dialog, AccessTableView *view) {
        goTo(view, 1, 1);
        QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
    }) << QList<QKeySequence> {undo} << false;
    // The range has six cells, columns 2 to 4 of both rows. They come back with one undo.
    QTest::newRow("delete key on a range, undo") << GridEdit([](AccessTableDialog &, AccessTableView *view) {
        view->selectionModel()->select(QItemSelection(view->model()->index(0, 1), view->model()->index(1, 3)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_Delete);
    }) << QList<QKeySequence> {undo} << false;
    // Each edit is a step of its own: the first undo takes back the 9 in row 2, the second the
    // typed name. typing is captured by copy, because the edit runs after this function has ended.
    QTest::newRow("two edits, two undos") << GridEdit([typing](AccessTableDialog &dialog, AccessTableView *view) {
        typing(dialog, view);
        paste(view, 2, 2, QStringLiteral("9"));
    }) << QList<QKeySequence> {undo, undo} << false;
    // Redo with no undo before it has to leave the edit alone.
    QTest::newRow("nothing to redo") << typing << QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Y)} << true;
}

void tst_AccessTableDialog::keysUndoAndRedoEveryEdit()
{
    QFETCH(GridEdit, edit);
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(bool, editKept);
    QVERIFY(writeFile(path("NodeGuard.xml"), TwoGuardedNodes));
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        // A copy of the whole grid, so that cells the edit should not touch are compared too.
        const TextGrid before = dialog.table().grid();
        edit(dialog, view);
        const TextGrid edited = dialog.table().grid();
        // Without this, an edit that does nothing would pass in the rows that end with an undo.
        QVERIFY(edited != before);
        for (const QKeySequence &key : keys)
            QTest::keySequence(view, key);
        QVERIFY(dialog.table().grid() == (editKept ? edited : before));
        QVERIFY(view->hasFocus());
        if (!editKept) {
            // The paste that left rows out has recorded a message. It is cleared so that the
            // messages of OK alone count below.
            m_prompter.clear();
            QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
            QCOMPARE(m_prompter.texts(), QStringList());
            QVERIFY(!dialog.isVisible());
        }
    });
    // Holds either way: an undone edit is saved as the same bytes, and a kept one is dropped when
    // execWith cancels the dialog.
    QCOMPARE(readFile(path("NodeGuard.xml")), TwoGuardedNodes);
}

void tst_AccessTableDialog::undoAfterAnErrorRow()
{
    QVERIFY(writeFile(path("NodeGuard.xml"), TwoGuardedNodes));
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        // One line with four cells goes into row 3; its guard time of 0 is what OK refuses.
        paste(view, 3, 1, QStringLiteral("7\t0\t3\tc\n"));
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(m_prompter.texts(), QStringList {"Error row 3!! Guard Time must be between 1 and 65535 ms"});
        QVERIFY(dialog.isVisible());
        // The keyboard is on the failing cell; undo takes the whole paste back.
        QTest::keySequence(view, QKeySequence::Undo);
        // The four cells came with one paste and go with one undo. The refused OK in between adds
        // no step to the history.
        QCOMPARE(cellAt(view, 3, 1), QString());
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // With row 3 gone the table is as it was read, so OK writes the same bytes again.
    QCOMPARE(readFile(path("NodeGuard.xml")), TwoGuardedNodes);
}

void tst_AccessTableDialog::undoAndRedoSelectTheCellsTheyChanged()
{
    QVERIFY(writeFile(path("sdo.xml"),
                      tableFile("sdo", 4,
                                "<row conf=\"50\" IndexA=\"%1\" devIDB=\"5\" IndexB=\"0x2000\" SubindexB=\"1\" "
                                "nbyteB=\"2\" mnemonico=\"m%1\"/>")));
    TFSDOClient dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        const auto at = [view](int row, int column) { return view->model()->index(row - 1, column - 1); };
        const auto selected = [view] {
            QModelIndexList cells = view->selectionModel()->selectedIndexes();
            std::sort(cells.begin(), cells.end());
            return cells;
        };
        const auto click = [view](const QModelIndex &cell) {
            view->scrollTo(cell);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        };
        // The Mnemonic of rows 1 and 3 typed, then a click on the Address of row 4.
        goTo(view, 1, 9);
        type(view, QStringLiteral("Speed"));
        goTo(view, 3, 9);
        type(view, QStringLiteral("Load"));
        click(at(4, 1));
        QTest::keySequence(view, QKeySequence::Undo);
        QCOMPARE(selected(), QModelIndexList {at(3, 9)});
        QCOMPARE(view->currentIndex(), at(3, 9));
        QTest::keySequence(view, QKeySequence::Undo);
        QCOMPARE(selected(), QModelIndexList {at(1, 9)});
        QCOMPARE(cellAt(view, 1, 9), QStringLiteral("m1"));
        QTest::keySequence(view, QKeySequence::Redo);
        QCOMPARE(selected(), QModelIndexList {at(1, 9)});
        QCOMPARE(cellAt(view, 1, 9), QStringLiteral("Speed"));
        // So the next Delete empties that cell alone.
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(cellAt(view, 1, 9), QString());
        QCOMPARE(cellAt(view, 3, 1), QStringLiteral("3"));
        QCOMPARE(cellAt(view, 4, 1), QStringLiteral("4"));

        // A paste's undo selects the cells it changed, not those it left as they were.
        paste(view, 2, 5, QStringLiteral("5\t0x3000\n6\t0x2000\n"));
        QTest::keySequence(view, QKeySequence::Undo);
        QCOMPARE(selected(), (QModelIndexList {at(2, 6), at(3, 5)}));
        // An undone Insert Row: the cells of every row that moved back.
        goTo(view, 4, 1);
        QTest::mouseClick(button(dialog, "Btn_InsRow"), Qt::LeftButton);
        QTest::keySequence(view, QKeySequence::Undo);
        QCOMPARE(selected(),
                 (QModelIndexList {at(4, 1), at(4, 2), at(4, 3), at(4, 4), at(4, 5), at(4, 6), at(4, 7), at(4, 8),
                                   at(4, 9), at(5, 1), at(5, 2), at(5, 3), at(5, 4), at(5, 5), at(5, 6), at(5, 7),
                                   at(5, 8), at(5, 9)}));
        QCOMPARE(view->currentIndex(), at(4, 1));
    });

    // Without ParGen.xml the time-out column is hidden: it is changed, never selected.
    QVERIFY(
        writeFile(path("rpdodef.xml"),
                  tableFile("rpdodef", 2, "<row cobid=\"0x18%1\" dimension=\"8\" TimeOut=\"%1\" Mnemonic=\"m\"/>")));
    TFPDOReceive receive(englishStrings(), m_prompter, m_configuration);
    execWith(receive, [&] {
        AccessTableView *view = grid(receive);
        const auto at = [view](int row, int column) { return view->model()->index(row - 1, column - 1); };
        goTo(view, 1, 2);
        QTest::mouseClick(button(receive, "Btn_InsRow"), Qt::LeftButton);
        QTest::keySequence(view, QKeySequence::Undo);
        QModelIndexList cells = view->selectionModel()->selectedIndexes();
        std::sort(cells.begin(), cells.end());
        // Row 2 changed only its COB-ID (and its hidden time-out).
        QCOMPARE(cells, (QModelIndexList {at(1, 1), at(1, 2), at(1, 4), at(2, 1), at(3, 1), at(3, 2), at(3, 4)}));
        QCOMPARE(view->currentIndex(), at(1, 1));
    });
}

void tst_AccessTableDialog::undoOfDeleteRowKeepsItsMappings()
{
    const QByteArray pdos = "<rpdodef><row cobid=\"0x181\" dimension=\"8\"/><row cobid=\"0x182\" dimension=\"8\"/>"
                            "</rpdodef>";
    // Ends with the version comment, as a saved file does, so it compares equal whether or not OK
    // writes it again.
    const QByteArray mapping = "<sdopdo><row index=\"10\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
                               "<row index=\"20\" subindex=\"0\" nrpdo=\"2\" poscomp=\"1\"/></sdopdo>"
                               "<!--SW_VERSION = 2.001-->";
    QVERIFY(writeFile(path("rpdodef.xml"), pdos));
    QVERIFY(writeFile(path("sdopdo.xml"), mapping));
    TFPDOReceive dialog(englishStrings(), m_prompter, m_configuration);
    // Also checks that 0x182 has moved to row 1, so that a 0x181 found there later must come from
    // the undo.
    const auto deleteFirstRow = [&] {
        goTo(grid(dialog), 1, 1);
        m_prompter.answerNext(true);
        QTest::mouseClick(button(dialog, "Btn_DelRow"), Qt::LeftButton);
        QCOMPARE(cellAt(grid(dialog), 1, 1), QStringLiteral("0x182"));
    };

    // Undone, the row comes back with its register: both frames keep theirs.
    QCOMPARE(execWith(dialog,
                      [&] {
                          deleteFirstRow();
                          QTest::keySequence(grid(dialog), QKeySequence::Undo);
                          QCOMPARE(cellAt(grid(dialog), 1, 1), QStringLiteral("0x181"));
                          QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
                      }),
             int(QDialog::Accepted));
    // Undo has to bring back the row's origin along with its cells. Otherwise the row would count
    // as a new one and register 10 would be lost.
    QCOMPARE(readFile(path("sdopdo.xml")), mapping);

    // Redone, the register goes with its row again.
    execWith(dialog, [&] {
        // After the first run the files hold the same two PDOs and mappings as before, so the same
        // delete can be made again.
        deleteFirstRow();
        QTest::keySequence(grid(dialog), QKeySequence::Undo);
        QTest::keySequence(grid(dialog), QKeySequence::Redo);
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    // Register 10 is gone with 0x181, and register 20 now belongs to the first PDO.
    QCOMPARE(readFile(path("sdopdo.xml")),
             QByteArray("<sdopdo><row index=\"20\" subindex=\"0\" nrpdo=\"1\" poscomp=\"1\"/></sdopdo>"
                        "<!--SW_VERSION = 2.001-->"));
}

void tst_AccessTableDialog::historyEndsWithTheDialog()
{
    QVERIFY(writeFile(path("NodeGuard.xml"), TwoGuardedNodes));
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        // This run leaves behind an edit, an open find bar and a search text, then cancels. None
        // of them may turn up in the next run of the same dialog.
        goTo(grid(dialog), 1, 4);
        type(grid(dialog), QStringLiteral("cancelled"));
        QTest::keySequence(grid(dialog), QKeySequence::Find);
        QTest::keyClicks(dialog.findBar()->textField(), QStringLiteral("a"));
        QTest::mouseClick(button(dialog, "Btn_Cancel"), Qt::LeftButton);
    });
    execWith(dialog, [&] {
        // Nor does the find bar stay open or keep its text.
        QVERIFY(dialog.findBar()->isHidden());
        QCOMPARE(dialog.findBar()->text(), QString());
        // The new run has no step to undo, so the cell keeps the "a" from the file.
        QTest::keySequence(grid(dialog), QKeySequence::Undo);
        QCOMPARE(cellAt(grid(dialog), 1, 4), QStringLiteral("a"));
        goTo(grid(dialog), 1, 4);
        type(grid(dialog), QStringLiteral("saved"));
        QTest::mouseClick(button(dialog, "Btn_OK"), Qt::LeftButton);
    });
    execWith(dialog, [&] {
        // A save ends the history as well: undo must not bring back the text from before it.
        QTest::keySequence(grid(dialog), QKeySequence::Undo);
        QCOMPARE(cellAt(grid(dialog), 1, 4), QStringLiteral("saved"));
    });
}

void tst_AccessTableDialog::findBarFindsNumbersAndGoesRound()
{
    QVERIFY(writeFile(path("NodeGuard.xml"), TwoGuardedNodes));
    TFNodeGuard dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        AccessTableView *view = grid(dialog);
        FindBar *bar = dialog.findBar();
        QVERIFY(bar->isHidden());
        QTest::keySequence(view, QKeySequence::Find);
        QVERIFY(bar->isVisible());
        QLineEdit *field = bar->textField();
        QVERIFY(field->hasFocus());

        // 100 is in row 1 as it is, and in row 2 as 0x64.
        QTest::keyClicks(field, QStringLiteral("100"));
        // Return in the field starts the search. It must not close the dialog as well, which the
        // next line checks.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The search goes on from the first cell, so the 100 in column 2 of row 1 is the first
        // hit.
        QCOMPARE(view->currentIndex(), view->model()->index(0, 1));
        QCOMPARE(bar->note(), QString());
        // F3 goes on from the current cell. It works while the field has the focus and, below,
        // from the grid.
        QTest::keyClick(field, Qt::Key_F3);
        QCOMPARE(view->currentIndex(), view->model()->index(1, 1));
        QTest::keyClick(view, Qt::Key_F3);
        // No hit follows row 2, so the search starts again at the top and the bar says so.
        QCOMPARE(view->currentIndex(), view->model()->index(0, 1));
        QCOMPARE(bar->note(), QStringLiteral("Went on from the top"));
        // Backwards from row 1 there is no earlier hit, so the search goes round to the last one,
        // in row 2.
        QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(view->currentIndex(), view->model()->index(1, 1));
        QCOMPARE(bar->note(), QStringLiteral("Went on from the bottom"));

        // Case does not count; what is not there is said in the bar.
        field->clear();
        // The capital finds the b in column 4 of row 2. That is the current row, where the search
        // goes on from column 2.
        QTest::keyClicks(field, QStringLiteral("B"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(view->currentIndex(), view->model()->index(1, 3));
        // The field now holds Bzz. A search without a hit leaves the current cell where it was.
        QTest::keyClicks(field, QStringLiteral("zz"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(bar->note(), QStringLiteral("Not found"));
        QCOMPARE(view->currentIndex(), view->model()->index(1, 3));
        // Notes of the search stand in the bar, so no message box has come up.
        QVERIFY(m_prompter.texts().isEmpty());

        // Escape closes the bar, not the dialog; the next one closes the dialog.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QVERIFY(dialog.isVisible());
        QVERIFY(view->hasFocus());
        // Nothing was edited, so this Escape closes the dialog without a question.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

// Creates a full application object, which widgets, focus and the clipboard need.
QTEST_MAIN(tst_AccessTableDialog)
#include "tst_AccessTableDialog.moc"
