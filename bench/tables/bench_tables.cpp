// Prints how long the client SDO dialog takes with a full sdo.xml: filling and showing
// it, pasting 1500 rows over it and undoing that with Ctrl+Z, finding a text through
// the find bar, inserting and deleting a row at row 1 while it is shown, and checking
// and saving it on OK; and the model's find through all 1500 rows and 10 columns. Run it on the offscreen platform:
// QT_QPA_PLATFORM=offscreen bench_tables.

#include "DialogBenchSupport.h"
#include "tessaly/common/FindBar.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/TextSearch.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/AccessTableView.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/TFSDOClient.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace Tessaly;

namespace {

// Runs one dialog object through the same chain of user actions in every round, then times the
// model alone on the file the dialog saved. The actions run from a zero timer inside the dialog's
// modal loop and share one clock, restarted before each measured step. The steps build on each
// other: undo needs the paste, the search needs the restored rows, and the final row count needs
// both the insert and the delete. A wrong result aborts through qFatal, so figures are printed
// only if all rounds behaved as expected.
constexpr int Rounds = 20;

QByteArray fullSdoFile()
{
    // IndexA runs from 10 to 15000 in tens, so no two rows share it. The device number wraps
    // within 1 to 127 (row 126 gives 127, row 127 gives 1) and SubindexB within 0 to 255.
    QByteArray xml = "<sdo>";
    for (int row = 1; row <= 1500; ++row) {
        xml += "<row conf=\"50\" IndexA=\"" + QByteArray::number(row * 10) + "\" SubindexA=\"0\" devIDB=\""
            + QByteArray::number(row % 127 + 1) + "\" IndexB=\"0x2000\" SubindexB=\"" + QByteArray::number(row % 256)
            + "\" nbyteB=\"2\" mnemonico=\"Register number " + QByteArray::number(row) + "\"/>";
    }
    return xml + "</sdo><!--SW_VERSION = 2.001-->";
}

// 1500 rows of every column, as a spreadsheet copies them.
QString fullPaste()
{
    QString text;
    for (int row = 1; row <= 1500; ++row) {
        // Nine tab-separated fields fill table columns 1 to 9, which puts "Pasted n" in column 9,
        // where the paste is checked. The first field ends in 5 (15, 25, ...), so it never equals
        // an address from the file.
        text += QStringLiteral("%1\t0\t0\tReadWrite\t%2\t0x3000\t%3\t2\tPasted %4\n")
                    .arg(row * 10 + 5)
                    .arg(row % 127 + 1)
                    .arg(row % 256)
                    .arg(row);
    }
    return text;
}

// A key as the user presses it, to whatever widget has it.
void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent() handles the key before it returns, so the work falls within the measured time,
    // and the event can live on the stack. It carries no text, which suits shortcuts, Return and
    // Escape but not typing.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir folder;
    const QByteArray file = fullSdoFile();
    ActiveConfiguration configuration;
    configuration.setProjectName(QStringLiteral("Bench"));
    configuration.setProjectFolder(folder.path());

