// Prints how long the receive PDO mapping dialog takes with 64 PDOs and 512 registers:
// showing it, a Create and a Modify (each with its in-use check over every register)
// with the register list repainted, Ctrl+Z and Ctrl+Y of the Modify, finding the
// modified register from the first PDO through the find bar, and OK. Run it on the offscreen platform:
// QT_QPA_PLATFORM=offscreen bench_mapping.

#include "DialogBenchSupport.h"
#include "tessaly/common/FindBar.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/mapping/TFRPDODefine.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace Tessaly;

namespace {

// Runs whole editing sessions on one dialog object: each round writes fresh input files, opens the
// dialog modally and plays the user's steps from a timer callback inside exec(). One shared clock
// is restarted before each timed step and read after the repaint, or after the click for OK. The
// steps build on each other: Create adds register 60000, Modify turns it into 60001, undo and redo
// go back and forth, the search looks for 60001, and OK saves it. Checks between the readings
// abort the run if a step had no effect.
constexpr int Rounds = 20;
constexpr int Frames = 64;
// 64 PDOs with 8 registers each make the 512 registers of the benchmark. The row numbers and
// expected counts below are derived from these two constants.
constexpr int RegistersPerFrame = 8;

// A short write also aborts, because the number of bytes written is compared with the size. The
// file closes when the function returns, so the dialog reads complete contents.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray receivePdoTable()
{
    QByteArray xml = "<rpdodef>";
    for (int frame = 0; frame < Frames; ++frame) {
        // The COB-ID is written in decimal: the first PDO gets 385 (0x181), the last 385 + 63 =
        // 448 (0x1C0).
        xml += "<row cobid=\"" + QByteArray::number(0x181 + frame)
            + "\" id_dev_orig=\"1\" dimension=\"8\" "
              "posind=\"0\" n_tpdo=\"0\" TimeOut=\"100\" Mnemonic=\"PDO "
            + QByteArray::number(frame + 1) + "\"/>";
    }
    return xml + "</rpdodef><!--SW_VERSION = 2.001-->";
}

QByteArray receiveMapping()
{
    QByteArray xml = "<sdopdo>";
    for (int frame = 0; frame < Frames; ++frame) {
        // poscomp packs two numbers into one byte, the upper half counting up while the lower
        // counts down: reg 0 gives 16 * 1 + 8 = 24 (0x18), reg 7 gives 16 * 8 + 1 = 129 (0x81).
        for (int reg = 0; reg < RegistersPerFrame; ++reg) {
            // Indexes run without gaps from 1000 to 1000 + 63 * 8 + 7 = 1511, which leaves 60000
            // and 60001 free for Create and Modify. nrpdo counts from 1, not from 0.
            xml += "<row index=\"" + QByteArray::number(1000 + frame * RegistersPerFrame + reg)
                + "\" subindex=\"0\" nrpdo=\"" + QByteArray::number(frame + 1) + "\" poscomp=\""
                + QByteArray::number(16 * (reg + 1) + (8 - reg)) + "\"/>";
        }
    }
    return xml + "</sdopdo><!--SW_VERSION = 2.001-->";
}

// A key as the user presses it, to whatever widget has it.
void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // sendEvent() calls the handler directly instead of queueing the event, so the key's work is
    // done when press() returns and the clock can be read right after it.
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
    ActiveConfiguration configuration;
    configuration.setProjectName(QStringLiteral("Bench"));
    configuration.setProjectFolder(folder.path());
    const QByteArray table = receivePdoTable();
    const QByteArray mapping = receiveMapping();

