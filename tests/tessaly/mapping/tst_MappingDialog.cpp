/*
 * Works the three mapping editors, for receive PDOs, transmit PDOs and emergency frames, through
 * their real widgets. A test writes project files into a fresh folder, opens a dialog modally and
 * runs its steps from inside the dialog's event loop, then compares the recorded messages and the
 * exact bytes of the file that OK wrote. The configuration, which names the files, and the
 * recording prompter are shared by the tests and reset before each one. Both byte choices of a
 * register are stored as one number, the high part times 16 plus the low part.
 */
#include "MappingFixture.h"
#include "RecordingPrompter.h"

#include "tessaly/common/FindBar.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/mapping/TFEMCYDefine.h"
#include "tessaly/mapping/TFRPDODefine.h"
#include "tessaly/mapping/TFTPDODefine.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace Tessaly;
using namespace Tessaly::Ui;

class tst_MappingDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void opensEmptyAndListsFrames();
    void createModifyDeleteAndOk();
    void refusedIndexShowsItsMessage();
    void copyDeletePasteMovesARegister();
    void copyAfterModifyTakesWhatTheFieldsShow();
    void sameByteInBothPartsIsRefused();
    void pasteOntoAShorterFrameSaysWhatWasReset();
    void cancelWritesNothing();
    void leavingAsksOnlyWhenThereAreEdits_data();
    void leavingAsksOnlyWhenThereAreEdits();
    void choiceBeyondTheFrameFallsBackToNone();
    void transmitSendOnWrite();
    void emergencyWritesEveryEntry();
    void malformedFileIsReportedAndNotShown();
    void textsAndLayout();
    void keysUndoAndRedoTheEdits();
    void undoInTheOtherTwoEditors();
    void historyEndsWithTheDialog();
    void findSelectsTheFrameAndTheRegister();

private:
    // Shows the dialog modally and runs steps once it is up; a dialog the steps leave
    // open is cancelled, so that a failed step cannot hang the test.
    int execWith(MappingDialog &dialog, const std::function<void()> &steps);
    QString path(const QString &name) const { return m_folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
    ActiveConfiguration m_configuration;
    RecordingPrompter m_prompter;
};

namespace {

// Presses a button by its object name, as its slots would see a user's click. If the name is
// unknown, QVERIFY2 records the failure and leaves only this helper; the calling steps go on.
void click(QDialog &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

// Collects the rows as text so that one comparison covers their number, order and wording. Tabs
// between columns stay in the text.
QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->itemText(row));
    return texts;
}

// Fills the green fields as a user would.
void enter(MappingDialog &dialog, const QString &index, int high, int low)
{
    // List position 0 is None and position n is Byte n, so 1 and 2 choose Byte 1 and Byte 2.
    // Positions above 0 need a selected frame, since the lists hold nothing but None until then.
    dialog.indexField()->setText(index);
    dialog.highPartList()->setCurrentIndex(high);
    dialog.lowPartList()->setCurrentIndex(low);
}

} // namespace

// QTest runs this before each test function and each data row, so files and messages of one case
// never reach the next.
void tst_MappingDialog::init()
{
    // Assigning a new directory object destroys the previous one, which removes its folder. The
    // configuration must then be pointed at the new path, as the tests ask it for every file name.
    m_folder = std::make_unique<QTemporaryDir>();
    m_configuration.setProjectFolder(m_folder->path());
    m_prompter.clear();
}

int tst_MappingDialog::execWith(MappingDialog &dialog, const std::function<void()> &steps)
{
    // A timer of zero fires once exec has started its event loop, the only time when code can act
    // on a modal dialog. The steps are copied into the lambda, and the dialog as context cancels
    // the timer if it is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        QVERIFY(QApplication::activeModalWidget() == &dialog);
        steps();
        // A check that fails inside the steps returns from the steps alone, so control arrives
        // here. A dialog that OK or Cancel has already closed is left as it is, because another
        // reject would overwrite its result.
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

void tst_MappingDialog::opensEmptyAndListsFrames()
{
    // The fixture numbers frames from 0x181, which is 385, so these two appear as 385 and 386 with
    // 8 and 2 bytes.
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "2"}));
    // nrpdo counts frames from 1, so 2 is list row 1. The position 18 is 1 * 16 + 2: high part
    // Byte 1, low part Byte 2.
    writeFile(m_configuration.sdoPdoFile(), "<sdopdo><row index=\"100\" nrpdo=\"2\" poscomp=\"18\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        QCOMPARE(items(dialog.frameList()), (QStringList {"385\t8", "386\t2"}));
        // The dialog opens with no frame chosen, although the list is filled; registers and bytes
        // follow only from a selection.
        QVERIFY(dialog.frameList()->selectedItems().isEmpty());
        QCOMPARE(dialog.registerList()->count(), 0);
        QCOMPARE(dialog.indexField()->text(), QString());
        QCOMPARE(items(dialog.highPartList()), QStringList {"None"});

        dialog.frameList()->setCurrentRow(1);
        QCOMPARE(items(dialog.registerList()), QStringList {"100; Byte 1; Byte 2;"});
        // The choices come from the frame's dimension: 2 bytes give None and two entries.
        QCOMPARE(items(dialog.highPartList()), (QStringList {"None", "Byte 1", "Byte 2"}));
        QCOMPARE(items(dialog.lowPartList()), (QStringList {"None", "Byte 1", "Byte 2"}));
        // Choosing a frame lists its registers but loads none of them, so the part stays at None
        // until a register is selected.
        QCOMPARE(dialog.highPartList()->currentIndex(), 0);

        dialog.registerList()->setCurrentRow(0);
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("100"));
        QCOMPARE(dialog.highPartList()->currentIndex(), 1);
        QCOMPARE(dialog.lowPartList()->currentIndex(), 2);

        // Another frame: its registers, the fields emptied, its own bytes.
        dialog.frameList()->setCurrentRow(0);
        QCOMPARE(dialog.registerList()->count(), 0);
        QCOMPARE(dialog.indexField()->text(), QString());
        // None plus the 8 bytes of the first frame.
        QCOMPARE(dialog.highPartList()->count(), 9);
    });
    QVERIFY(m_prompter.messages().isEmpty());
}

