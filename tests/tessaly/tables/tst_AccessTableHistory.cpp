/*
 * Runs single edits on an AccessTableItemModel and compares the cells of the AccessTable under it
 * before the edit, after it, after undo and after redo. The data-driven test gets each edit as a
 * function object together with the rows it must leave, so one body serves typing, pasting,
 * filling, clearing and moving rows. The other tests cover the origin of a deleted row, edits that
 * must not reach the history, and the loss of undone steps. Each test builds its own table and
 * model, so no state passes between them.
 */
#include "TableFixture.h"

#include "tessaly/tables/AccessTableItemModel.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace Tessaly;
using namespace Tessaly::Ui;

// The undo history of the tables, on the model alone: every edit the grid makes is
// one step that undo takes back and redo makes again.
class tst_AccessTableHistory final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachEditIsOneStep_data();
    void eachEditIsOneStep();
    void deletedRowComesBackWithItsOrigin();
    void editThatChangesNothingIsNoStep();
    void aNewEditDropsWhatWasUndone();
};

namespace {

using Edit = std::function<void(AccessTableItemModel &model)>;

// Row and column count from 1 here, the model's columns from 0: column 9 of an SDO row is model
// column 8.
QModelIndex at(const AccessTableItemModel &model, int row, int column)
{
    return model.index(AccessTableItemModel::modelRow(row), column - 1);
}

} // namespace

// QTest::addColumn() takes only types known to the meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(const Tessaly::AccessTableDescription *)
Q_DECLARE_METATYPE(Edit)

void tst_AccessTableHistory::eachEditIsOneStep_data()
{
    QTest::addColumn<const AccessTableDescription *>("description");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QList<QStringList>>("after"); // rows 1 to 4

    const AccessTableDescription *sdo = &clientSdoTable();
    const AccessTableDescription *tpdo = &transmitPdoTable();
    // The same rows are filled in by eachEditIsOneStep(); change both places together, or the
    // expected cells start from another table.
    const QStringList sdo1 {"100", "1", "2", "ReadWrite", "5", "0x2000", "1", "2", "Speed"};
    const QStringList sdo2 {"101", "1", "2", "ReadOnly", "5", "0x2001", "0", "2", "Load"};
    const QStringList empty9(9);
    QTest::newRow("typed cell") << sdo << Edit([](AccessTableItemModel &m) {
        m.setData(at(m, 1, 9), QStringLiteral("Torque"));
    }) << QList<QStringList> {with(sdo1, 9, "Torque"), sdo2, empty9, empty9};
    QTest::newRow("pick-list choice") << sdo << Edit([](AccessTableItemModel &m) {
        m.setData(at(m, 2, 4), QStringLiteral("ReadWrite"));
    }) << QList<QStringList> {sdo1, with(sdo2, 4, "ReadWrite"), empty9, empty9};
    const QStringList tpdo1 {"0x181", "8", "10", "Y", "N", "100", "a"};
    const QStringList empty7(7);
    QTest::newRow("check box") << tpdo
                               << Edit([](AccessTableItemModel &m) { m.setData(at(m, 1, 4), QStringLiteral("N")); })
                               << QList<QStringList> {with(tpdo1, 4, "N"), empty7, empty7, empty7};
    // paste() counts from 0, unlike at(): model row 1 and columns 0 and 1 are the first two cells
    // of table row 2. Three lines therefore reach row 4, and the other cells of row 2 stay.
    QTest::newRow("paste of a range") << sdo << Edit([](AccessTableItemModel &m) {
        m.paste(1, {0, 1}, {{"200", "3"}, {"201", "4"}, {"202", "5"}});
    })
                                      << QList<QStringList> {sdo1, with(with(sdo2, 1, "200"), 2, "3"),
                                                             with(with(empty9, 1, "201"), 2, "4"),
                                                             with(with(empty9, 1, "202"), 2, "5")};
    // The selection includes row 3, which is still empty; all three cells together must make one
    // step.
    QTest::newRow("fill of a selection") << sdo << Edit([](AccessTableItemModel &m) {
        m.fillCells({at(m, 1, 8), at(m, 2, 8), at(m, 3, 8)}, QStringLiteral("4"));
    }) << QList<QStringList> {with(sdo1, 8, "4"), with(sdo2, 8, "4"), with(empty9, 8, "4"), empty9};
    QTest::newRow("clearing cells") << sdo << Edit([](AccessTableItemModel &m) {
        m.fillCells({at(m, 1, 1), at(m, 2, 9)}, {});
    }) << QList<QStringList> {with(sdo1, 1, ""), with(sdo2, 9, ""), empty9, empty9};
    // insertRow() and deleteRow() count rows from 1, unlike paste(): the old row 1 moves to row 2.
    QTest::newRow("insert row") << sdo << Edit([](AccessTableItemModel &m) { m.insertRow(1); })
                                << QList<QStringList> {empty9, sdo1, sdo2, empty9};
    QTest::newRow("delete row") << sdo << Edit([](AccessTableItemModel &m) { m.deleteRow(1); })
                                << QList<QStringList> {sdo2, empty9, empty9, empty9};
}