    StringTable strings;
    strings.buildDefaultTable();
    YesPrompter prompter;
    Ui::TFRPDODefine dialog(strings, prompter, configuration);
    auto *create = dialog.findChild<QPushButton *>(QStringLiteral("Btn_Create"));
    auto *modify = dialog.findChild<QPushButton *>(QStringLiteral("Btn_Modify"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("Btn_OK"));

    const double applicationStart = paintMainWindowOnce();
    QElapsedTimer clock;

    QLineEdit *findField = dialog.findBar()->textField();

    Figures show, createFigures, modifyFigures, undoFigures, redoFigures, findFigures, okFigures;
    for (int round = 0; round < Rounds; ++round) {
        // Both files are restored every round because OK saves the added register. Otherwise the
        // last PDO would start round two with nine registers and the count check after Modify
        // would fail.
        writeFile(configuration.rpdoDefFile(), table);
        writeFile(configuration.sdoPdoFile(), mapping);

        // exec() blocks until the dialog closes, so the steps are queued beforehand and run in its
        // event loop. Capturing by reference works because the locals outlive that call.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.repaint();
            show.add(clock.nsecsElapsed());

            // The last PDO: the in-use check runs over every register before it.
            dialog.frameList()->setCurrentRow(Frames - 1);
            dialog.indexField()->setText(QStringLiteral("60000"));
            dialog.highPartList()->setCurrentIndex(1);
            // Restarted only after the fields are filled, so the figure covers the click and the
            // repaint but not the preparation.
            clock.restart();
            create->click();
            dialog.registerList()->viewport()->repaint();
            createFigures.add(clock.nsecsElapsed());

            // Rows count from 0, so with eight registers already in the PDO, row 8 is the ninth
            // entry, the one Create has just added.
            dialog.registerList()->setCurrentRow(RegistersPerFrame);
            dialog.indexField()->setText(QStringLiteral("60001"));
            clock.restart();
            modify->click();
            dialog.registerList()->viewport()->repaint();
            modifyFigures.add(clock.nsecsElapsed());
            // Nine entries mean that Create added one and Modify changed it in place instead of
            // adding another.
            if (dialog.registerList()->count() != RegistersPerFrame + 1)
                qFatal("Create or Modify did not take");

            clock.restart();
            press(dialog.registerList(), Qt::Key_Z, Qt::ControlModifier);
            dialog.registerList()->viewport()->repaint();
            undoFigures.add(clock.nsecsElapsed());
            if (dialog.indexField()->text() != u"60000")
                qFatal("Ctrl+Z did not undo the Modify");
            clock.restart();
            press(dialog.registerList(), Qt::Key_Y, Qt::ControlModifier);
            dialog.registerList()->viewport()->repaint();
            // No check follows directly here, but the search below depends on the redo: without it
            // the register would still be 60000 and 60001 could not be found.
            redoFigures.add(clock.nsecsElapsed());

            // From the first PDO round to the last one's new register.
            dialog.frameList()->setCurrentRow(0);
            press(dialog.frameList(), Qt::Key_F, Qt::ControlModifier);
            // 0xEA61 is 60001 in decimal, so the search must match a hexadecimal entry with a
            // register typed in decimal. The text is set before the clock restarts, leaving only
            // the search itself in the figure.
            findField->setText(QStringLiteral("0xEA61"));
            clock.restart();
            press(findField, Qt::Key_Return);
            dialog.repaint();
            findFigures.add(clock.nsecsElapsed());
            if (dialog.frameList()->currentRow() != Frames - 1 || dialog.indexField()->text() != u"60001")
                qFatal("the find bar did not find register 60001");
            press(findField, Qt::Key_Escape);

            clock.restart();
            ok->click();
            okFigures.add(clock.nsecsElapsed());
            if (dialog.isVisible())
                qFatal("OK did not close the dialog");
        });
        // Started right before exec(), so the first reading in the callback includes whatever the
        // dialog loads on opening, its showing and one full repaint.
        clock.start();
        if (dialog.exec() != QDialog::Accepted)
            qFatal("the dialog was not accepted");
        QFile saved(configuration.sdoPdoFile());
        // Counts row elements in the saved file: 64 * 8 + 1 = 513, the original registers plus the
        // created one.
        if (!saved.open(QIODevice::ReadOnly) || saved.readAll().count("<row ") != Frames * RegistersPerFrame + 1)
            qFatal("the saved file does not hold every register");
    }

    out << "Receive PDO mapping dialog, " << Frames << " PDOs, " << Frames * RegistersPerFrame << " registers ("
        << mapping.size() << " bytes of sdopdo.xml), " << Rounds << " rounds, platform "
        << QGuiApplication::platformName() << "\n";
    out << "  (first paint of any window, one-time: " << QString::number(applicationStart, 'f', 2) << " ms)\n";
    out << "  read both files and show (goal < 50 ms):     " << show.summary() << "\n";
    out << "  Create on the last PDO, repaint (< 16 ms):   " << createFigures.summary() << "\n";
    out << "  Modify on the last PDO, repaint (< 16 ms):   " << modifyFigures.summary() << "\n";
    out << "  Ctrl+Z of the Modify, repaint (< 16 ms):     " << undoFigures.summary() << "\n";
    out << "  Ctrl+Y of the Modify, repaint (< 16 ms):     " << redoFigures.summary() << "\n";
    out << "  find 0xEA61 from PDO 1, repaint (< 10 ms):   " << findFigures.summary() << "\n";
    out << "  OK: write sdopdo.xml (goal < 50 ms):         " << okFigures.summary() << "\n";
    return 0;
}