// Takes registers through Create, Modify and Delete on two frames and then checks the file as a
// whole. The edits stay in the dialog until OK.
void tst_MappingDialog::createModifyDeleteAndOk()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "8"}));
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        // Nothing happens without a frame.
        enter(dialog, "5", 0, 0);
        click(dialog, "Btn_Create");
        QVERIFY(m_prompter.messages().isEmpty());

        dialog.frameList()->setCurrentRow(0);
        enter(dialog, "100", 1, 2);
        click(dialog, "Btn_Create");
        // The fields stay, so the next register needs only its index.
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("100"));
        dialog.indexField()->setText("101");
        click(dialog, "Btn_Create");
        QCOMPARE(items(dialog.registerList()), (QStringList {"100; Byte 1; Byte 2;", "101; Byte 1; Byte 2;"}));
        // Create selects nothing, so the next Create or Modify can't hit the new register by
        // accident.
        QVERIFY(dialog.registerList()->selectedItems().isEmpty());

        dialog.registerList()->setCurrentRow(1);
        // The index is kept as typed, leading zero included, both in the list and in the file.
        // High part 8 with low part None is stored as 8 * 16 + 0 = 128.
        enter(dialog, "0102", 8, 0);
        click(dialog, "Btn_Modify");
        QCOMPARE(items(dialog.registerList()), (QStringList {"100; Byte 1; Byte 2;", "0102; Byte 8; None;"}));

        dialog.registerList()->setCurrentRow(0);
        click(dialog, "Btn_Delete");
        QCOMPARE(items(dialog.registerList()), QStringList {"0102; Byte 8; None;"});

        dialog.frameList()->setCurrentRow(1);
        // Only a low part is given, so the stored position is 0 * 16 + 3 = 3.
        enter(dialog, "7", 0, 3);
        click(dialog, "Btn_Create");
        click(dialog, "Btn_OK");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(m_prompter.messages().isEmpty());
    // Registers are written frame by frame, with nrpdo counted from 1. The subindex is written as
    // 0 although no field asks for it.
    QCOMPARE(readFile(m_configuration.sdoPdoFile()),
             projectFile("<sdopdo><row index=\"0102\" subindex=\"0\" nrpdo=\"1\" poscomp=\"128\"/>"
                         "<row index=\"7\" subindex=\"0\" nrpdo=\"2\" poscomp=\"3\"/></sdopdo>"));
}

// A refused index leaves the register list as it was and shows one message per attempt.
void tst_MappingDialog::refusedIndexShowsItsMessage()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "8"}));
    writeFile(m_configuration.sdoPdoFile(), "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(1);
        // 65535 is the highest register index, so this is the first value beyond the range.
        enter(dialog, "65536", 0, 0);
        click(dialog, "Btn_Create");
        // Compared as a number, 0100 is the 100 that the first frame already holds. So an index
        // must be unique over all frames, however it is written, and not just within the selected
        // one.
        enter(dialog, "0100", 0, 0);
        click(dialog, "Btn_Create");
        QCOMPARE(dialog.registerList()->count(), 0);

        // Modify of the register itself keeps its index.
        dialog.frameList()->setCurrentRow(0);
        dialog.registerList()->setCurrentRow(0);
        // Only the low part changes. The check for a used index has to leave out the register
        // being modified, or no register could be changed without a new index.
        dialog.lowPartList()->setCurrentIndex(0);
        click(dialog, "Btn_Modify");
        QCOMPARE(items(dialog.registerList()), QStringList {"100; Byte 1; None;"});
    });
    // The order of the messages follows the attempts: first the range, then the duplicate.
    QCOMPARE(m_prompter.texts(),
             (QStringList {"Error!! Index of Modbus Register must be between 0 and 65535",
                           "Error!! Index of Modbus Register is already used"}));
    QCOMPARE(m_prompter.messages().first().kind, RecordingPrompter::Kind::Error);
}

