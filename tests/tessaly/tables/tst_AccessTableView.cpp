/*
 * Drives the grid of a real dialog with key presses and mouse clicks, to test how two program
 * settings change what Enter and a double click on a column border do. withGrid() opens the node
 * guarding dialog modally, runs the steps of a test inside its event loop and closes it again. The
 * settings must be filled in before that call, as the grid receives them before the dialog is
 * shown.
 */
#include "RecordingPrompter.h"
#include "TableFixture.h"

#include "tessaly/common/ProgramSettings.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/tables/AccessTableView.h"
#include "tessaly/tables/TFNodeGuard.h"

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Tessaly;
using namespace Tessaly::Ui;

namespace {

// Shows the node guarding table (four visible columns) and runs steps on its grid.
void withGrid(const ProgramSettings &settings, const std::function<void(AccessTableView *)> &steps)
{
    // These objects are declared before the dialog and so outlive it; the project folder is a
    // temporary one that goes with the scope.
    QTemporaryDir folder;
    ActiveConfiguration configuration;
    configuration.setProjectName(QStringLiteral("Test"));
    configuration.setProjectFolder(folder.path());
    RecordingPrompter prompter;
    TFNodeGuard dialog(englishStrings(), prompter, configuration);
    dialog.grid()->setTableOptions(&settings);
    // exec() blocks, so the steps are queued first and run once its event loop turns. They wait
    // for the active window because keyboard focus depends on it. A failed check only leaves the
    // steps, and the dialog is still closed below.
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        if (QTest::qWaitForWindowActive(&dialog))
            steps(dialog.grid());
        if (dialog.isVisible())
            dialog.reject();
    });
    dialog.exec();
}

// x is the column and y the row, the reverse of the order in index(row, column).
QPoint current(AccessTableView *view)
{
    return {view->currentIndex().column(), view->currentIndex().row()};
}

} // namespace

class tst_AccessTableView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterMoves_data();
    void enterMoves();
    void doubleClickOnColumnBorder_data();
    void doubleClickOnColumnBorder();
};

void tst_AccessTableView::enterMoves_data()
{
    QTest::addColumn<bool>("jump");
    QTest::addColumn<QPoint>("afterFirstField");
    QTest::addColumn<QPoint>("afterLastField");

    // Points are (model column, model row).
    QTest::newRow("down, as a spreadsheet") << false << QPoint(0, 1) << QPoint(3, 1);
    // From the last field, (3, 0), the cursor wraps to the first field of the next row, (0, 1).
    QTest::newRow("along the row, as Tab") << true << QPoint(1, 0) << QPoint(0, 1);
}

void tst_AccessTableView::enterMoves()
{
    QFETCH(bool, jump);
    QFETCH(QPoint, afterFirstField);
    QFETCH(QPoint, afterLastField);

    ProgramSettings settings;
    settings.enable_jump_field_tables = jump;
    withGrid(settings, [&](AccessTableView *view) {
        // Typed, then Enter: the text is kept and the cursor moves on.
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, '5');
        // Typing opens an editor that takes the focus; Enter has to go to that widget, not to the
        // view.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != view);
        QTest::keyClick(editor, Qt::Key_Return);
        // Runs what the key press has queued before the cursor and the cell are read.
        QCoreApplication::processEvents();
        QCOMPARE(current(view), afterFirstField);
        QCOMPARE(view->model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("5"));

        // Enter without typing, on the last field of the row.
        view->setCurrentIndex(view->model()->index(0, 3));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(current(view), afterLastField);
    });
}

void tst_AccessTableView::doubleClickOnColumnBorder_data()
{
    QTest::addColumn<bool>("autoSize");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void tst_AccessTableView::doubleClickOnColumnBorder()
{
    QFETCH(bool, autoSize);

    ProgramSettings settings;
    settings.Double_Click_Auto_Size = autoSize;
    withGrid(settings, [&](AccessTableView *view) {
        view->model()->setData(view->model()->index(0, 3), QStringLiteral("a mnemonic far wider than its column"));
        QHeaderView *header = view->horizontalHeader();
        view->setColumnWidth(3, 30);
        // No narrower than the header allows: the width of the font's widest glyph.
        const int narrow = view->columnWidth(3);
        // The last pixel inside section 3, where the header takes a click as one on the border: a
        // section at 300 that is 40 wide is hit at 339.
        const QPoint border(header->sectionViewportPosition(3) + header->sectionSize(3) - 1, header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, border);
        // The fitted width depends on the font, so it is only compared with a lower limit; with
        // the setting off the width must not move at all.
        if (autoSize)
            QCOMPARE_GT(view->columnWidth(3), 100);
        else
            QCOMPARE(view->columnWidth(3), narrow);
    });
}

QTEST_MAIN(tst_AccessTableView)
#include "tst_AccessTableView.moc"