    StringTable strings;
    strings.buildDefaultTable();
    YesPrompter prompter;
    Ui::TFSDOClient dialog(strings, prompter, configuration);
    auto *view = dialog.findChild<Ui::AccessTableView *>(QStringLiteral("ASG"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("Btn_OK"));
    auto *insertRow = dialog.findChild<QPushButton *>(QStringLiteral("Btn_InsRow"));
    auto *deleteRow = dialog.findChild<QPushButton *>(QStringLiteral("Btn_DelRow"));
    QLineEdit *findField = dialog.findBar()->textField();
    QApplication::clipboard()->setText(fullPaste());

    const double applicationStart = paintMainWindowOnce();
    QElapsedTimer clock;

    Figures show, paste, undo, find, insert, remove, checkAndSave, modelParse, modelFill, modelCheck, modelSave,
        modelFind;
    for (int round = 0; round < Rounds; ++round) {
        QFile sdo(configuration.sdoFile());
        if (!sdo.open(QIODevice::WriteOnly) || sdo.write(file) != file.size())
            qFatal("cannot write %s", qPrintable(configuration.sdoFile()));
        sdo.close();

        QTimer::singleShot(0, &dialog, [&] {
            // The first complete paint ends the showing.
            dialog.repaint();
            show.add(clock.nsecsElapsed());

            view->setCurrentIndex(view->model()->index(0, 0));
            const QString firstMnemonic = dialog.table().cell(9, 1);
            clock.restart();
            press(view, Qt::Key_V, Qt::ControlModifier);
            view->viewport()->repaint();
            paste.add(clock.nsecsElapsed());
            if (dialog.table().cell(9, 1) != u"Pasted 1" || dialog.table().cell(9, 1500) != u"Pasted 1500")
                qFatal("the paste did not fill the table");

            clock.restart();
            press(view, Qt::Key_Z, Qt::ControlModifier);
            view->viewport()->repaint();
            undo.add(clock.nsecsElapsed());
            if (dialog.table().cell(9, 1) != firstMnemonic)
                qFatal("the undo did not bring the rows back");

            // From row 1 to the next to last row, through the bar as the user does.
            press(view, Qt::Key_F, Qt::ControlModifier);
            findField->setText(QStringLiteral("register number 1499"));
            clock.restart();
            press(findField, Qt::Key_Return);
            view->viewport()->repaint();
            find.add(clock.nsecsElapsed());
            if (view->currentIndex().row() != 1498)
                qFatal("the find bar did not find row 1499");
            press(findField, Qt::Key_Escape);

            // A full table takes no inserted row: the delete makes room for it.
            view->setCurrentIndex(view->model()->index(0, 0));
            clock.restart();
            deleteRow->click();
            view->viewport()->repaint();
            remove.add(clock.nsecsElapsed());

            clock.restart();
            insertRow->click();
            view->viewport()->repaint();
            insert.add(clock.nsecsElapsed());
            // The inserted row, left empty, would end the table: it goes again.
            deleteRow->click();

            clock.restart();
            ok->click();
            checkAndSave.add(clock.nsecsElapsed());
            if (dialog.isVisible())
                qFatal("OK did not close the dialog");
        });
        clock.start();
        if (dialog.exec() != QDialog::Accepted)
            qFatal("the dialog was not accepted");
        // Row 1 was deleted, and so was the empty row inserted in its place.
        QFile saved(configuration.sdoFile());
        if (!saved.open(QIODevice::ReadOnly) || saved.readAll().count("<row ") != 1499)
            qFatal("the saved file does not hold the 1499 rows left");

        // The same steps of the model alone, without the window.
        AccessTable table(clientSdoTable());
        clock.restart();
        const ProjectXmlDocument document = ProjectXmlDocument::load(configuration.sdoFile());
        modelParse.add(clock.nsecsElapsed());
        clock.restart();
        table.clear();
        table.load(document.root());
        modelFill.add(clock.nsecsElapsed());
        clock.restart();
        if (!table.check(strings).isEmpty())
            qFatal("the full table does not pass its check");
        modelCheck.add(clock.nsecsElapsed());
        QString error;
        clock.restart();
        if (!table.save(configuration.sdoFile(), &error))
            qFatal("%s", qPrintable(error));
        modelSave.add(clock.nsecsElapsed());

        // A number found in either form, through every cell: nothing matches it.
        QList<int> columns;
        for (int column = 1; column < table.columnCount(); ++column)
            columns.append(column);
        clock.restart();
        const AccessTable::FoundCell found = table.find(TextSearch(QStringLiteral("0x7FFF0000")), columns, 1, 1, false);
        modelFind.add(clock.nsecsElapsed());
        if (found.row != 0)
            qFatal("the find matched a cell it should not");
    }

    out << "Client SDO dialog, 1500 filled rows (" << file.size() << " bytes of sdo.xml), " << Rounds
        << " rounds, platform " << QGuiApplication::platformName() << "\n";
    out << "  (first paint of any window, one-time: " << QString::number(applicationStart, 'f', 2) << " ms)\n";
    out << "  fill from sdo.xml and show (goal < 100 ms):  " << show.summary() << "\n";
    out << "  paste 1500 rows, repaint (goal < 100 ms):    " << paste.summary() << "\n";
    out << "  Ctrl+Z of that paste, repaint (< 100 ms):    " << undo.summary() << "\n";
    out << "  find row 1499 from row 1, repaint (< 10 ms): " << find.summary() << "\n";
    out << "  insert row at row 1, repaint (goal < 16 ms): " << insert.summary() << "\n";
    out << "  delete row at row 1, repaint (goal < 16 ms): " << remove.summary() << "\n";
    out << "  OK: check and save (goal < 50 ms):          " << checkAndSave.summary() << "\n";
    out << "Model alone:\n";
    out << "  read sdo.xml into a document:                " << modelParse.summary() << "\n";
    out << "  fill the grid from the document:             " << modelFill.summary() << "\n";
    out << "  check:                                       " << modelCheck.summary() << "\n";
    out << "  save:                                        " << modelSave.summary() << "\n";
    out << "  find through 1500 x 9 data cells, no match:  " << modelFind.summary() << "\n";
    return 0;
}