// Moves a register to another frame with Copy, Delete, Paste and Create. Paste fills the fields
// and nothing more; a register comes into being with Create.
void tst_MappingDialog::copyDeletePasteMovesARegister()
{
    // The second frame has 4 bytes, just enough for the pasted Byte 4, so nothing is reset on the
    // way.
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "4"}));
    // 52 is 3 * 16 + 4, that is Byte 3 and Byte 4.
    writeFile(m_configuration.sdoPdoFile(), "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"52\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        // Before any copy, Paste empties the fields.
        dialog.indexField()->setText("5");
        click(dialog, "Btn_Paste");
        QCOMPARE(dialog.indexField()->text(), QString());

        dialog.frameList()->setCurrentRow(0);
        dialog.registerList()->setCurrentRow(0);
        click(dialog, "Btn_Copy");
        dialog.frameList()->setCurrentRow(1);
        click(dialog, "Btn_Paste");
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("100"));
        QCOMPARE(dialog.highPartList()->currentIndex(), 3);
        QCOMPARE(dialog.lowPartList()->currentIndex(), 4);
        // The original still sits on the first frame, so its index is taken and the copy is
        // refused until the original is deleted.
        click(dialog, "Btn_Create");
        QCOMPARE(m_prompter.texts(), QStringList {"Error!! Index of Modbus Register is already used"});

        dialog.frameList()->setCurrentRow(0);
        dialog.registerList()->setCurrentRow(0);
        click(dialog, "Btn_Delete");
        dialog.frameList()->setCurrentRow(1);
        // Changing frames empties the fields, so the register is pasted again. Deleting the
        // original has not touched the copy buffer.
        click(dialog, "Btn_Paste");
        click(dialog, "Btn_Create");
        click(dialog, "Btn_OK");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Only nrpdo differs from the file written at the start, apart from the subindex and the
    // closing version comment that saving adds.
    QCOMPARE(readFile(m_configuration.sdoPdoFile()),
             projectFile("<sdopdo><row index=\"100\" subindex=\"0\" nrpdo=\"2\" poscomp=\"52\"/></sdopdo>"));

    // The copy buffer outlives the showing.
    execWith(dialog, [&] {
        // The same dialog object is shown a second time. Its lists are filled anew, but Paste
        // still yields the register copied in the first showing.
        dialog.frameList()->setCurrentRow(0);
        click(dialog, "Btn_Paste");
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("100"));
    });
}

// Copy takes the values in the fields, not a selected register, which matters after Modify because
// that clears the selection.
void tst_MappingDialog::copyAfterModifyTakesWhatTheFieldsShow()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "8"}));
    writeFile(m_configuration.sdoPdoFile(), "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        dialog.registerList()->setCurrentRow(0);
        // The new values differ from the loaded 100, Byte 1 and Byte 2 in every field, so a copy
        // of the old state would show at once.
        enter(dialog, "200", 3, 4);
        click(dialog, "Btn_Modify");
        // Modify leaves no register selected; the fields still show it.
        QVERIFY(dialog.registerList()->selectedItems().isEmpty());
        click(dialog, "Btn_Copy");
        dialog.frameList()->setCurrentRow(0);
        dialog.registerList()->setCurrentRow(0);
        // The modified register is removed first, since its index 200 has to be free before Create
        // can use it on the other frame.
        click(dialog, "Btn_Delete");
        dialog.frameList()->setCurrentRow(1);
        click(dialog, "Btn_Paste");
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("200"));
        QCOMPARE(dialog.highPartList()->currentIndex(), 3);
        QCOMPARE(dialog.lowPartList()->currentIndex(), 4);
        click(dialog, "Btn_Create");
        // With a blank index field there is nothing to copy: the buffer stays.
        dialog.indexField()->clear();
        // The field is blank now, so this Copy must not replace the 200 in the buffer with
        // nothing; the Paste after it proves that.
        click(dialog, "Btn_Copy");
        click(dialog, "Btn_Paste");
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("200"));
        click(dialog, "Btn_OK");
    });
    // The Copy with a blank index is passed over without a message.
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(result, int(QDialog::Accepted));
    // The register ends up on the second frame with 3 * 16 + 4 = 52.
    QCOMPARE(readFile(m_configuration.sdoPdoFile()),
             projectFile("<sdopdo><row index=\"200\" subindex=\"0\" nrpdo=\"2\" poscomp=\"52\"/></sdopdo>"));
}

