// Prints how long the client SDO dialog takes with a full sdo.xml: filling and showing
// it, inserting and deleting a row at row 1 while it is shown, and checking and saving
// it on OK. Run it on the offscreen platform: QT_QPA_PLATFORM=offscreen bench_tables.

#include "DialogBenchSupport.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/AccessTableView.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/TFSDOClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace Tessaly;

namespace {

constexpr int Rounds = 20;

QByteArray fullSdoFile()
{
    QByteArray xml = "<sdo>";
    for (int row = 1; row <= 1500; ++row) {
        xml += "<row conf=\"50\" IndexA=\"" + QByteArray::number(row * 10) + "\" SubindexA=\"0\" devIDB=\""
            + QByteArray::number(row % 127 + 1) + "\" IndexB=\"0x2000\" SubindexB=\"" + QByteArray::number(row % 256)
            + "\" nbyteB=\"2\" mnemonico=\"Register number " + QByteArray::number(row) + "\"/>";
    }
    return xml + "</sdo><!--SW_VERSION = 2.001-->";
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

    const double applicationStart = paintMainWindowOnce();
    QElapsedTimer clock;

    Figures show, insert, remove, checkAndSave, modelParse, modelFill, modelCheck, modelSave;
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
            clock.restart();
            insertRow->click();
            view->viewport()->repaint();
            insert.add(clock.nsecsElapsed());

            clock.restart();
            deleteRow->click();
            view->viewport()->repaint();
            remove.add(clock.nsecsElapsed());

            clock.restart();
            ok->click();
            checkAndSave.add(clock.nsecsElapsed());
            if (dialog.isVisible())
                qFatal("OK did not close the dialog");
        });
        clock.start();
        if (dialog.exec() != QDialog::Accepted)
            qFatal("the dialog was not accepted");
        // Inserting into the full table pushed its last row out.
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
    }

    out << "Client SDO dialog, 1500 filled rows (" << file.size() << " bytes of sdo.xml), " << Rounds
        << " rounds, platform " << QGuiApplication::platformName() << "\n";
    out << "  (first paint of any window, one-time: " << QString::number(applicationStart, 'f', 2) << " ms)\n";
    out << "  fill from sdo.xml and show (goal < 100 ms):  " << show.summary() << "\n";
    out << "  insert row at row 1, repaint (goal < 16 ms): " << insert.summary() << "\n";
    out << "  delete row at row 1, repaint (goal < 16 ms): " << remove.summary() << "\n";
    out << "  OK: check and save (goal < 50 ms):          " << checkAndSave.summary() << "\n";
    out << "Model alone:\n";
    out << "  read sdo.xml into a document:                " << modelParse.summary() << "\n";
    out << "  fill the grid from the document:             " << modelFill.summary() << "\n";
    out << "  check:                                       " << modelCheck.summary() << "\n";
    out << "  save:                                        " << modelSave.summary() << "\n";
    return 0;
}
