/*
 * Drives edits through a MappingHistory on a small two-frame model and checks the undo stack, the
 * register lists and the State values handed to the callback. The table-driven test takes one edit
 * per row through do, undo and redo against snapshots of the lists. The other test makes edits
 * that must leave the stack empty. Before each run init() writes new files and loads a new model,
 * so no row sees another row's edits.
 */
#include "MappingFixture.h"

#include "tessaly/mapping/MappingHistory.h"
#include "tessaly/mapping/ReceivePdoMapping.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace Tessaly;
using namespace Tessaly::Ui;
using State = MappingHistory::State;

// The undo history of the mapping editors, on the model alone: what each edit
// changed comes back with undo and goes again with redo, and the window is handed
// the frame, register and green fields to show.
class tst_MappingHistory final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void eachEditIsOneStep_data();
    void eachEditIsOneStep();
    void refusedEditIsNoStep();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    // Tests build their history on this model as a local object, so the history is gone before the
    // next init() replaces the model.
    std::unique_ptr<MappingModel> m_model;
};

namespace {

using Edit = std::function<void(MappingHistory &history)>;

TMod_Reg reg(const char *index, int high, int low)
{
    return {QString::fromLatin1(index), high, low, 0};
}

QList<QList<TMod_Reg>> registerLists(const MappingModel &model)
{
    // The lists are copied, so a snapshot keeps its values when the model is edited later.
    QList<QList<TMod_Reg>> lists;
    for (const MappingFrame &frame : model.frames())
        lists.append(frame.Lista_Mod_Reg);
    return lists;
}

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(TMod_Reg)

void tst_MappingHistory::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    const QString table = m_folder->filePath(QStringLiteral("rpdodef.xml"));
    const QString mapping = m_folder->filePath(QStringLiteral("sdopdo.xml"));
    QVERIFY(writeFile(table, receivePdos({"8", "2"})));
    // A poscomp is high byte * 16 + low byte: 18 gives register 100 the bytes 1 and 2, and 3 gives
    // register 101 no high byte and low byte 3.
    QVERIFY(writeFile(mapping,
                      "<sdopdo><row index=\"100\" nrpdo=\"1\" poscomp=\"18\"/>"
                      "<row index=\"101\" nrpdo=\"1\" poscomp=\"3\"/></sdopdo>"));
    m_model = std::make_unique<MappingModel>(receivePdoMapping());
    QCOMPARE(m_model->load(table, mapping), QString());
}

void tst_MappingHistory::eachEditIsOneStep_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QList<TMod_Reg>>("frame1"); // the first frame's list afterwards
    QTest::addColumn<QList<TMod_Reg>>("frame2");
    // What undo hands the window: the selection and the green fields before.
    QTest::addColumn<int>("shownFrame");
    QTest::addColumn<int>("shownRegister");
    QTest::addColumn<TMod_Reg>("shownFields");

    const QList<TMod_Reg> first {reg("100", 1, 2), reg("101", 0, 3)};
    QTest::newRow("create") << Edit([](MappingHistory &h) { h.create(1, -1, reg("200", 1, 0)); }) << first
                            << QList<TMod_Reg> {reg("200", 1, 0)} << 1 << -1 << reg("200", 1, 0);
    // Undone, the register shows what it held.
    QTest::newRow("modify") << Edit([](MappingHistory &h) { h.modify(0, 1, reg("0x65", 2, 4)); })
                            << QList<TMod_Reg> {reg("100", 1, 2), reg("0x65", 2, 4)} << QList<TMod_Reg> {} << 0 << 1
                            << reg("101", 0, 3);
    QTest::newRow("delete") << Edit([](MappingHistory &h) { h.remove(0, 0, reg("100", 1, 2)); })
                            << QList<TMod_Reg> {reg("101", 0, 3)} << QList<TMod_Reg> {} << 0 << 0 << reg("100", 1, 2);
    // A paste changes only the fields, so both lists stay as they were; the third argument is what
    // the fields held before, the fourth what they hold afterwards.
    QTest::newRow("paste") << Edit([](MappingHistory &h) { h.paste(1, -1, reg("7", 0, 0), reg("100", 1, 2)); }) << first
                           << QList<TMod_Reg> {} << 1 << -1 << reg("7", 0, 0);
}

void tst_MappingHistory::eachEditIsOneStep()
{
    QFETCH(Edit, edit);
    QList<State> shown;
    MappingHistory history(*m_model, [&](const State &state) { shown.append(state); });
    const QList<QList<TMod_Reg>> before = registerLists(*m_model);

    edit(history);
    QCOMPARE(history.stack().count(), 1);
    const QList<QList<TMod_Reg>> after = registerLists(*m_model);
    QTEST(after.at(0), "frame1");
    QTEST(after.at(1), "frame2");
    // QUndoStack::push() runs a command's redo() at once, yet the callback has to stay silent
    // until a real undo or redo.
    QVERIFY(shown.isEmpty());

    history.stack().undo();
    QCOMPARE(registerLists(*m_model), before);
    QCOMPARE(shown.size(), 1);
    QTEST(shown.constLast().frame, "shownFrame");
    QTEST(shown.constLast().reg, "shownRegister");
    QTEST(shown.constLast().fields, "shownFields");

    history.stack().redo();
    QCOMPARE(registerLists(*m_model), after);
    QCOMPARE(shown.size(), 2);
    // After a redo no register is selected, whichever edit was redone.
    QCOMPARE(shown.constLast().reg, -1);
}

void tst_MappingHistory::refusedEditIsNoStep()
{
    MappingHistory history(*m_model);
    // Index 100 is taken by a register of the other frame.
    QCOMPARE(history.create(1, -1, reg("100", 0, 0)), MappingModel::EditResult::IndexInUse);
    QCOMPARE(history.modify(0, 0, reg("70000", 0, 0)), MappingModel::EditResult::IndexOutOfRange);
    QCOMPARE(history.create(-1, -1, reg("5", 0, 0)), MappingModel::EditResult::NotSelected);
    // The second frame has no registers, so there is nothing at position 0 to remove.
    QVERIFY(!history.remove(1, 0, reg("5", 0, 0)));
    // Modify that writes the register as it is, and a paste of what the fields hold.
    QCOMPARE(history.modify(0, 0, reg("100", 1, 2)), MappingModel::EditResult::Done);
    // The fields before and after are equal, so undoing this paste would change nothing.
    history.paste(0, 0, reg("5", 1, 1), reg("5", 1, 1));
    QCOMPARE(history.stack().count(), 0);
}

QTEST_MAIN(tst_MappingHistory)
#include "tst_MappingHistory.moc"