// High and low part must name different bytes. Create and Modify both check this, and a refusal
// changes neither the list nor the undo history.
void tst_MappingDialog::sameByteInBothPartsIsRefused()
{
    writeFile(m_configuration.emcyDefFile(),
              "<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" Error_Register=\"0\"/></EMCY>");
    TFEMCYDefine dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        // Byte 2 in both parts: the index is fine, so only the equal bytes can cause the refusal.
        enter(dialog, "300", 2, 2);
        click(dialog, "Btn_Create");
        QCOMPARE(dialog.registerList()->count(), 0);
        enter(dialog, "300", 1, 2);
        click(dialog, "Btn_Create");
        dialog.registerList()->setCurrentRow(0);
        // The register holds Byte 1 and Byte 2; moving the low part to Byte 1 makes both equal,
        // which Modify has to notice as well.
        dialog.lowPartList()->setCurrentIndex(1);
        click(dialog, "Btn_Modify");
        QCOMPARE(items(dialog.registerList()), QStringList {"300; Byte 1; Byte 2;"});
        // Two creations and one change were tried, but only the accepted Create became a step that
        // can be undone.
        QCOMPARE(dialog.history().count(), 1);
        click(dialog, "Btn_OK");
    });
    const QString refused
        = QStringLiteral("Error!! The High and the Low Part of a Modbus Register cannot be the same byte");
    QCOMPARE(m_prompter.texts(), (QStringList {refused, refused}));
    QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
    QCOMPARE(result, int(QDialog::Accepted));
    // The refused Modify left the file at 1 * 16 + 2 = 18.
    QCOMPARE(readFile(m_configuration.emcyWordFile()),
             projectFile("<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"300\" Dati_Byte=\"18\"/></EMCY_ROW></EMCY_Word>"));
}

void tst_MappingDialog::pasteOntoAShorterFrameSaysWhatWasReset()
{
    // Three sizes: the first frame holds both copied bytes, the 6-byte and the 2-byte frame hold
    // neither.
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "6", "2"}));
    // High byte 7, low byte 8.
    writeFile(m_configuration.sdoPdoFile(), "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"120\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        dialog.registerList()->setCurrentRow(0);
        click(dialog, "Btn_Copy");
        // On the frame it came from the register fits, so Paste has nothing to tell.
        click(dialog, "Btn_Paste");
        QCOMPARE(m_prompter.texts(), QStringList());

        dialog.frameList()->setCurrentRow(1);
        click(dialog, "Btn_Paste");
        dialog.frameList()->setCurrentRow(2);
        // The first reset changed the fields and not the buffer. That is why the second message
        // names Byte 7 and Byte 8 again rather than None.
        click(dialog, "Btn_Paste");
        QCOMPARE(dialog.highPartList()->currentIndex(), 0);
        QCOMPARE(dialog.lowPartList()->currentIndex(), 0);
    });
    // Each message gives the size of the frame pasted onto and the choices that were lost, so the
    // user can pick others.
    QCOMPARE(m_prompter.texts(),
             (QStringList {"This frame has 6 bytes; the pasted choice beyond them was reset to \"None\": high part "
                           "Byte 7, low part Byte 8",
                           "This frame has 2 bytes; the pasted choice beyond them was reset to \"None\": high part "
                           "Byte 7, low part Byte 8"}));
    // The paste goes ahead with the parts at None, so this is a piece of information and not an
    // error.
    QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Information);
}

void tst_MappingDialog::leavingAsksOnlyWhenThereAreEdits_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Escape") << false;
    QTest::newRow("close box") << true;
}

// Escape and the window's close box ask the same question.
void tst_MappingDialog::leavingAsksOnlyWhenThereAreEdits()
{
    QFETCH(bool, closeBox);
    // The key goes to the widget given, and reaches the dialog only if that widget leaves it
    // alone. The steps therefore try Escape from the frame list and from the index field.
    const auto leave = [closeBox](MappingDialog &dialog, QWidget *focus) {
        if (closeBox)
            dialog.close();
        else
            QTest::keyClick(focus, Qt::Key_Escape);
    };
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8"}));
    // The text lacks the version comment that saving appends, so even a save without changes would
    // show in the comparison at the end.
    const QByteArray before = "<sdopdo><row index=\"1\" nrpdo=\"1\"/></sdopdo>";
    writeFile(m_configuration.sdoPdoFile(), before);
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    // Selecting and typing in the green fields is no edit of the mapping.
    int result = execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        enter(dialog, "2", 1, 2);
        leave(dialog, dialog.frameList());
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(m_prompter.texts(), QStringList());

    result = execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        enter(dialog, "2", 1, 2);
        click(dialog, "Btn_Create");
        // No answer has been prepared, and the question then counts as declined: the dialog stays
        // open with the new register beside the old one.
        leave(dialog, dialog.indexField());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.registerList()->count(), 2);
        // Prepares a yes for the next question only, which here means Discard.
        m_prompter.answerNext(true);
        leave(dialog, dialog.frameList());
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // One question for each of the two attempts in the second showing; leaving without edits in
    // the first showing added none.
    QCOMPARE(m_prompter.messages().size(), 2);
    QCOMPARE(m_prompter.messages().constFirst().kind, RecordingPrompter::Kind::Confirmation);
    // The first choice is the one that answering yes stands for, so swapping the two would turn
    // keeping into discarding.
    QCOMPARE(m_prompter.messages().constFirst().choices, QStringList({"&Discard", "Keep editing"}));
    QCOMPARE(readFile(m_configuration.sdoPdoFile()), before);
}