void tst_AccessTableHistory::eachEditIsOneStep()
{
    QFETCH(const AccessTableDescription *, description);
    QFETCH(Edit, edit);
    QFETCH(QList<QStringList>, after);
    AccessTable table(*description);
    // The description is recognised by its address, which works because clientSdoTable() hands out
    // the same object at each call.
    if (description == &clientSdoTable()) {
        fillRows(table,
                 {{"100", "1", "2", "ReadWrite", "5", "0x2000", "1", "2", "Speed"},
                  {"101", "1", "2", "ReadOnly", "5", "0x2001", "0", "2", "Load"}});
    } else {
        fillRows(table, {{"0x181", "8", "10", "Y", "N", "100", "a"}});
    }
    const QList<QStringList> before = rowCells(table, 4);
    AccessTableItemModel model(table);
    QSignalSpy changed(&model, &AccessTableItemModel::dataChanged);

    edit(model);
    QCOMPARE(rowCells(table, 4), after);
    // An edit of several cells must not leave one step per cell, or a single undo would take back
    // only part of it.
    QCOMPARE(model.history()->count(), 1);
    QVERIFY(!changed.isEmpty());

    // Without this the signals of the edit itself would satisfy the check after undo.
    changed.clear();
    model.history()->undo();
    QCOMPARE(rowCells(table, 4), before);
    QVERIFY(!changed.isEmpty());
    model.history()->redo();
    QCOMPARE(rowCells(table, 4), after);
    // A second undo shows that redo leaves the step as it was, ready to be taken back again.
    model.history()->undo();
    QCOMPARE(rowCells(table, 4), before);
}

void tst_AccessTableHistory::deletedRowComesBackWithItsOrigin()
{
    AccessTable table(receivePdoTable());
    // Both rows have dimension 8, so only the Cob-ID differs between them; the list of restored
    // cells below depends on that.
    QCOMPARE(loadText(table, "<rpdodef><row cobid=\"1\" dimension=\"8\"/><row cobid=\"2\" dimension=\"8\"/></rpdodef>"),
             0);
    AccessTableItemModel model(table);
    QSignalSpy restored(&model, &AccessTableItemModel::cellsRestored);
    model.deleteRow(1);
    // The mapping of the deleted row would go at the next save ...
    QCOMPARE(table.savedRowOrigins(), QList<int> {2});
    QVERIFY(restored.isEmpty());
    model.history()->undo();
    // ... and stays now, under its own frame.
    QCOMPARE(table.savedRowOrigins(), (QList<int> {1, 2}));
    // Undo reports itself once, with the cells whose text it changed. Row 1 goes from Cob-ID 2
    // back to 1 while its dimension stays 8, so model index (0, 1) is not in the list.
    QCOMPARE(restored.size(), 1);
    QCOMPARE(restored.constFirst().constFirst().toInt(), 0);
    // The Cob-ID of row 1, and the whole of row 2 that was empty.
    QCOMPARE(restored.constFirst().at(1).value<QModelIndexList>(),
             (QModelIndexList {model.index(0, 0), model.index(1, 0), model.index(1, 1)}));
}

void tst_AccessTableHistory::editThatChangesNothingIsNoStep()
{
    AccessTable table(clientSdoTable());
    fillRows(table, {{"100"}});
    AccessTableItemModel model(table);
    model.setData(at(model, 1, 1), QStringLiteral("100"));
    // A pick list keeps only its items: anything else clears the cell, here empty already.
    model.setData(at(model, 1, 4), QStringLiteral("Sometimes"));
    // Clearing a cell that is already empty, and pasting an empty block, leave the table as it was
    // and so add no step.
    model.fillCells({at(model, 2, 2)}, {});
    model.paste(1500, {0}, {});
    QCOMPARE(model.history()->count(), 0);
}

// After the undo of "2" the edit "3" takes its place in the history, so redo finds nothing to do:
// row 2 stays empty and two undos are enough to empty the table.
void tst_AccessTableHistory::aNewEditDropsWhatWasUndone()
{
    AccessTable table(clientSdoTable());
    AccessTableItemModel model(table);
    model.setData(at(model, 1, 1), QStringLiteral("1"));
    model.setData(at(model, 2, 1), QStringLiteral("2"));
    model.history()->undo();
    model.setData(at(model, 3, 1), QStringLiteral("3"));
    model.history()->redo();
    QCOMPARE(rowCells(table, 3),
             (QList<QStringList> {with(QStringList(9), 1, "1"), QStringList(9), with(QStringList(9), 1, "3")}));
    model.history()->undo();
    model.history()->undo();
    QCOMPARE(rowCells(table, 3), QList<QStringList>(3, QStringList(9)));
}

QTEST_MAIN(tst_AccessTableHistory)
#include "tst_AccessTableHistory.moc"
