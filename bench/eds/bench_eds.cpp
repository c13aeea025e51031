// Prints how long the EDS import dialog takes to read e35.eds (130 KB, about 1100
// sections) and list its objects in the tree, and the same reading and listing of
// the model alone. Run it on the offscreen platform from a Release build:
// QT_QPA_PLATFORM=offscreen bench_eds [file.eds].

#include "DialogBenchSupport.h"
#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/eds/EdsImportDialog.h"
#include "tessaly/eds/EdsPdo.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextStream>
#include <QTreeWidget>

using namespace Tessaly;

namespace {

// Times one real dialog from key signal to finished repaint, then does the reading and selecting
// again with the model classes alone, so the gap between the figures shows what the widgets cost.
// main sets up a single dialog over an emptied access table and keeps it for every round,
// collecting nanosecond times in three Figures objects that are summarised after the loop. The
// first window paint is measured before the loop, which keeps that one-time cost out of round one.
constexpr int Rounds = 20;

} // namespace

int main(int argc, char *argv[])
{
    // Has to happen before QApplication is constructed, because Qt picks its platform plugin
    // there. A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(E35_EDS);

    StringTable strings;
    strings.buildDefaultTable();
    YesPrompter prompter;
    AccessTable table(clientSdoTable());
    table.clear();
    Ui::EdsImportDialog dialog(table, {}, strings, prompter);
    // Both widgets are found by object name, so renaming either in the dialog breaks this lookup
    // at run time, not at compile time.
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("E_File"));
    auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"));
    file->setText(path);

    const double applicationStart = paintMainWindowOnce();
    dialog.show();
    dialog.repaint();

    QElapsedTimer clock;
    Figures listed, modelRead, modelList;
    int items = 0;
    for (int round = 0; round < Rounds; ++round) {
        clock.start();
        // Return in the file field reads the file and lists it.
        Q_EMIT file->returnPressed();
        // repaint() paints at once, whereas update() would only queue the paint and leave it
        // outside the measured time.
        tree->viewport()->repaint();
        listed.add(clock.nsecsElapsed());
        // Starts from zero each round, so the printed number is the size of one listing. The clock
        // has already been read, so counting costs nothing in the figures.
        items = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++items;

        clock.restart();
        const EdsFile eds = EdsFile::read(path);
        modelRead.add(clock.nsecsElapsed());
        clock.restart();
        // The sum gives the model work a visible result and ends the run if the file offers
        // nothing to choose, since times for an empty listing would mean little.
        int choosable = 0;
        for (const EdsObject &object : eds.objects()) {
            for (const EdsEntry *entry : EdsImport::wholeObject(object))
                choosable += EdsImport::canBeChosen(*entry) ? 1 : 0;
        }
        for (const auto direction : {EdsPdo::Direction::DeviceTransmit, EdsPdo::Direction::DeviceReceive})
            choosable += int(EdsPdo::list(eds, direction, 5).size());
        modelList.add(clock.nsecsElapsed());
        if (choosable == 0)
            qFatal("nothing in %s can be chosen", qPrintable(path));
    }

    out << QFileInfo(path).fileName() << " (" << QFileInfo(path).size() << " bytes), " << items << " tree items, "
        << Rounds << " rounds, platform " << QGuiApplication::platformName() << "\n";
    out << "  (first paint of any window, one-time: " << QString::number(applicationStart, 'f', 2) << " ms)\n";
    out << "  read and list in the dialog, repaint (goal < 50 ms): " << listed.summary() << "\n";
    out << "Model alone:\n";
    out << "  read the file:                 " << modelRead.summary() << "\n";
    out << "  objects that can be chosen, PDOs: " << modelList.summary() << "\n";
    return 0;
}