// Cancel must drop an edit in two places: the file stays byte for byte the same, and the dialog
// does not carry the edit into its next showing.
void tst_MappingDialog::cancelWritesNothing()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8"}));
    const QByteArray before = "<sdopdo><row index=\"1\" nrpdo=\"1\"/></sdopdo>";
    writeFile(m_configuration.sdoPdoFile(), before);
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        enter(dialog, "2", 1, 2);
        click(dialog, "Btn_Create");
        click(dialog, "Btn_Cancel");
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(readFile(m_configuration.sdoPdoFile()), before);
    // Shown again, the same object has to read the file afresh: one register, not the two it held
    // when cancelled.
    execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        QCOMPARE(dialog.registerList()->count(), 1);
    });
}

// A file can name a byte that the frame does not have. The list shows such a value as it is
// stored, but the choices cannot, so Modify replaces it.
void tst_MappingDialog::choiceBeyondTheFrameFallsBackToNone()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"2"}));
    // 113 is 7 * 16 + 1, so the high part is Byte 7 on a frame of 2 bytes.
    writeFile(m_configuration.sdoPdoFile(), "<sdopdo><row index=\"9\" nrpdo=\"1\" poscomp=\"113\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        QCOMPARE(items(dialog.registerList()), QStringList {"9; Byte 7 (beyond this PDO); Byte 1;"});
        dialog.registerList()->setCurrentRow(0);
        // The list of choices ends at Byte 2, so Byte 7 can only appear as None; the low part lies
        // within the frame and is kept.
        QCOMPARE(dialog.highPartList()->currentIndex(), 0);
        QCOMPARE(dialog.lowPartList()->currentIndex(), 1);
        // Nothing was changed by hand. Modify stores what the fields show, and with that the byte
        // beyond the frame is gone.
        click(dialog, "Btn_Modify");
        QCOMPARE(items(dialog.registerList()), QStringList {"9; None; Byte 1;"});
    });
}

// Follows the send-on-write choice, which the transmit editor has in addition, through Create,
// Copy, Paste, Modify and the file.
void tst_MappingDialog::transmitSendOnWrite()
{
    writeFile(m_configuration.transmitPdoFile(),
              "<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"8\"/><row COB-ID=\"0x182\" Dimension=\"8\"/>"
              "<row COB-ID=\"0x183\" Dimension=\"3\"/></Trasmit_PDO>");
    // The row has no Send_on_Write attribute. Such a register is shown as False.
    writeFile(m_configuration.transmitPdoDefineFile(),
              "<Transmit_PDO_Define><row Index=\"1\" NrPdo=\"1\" PosComp=\"0\"/></Transmit_PDO_Define>");
    TFTPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    QComboBox *send = dialog.sendOnWriteList();
    QVERIFY(send);
    QCOMPARE(items(send), (QStringList {"False", "True"}));
    const int result = execWith(dialog, [&] {
        // Row 2 is the third frame, with 3 bytes, so Byte 2 exists and the position becomes 2 * 16
        // + 0 = 32.
        dialog.frameList()->setCurrentRow(2);
        enter(dialog, "200", 2, 0);
        send->setCurrentIndex(1);
        click(dialog, "Btn_Create");
        dialog.registerList()->setCurrentRow(0);
        click(dialog, "Btn_Copy");

        // A click on a frame sets the choice back to False; a register shows its own.
        dialog.frameList()->setCurrentRow(0);
        QCOMPARE(send->currentIndex(), 0);
        // The copied register carried True, so the buffer holds this choice along with the index
        // and the bytes.
        click(dialog, "Btn_Paste");
        QCOMPARE(send->currentIndex(), 1);
        // Selecting the existing register replaces the pasted True with the register's own False.
        dialog.registerList()->setCurrentRow(0);
        QCOMPARE(send->currentIndex(), 0);
        enter(dialog, "201", 1, 2);
        send->setCurrentIndex(1);
        click(dialog, "Btn_Modify");
        dialog.registerList()->setCurrentRow(0);
        // The register is modified once with True and then with False. The second time nothing
        // else changes, so the file shows whether the choice alone is stored.
        send->setCurrentIndex(0);
        click(dialog, "Btn_Modify");
        click(dialog, "Btn_OK");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Frame order decides, not the order of creation: 201 on the first frame stands before 200 on
    // the third. 18 is 1 * 16 + 2.
    QCOMPARE(readFile(m_configuration.transmitPdoDefineFile()),
             projectFile("<Transmit_PDO_Define><row Index=\"201\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"0\"/>"
                         "<row Index=\"200\" NrPdo=\"3\" PosComp=\"32\" Send_on_Write=\"1\"/></Transmit_PDO_Define>"));
}

// The emergency editor has no send-on-write list, and its file links registers to entries by
// position rather than by a number.
void tst_MappingDialog::emergencyWritesEveryEntry()
{
    writeFile(m_configuration.emcyDefFile(),
              "<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0x1000\" Error_Register=\"1\"/>"
              "<row ID_EMCY=\"2\" EMCY_Error_Code=\"0x2000\" Error_Register=\"2\"/>"
              "<row ID_EMCY=\"3\" EMCY_Error_Code=\"0x3000\" Error_Register=\"3\"/></EMCY>");
    TFEMCYDefine dialog(englishStrings(), m_prompter, m_configuration);
    QCOMPARE(dialog.frameList()->objectName(), QStringLiteral("LB_EMCY_Frames"));
    QVERIFY(!dialog.sendOnWriteList());
    const int result = execWith(dialog, [&] {
        QCOMPARE(items(dialog.frameList()).first(), QStringLiteral("1\t0x1000\t1"));
        dialog.frameList()->setCurrentRow(1);
        // Emergency entries have no dimension. An emergency message has 8 bytes, of which the
        // error code takes 2 and the error register 1, leaving 5 to choose from.
        QCOMPARE(items(dialog.highPartList()),
                 (QStringList {"None", "Byte 1", "Byte 2", "Byte 3", "Byte 4", "Byte 5"}));
        enter(dialog, "300", 1, 2);
        click(dialog, "Btn_Create");
        click(dialog, "Btn_OK");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Every entry gets its EMCY_ROW, even an empty one. Without the first empty element the
    // register would belong to entry 1 when the file is read again.
    QCOMPARE(readFile(m_configuration.emcyWordFile()),
             projectFile("<EMCY_Word><EMCY_ROW/><EMCY_ROW><Dati Dati_Word=\"300\" Dati_Byte=\"18\"/></EMCY_ROW>"
                         "<EMCY_ROW/></EMCY_Word>"));
}

// If the file can't be parsed, exec reports it and returns Rejected without showing the dialog, so
// an empty editor can never overwrite the file.
void tst_MappingDialog::malformedFileIsReportedAndNotShown()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8"}));
    // The row element is never closed, which makes the closing sdopdo tag a mismatch.
    const QByteArray broken = "<sdopdo><row nrpdo=\"1\"></sdopdo>";
    writeFile(m_configuration.sdoPdoFile(), broken);
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    bool shown = false;
    // execWith is no use here, as it demands a visible modal dialog. This timer records whether
    // one appeared and closes it, so that the test ends either way.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.reject();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!shown);
    QCOMPARE(m_prompter.messages().size(), 1);
    // The message names the file the way the platform writes paths, so the expected path is
    // converted as well.
    QVERIFY(m_prompter.texts().first().contains(QDir::toNativeSeparators(m_configuration.sdoPdoFile())));
    // The exact column is left open, since it depends on how the XML reader counts.
    QVERIFY(m_prompter.texts().first().contains(QStringLiteral("line 1, column")));
    QCOMPARE(readFile(m_configuration.sdoPdoFile()), broken);
    // Let the timer's reject run against nothing before the dialog goes.
    QTest::qWait(1);
}

void tst_MappingDialog::textsAndLayout()
{
    // This dialog is never shown: title, size and captions must be in place once it is
    // constructed.
    TFTPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Define Transmit PDO Frames"));
    QCOMPARE(dialog.size(), QSize(629, 496));
    QCOMPARE(dialog.findChild<TitlePanel *>()->description(),
             QStringLiteral("Define Modbus Registers for Transmit PDO Frames"));
    const auto label = [&](const char *name) { return dialog.findChild<QLabel *>(QLatin1String(name))->text(); };
    QCOMPARE(label("L_CAN_Frame_Desc2"), QStringLiteral("Cob-ID          Dimension"));
    QCOMPARE(label("L_Send_on_Write"), QStringLiteral("Send PDO frame on Modbus Write"));
    QCOMPARE(label("L_Low_Part_Desc1"), QStringLiteral("Select the Byte to Put in the Low"));
    QCOMPARE(dialog.findChild<QPushButton *>("Btn_Paste")->text(), QStringLiteral("Paste"));
    QCOMPARE(dialog.findChild<QPushButton *>("Btn_Cancel")->text(), QStringLiteral("Cancel"));
    // None and 8 bytes make 9 entries, so the longest list opens without scrolling.
    QCOMPARE(dialog.highPartList()->maxVisibleItems(), 9);

    // A language change reaches the texts through Set_Lang.
    StringTable strings = englishStrings();
    TFRPDODefine receive(strings, m_prompter, m_configuration);
    TFTPDODefine transmit(strings, m_prompter, m_configuration);
    // The transmit editor has its own entry for the Modify caption, STR1216. The pilcrows enclose
    // the text and are not part of it.
    strings.applyLanguageText(u"STR1212 =\u00b6Senden\u00b6\r\nSTR1216 =\u00b6\u00c4ndern\u00b6\r\n");
    receive.Set_Lang();
    transmit.Set_Lang();
    QCOMPARE(transmit.findChild<QLabel *>("L_Send_on_Write")->text(), QStringLiteral("Senden"));
    QCOMPARE(transmit.findChild<QPushButton *>("Btn_Modify")->text(), QStringLiteral("\u00c4ndern"));
    // The receive editor takes its caption from another entry, so it stays English although it was
    // given the same table and the same call.
    QCOMPARE(receive.findChild<QPushButton *>("Btn_Modify")->text(), QStringLiteral("Modify"));
}

// Runs each kind of edit through undo and redo by keyboard. A step restores not only the register
// but also the place: the frame, the selection and the fields.
void tst_MappingDialog::keysUndoAndRedoTheEdits()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "2"}));
    writeFile(m_configuration.sdoPdoFile(), "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        QListWidget *registers = dialog.registerList();
        // The keys go to the register list, which shows that the shortcuts work while a list has
        // the focus.
        const auto key = [&](const QKeySequence &sequence) { QTest::keySequence(registers, sequence); };
        dialog.frameList()->setCurrentRow(0);
        enter(dialog, QStringLiteral("200"), 2, 1);
        click(dialog, "Btn_Create");
        QCOMPARE(items(registers), (QStringList {"100; Byte 1; Byte 2;", "200; Byte 2; Byte 1;"}));
        key(QKeySequence::Undo);
        QCOMPARE(items(registers), QStringList {"100; Byte 1; Byte 2;"});
        // The green fields keep what was typed, ready for another Create.
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("200"));
        // Ctrl+Y is given outright because the platform's standard redo keys may differ;
        // Ctrl+Shift+Z follows further down.
        key(QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(registers->count(), 2);

        // Undone, a deleted register is back and selected, its fields shown.
        registers->setCurrentRow(0);
        click(dialog, "Btn_Delete");
        QCOMPARE(items(registers), QStringList {"200; Byte 2; Byte 1;"});
        key(QKeySequence::Undo);
        QCOMPARE(registers->count(), 2);
        // The register returns to its old row 0 and is not appended after 200.
        QCOMPARE(registers->currentRow(), 0);
        QVERIFY(registers->currentItem()->isSelected());
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("100"));

        // Modify, undone on another frame: the editor goes back to the register's frame.
        enter(dialog, QStringLiteral("101"), 0, 1);
        click(dialog, "Btn_Modify");
        QCOMPARE(items(registers), (QStringList {"101; None; Byte 1;", "200; Byte 2; Byte 1;"}));
        // Moving to the other frame empties the fields and changes the list, so undo can't rely on
        // what is on display.
        dialog.frameList()->setCurrentRow(1);
        key(QKeySequence::Undo);
        QCOMPARE(dialog.frameList()->currentRow(), 0);
        QCOMPARE(items(registers), (QStringList {"100; Byte 1; Byte 2;", "200; Byte 2; Byte 1;"}));
        QCOMPARE(dialog.highPartList()->currentIndex(), 1);

        // Paste changes only the fields, and undo puts them back.
        registers->setCurrentRow(1);
        click(dialog, "Btn_Copy");
        dialog.frameList()->setCurrentRow(1);
        enter(dialog, QStringLiteral("7"), 1, 0);
        click(dialog, "Btn_Paste");
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("200"));
        // Paste is the latest step, so there is nothing to redo and the fields must not move.
        key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("200"));
        // Only the Paste is taken back. The 7 and Byte 1 had been entered by hand and were
        // recorded as the state before it.
        key(QKeySequence::Undo);
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("7"));
        QCOMPARE(dialog.highPartList()->currentIndex(), 1);
        QVERIFY(m_prompter.messages().isEmpty());
        click(dialog, "Btn_OK");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // All edits but the first Create were undone, so 100 is unchanged and 200 is stored with 2 *
    // 16 + 1 = 33.
    QCOMPARE(readFile(m_configuration.sdoPdoFile()),
             projectFile("<sdopdo><row index=\"100\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
                         "<row index=\"200\" subindex=\"0\" nrpdo=\"1\" poscomp=\"33\"/></sdopdo>"));
}

void tst_MappingDialog::undoInTheOtherTwoEditors()
{
    // The send-on-write choice is part of what a step puts back.
    writeFile(m_configuration.transmitPdoFile(), "<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"8\"/></Trasmit_PDO>");
    writeFile(m_configuration.transmitPdoDefineFile(),
              "<Transmit_PDO_Define><row Index=\"1\" NrPdo=\"1\" PosComp=\"0\"/></Transmit_PDO_Define>");
    TFTPDODefine transmit(englishStrings(), m_prompter, m_configuration);
    execWith(transmit, [&] {
        transmit.frameList()->setCurrentRow(0);
        transmit.registerList()->setCurrentRow(0);
        transmit.sendOnWriteList()->setCurrentIndex(1);
        // Both parts are None here. That is allowed, as the rule against equal bytes concerns real
        // bytes only.
        click(transmit, "Btn_Modify");
        QTest::keySequence(transmit.registerList(), QKeySequence::Undo);
        QCOMPARE(transmit.sendOnWriteList()->currentIndex(), 0);
        // The model is asked directly, for the first register of the first frame: undo has to
        // change the stored value and not just the list on display.
        QCOMPARE(transmit.model().registerAt(0, 0).Write, 0);
        QTest::keySequence(transmit.registerList(), QKeySequence::Redo);
        QCOMPARE(transmit.model().registerAt(0, 0).Write, 1);
        click(transmit, "Btn_OK");
    });
    // The redone step is what gets saved: the position is still 0 and the choice is now 1.
    QCOMPARE(readFile(m_configuration.transmitPdoDefineFile()),
             projectFile("<Transmit_PDO_Define><row Index=\"1\" NrPdo=\"1\" PosComp=\"0\" Send_on_Write=\"1\"/>"
                         "</Transmit_PDO_Define>"));

    writeFile(m_configuration.emcyDefFile(),
              "<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0x1000\" Error_Register=\"1\"/></EMCY>");
    TFEMCYDefine emergency(englishStrings(), m_prompter, m_configuration);
    execWith(emergency, [&] {
        emergency.frameList()->setCurrentRow(0);
        enter(emergency, "300", 1, 2);
        click(emergency, "Btn_Create");
        QTest::keySequence(emergency.registerList(), QKeySequence::Undo);
        QCOMPARE(emergency.registerList()->count(), 0);
        click(emergency, "Btn_OK");
    });
    // Undoing the only Create leaves the entry without registers, yet its row is still written.
    QCOMPARE(readFile(m_configuration.emcyWordFile()), projectFile("<EMCY_Word><EMCY_ROW/></EMCY_Word>"));
    QVERIFY(m_prompter.messages().isEmpty());
}

// Steps belong to one showing. Cancel throws the edits away and the next showing reads the file
// again, so an old step would refer to registers that are no longer there.
void tst_MappingDialog::historyEndsWithTheDialog()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8"}));
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    execWith(dialog, [&] {
        dialog.frameList()->setCurrentRow(0);
        enter(dialog, QStringLiteral("5"), 1, 0);
        click(dialog, "Btn_Create");
        QCOMPARE(dialog.history().count(), 1);
        click(dialog, "Btn_Cancel");
    });
    execWith(dialog, [&] {
        QCOMPARE(dialog.history().count(), 0);
        dialog.frameList()->setCurrentRow(0);
        // With an empty history the key must do nothing; above all it must not bring back the
        // cancelled register.
        QTest::keySequence(dialog.registerList(), QKeySequence::Undo);
        QCOMPARE(dialog.registerList()->count(), 0);
    });
}

// Searches registers and frames through the find bar. A hit on a register selects its frame as
// well, and hexadecimal input finds values that are listed in decimal.
void tst_MappingDialog::findSelectsTheFrameAndTheRegister()
{
    writeFile(m_configuration.rpdoDefFile(), receivePdos({"8", "2", "8"}));
    // Registers sit on the first and third frames and the second has none, so the searches have to
    // cross frames.
    writeFile(m_configuration.sdoPdoFile(),
              "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/>"
              "<row index=\"16\" nrpdo=\"3\" poscomp=\"1\"/></sdopdo>");
    TFRPDODefine dialog(englishStrings(), m_prompter, m_configuration);
    const int result = execWith(dialog, [&] {
        // A field has the focus only in an active window, so hasFocus below would fail without
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        FindBar *bar = dialog.findBar();
        QTest::keySequence(dialog.frameList(), QKeySequence::Find);
        QVERIFY(bar->isVisible());
        QLineEdit *field = bar->textField();
        QVERIFY(field->hasFocus());

        // A register in its other form, on the third frame.
        QTest::keyClicks(field, QStringLiteral("0x10"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(dialog.frameList()->currentRow(), 2);
        QCOMPARE(items(dialog.registerList()), QStringList {"16; None; Byte 1;"});
        QCOMPARE(dialog.registerList()->currentRow(), 0);
        QCOMPARE(dialog.indexField()->text(), QStringLiteral("16"));
        QCOMPARE(dialog.highPartList()->count(), 9);

        // Back to the first frame round the end, for a register there.
        field->clear();
        // 0x64 is 100, which lies before the current hit. F3 searches on from there, so the search
        // must pass the end to reach it.
        QTest::keyClicks(field, QStringLiteral("0x64"));
        QTest::keyClick(field, Qt::Key_F3);
        QCOMPARE(dialog.frameList()->currentRow(), 0);
        QCOMPARE(dialog.registerList()->currentRow(), 0);
        QCOMPARE(bar->note(), QStringLiteral("Went on from the top"));

        // A frame by its COB-ID (0x182 is 386): the frame alone is selected.
        field->clear();
        QTest::keyClicks(field, QStringLiteral("0x182"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(dialog.frameList()->currentRow(), 1);
        QCOMPARE(dialog.registerList()->count(), 0);
        // The frame has 2 bytes, so None and two choices show that its own lists were loaded.
        QCOMPARE(dialog.highPartList()->count(), 3);

        // The field isn't cleared this time, so the text becomes 0x1829, which matches no frame
        // and no register.
        QTest::keyClicks(field, QStringLiteral("9"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(bar->note(), QStringLiteral("Not found"));
        // A search without a hit leaves the selection where it was.
        QCOMPARE(dialog.frameList()->currentRow(), 1);

        // The first Escape closes only the bar. Were it passed on to the dialog, ending a search
        // would also end the editing.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QVERIFY(dialog.isVisible());
        click(dialog, "Btn_OK");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Search results appear as a note in the bar, never as a message box.
    QVERIFY(m_prompter.messages().isEmpty());
}

// Widgets, focus and modal dialogs need a full QApplication, which this macro creates.
QTEST_MAIN(tst_MappingDialog)
#include "tst_MappingDialog.moc"
