// Prints how long the EDS import dialog takes to read e35.eds (130 KB, about 1100
// sections) and list its objects in the tree, and the same reading and listing of
// the model alone. Then, each in a process of its own so that its memory is its
// own, files made to hurt a reader: 61 440 compact arrays, 65 535 object-list
// entries, 300 000 keys in one section; each read and listed by the model (as the
// command line does) and in the dialog, with the time and the peak memory of the
// process. Run it on the offscreen platform from a Release build:
// QT_QPA_PLATFORM=offscreen bench_eds [file.eds].

#include "DialogBenchSupport.h"
#include "tessaly/common/ProgramSettings.h"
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
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <memory>

#include <sys/resource.h>

using namespace Tessaly;

namespace {

constexpr int Rounds = 20;
constexpr QStringView HostileOption = u"--hostile";

// What the command line's listing asks of the model: every entry and every PDO.
int listModel(const EdsFile &eds)
{
    int listed = 0;
    for (const EdsObject &object : eds.objects()) {
        for (const EdsEntry *entry : EdsImport::wholeObject(object))
            listed += EdsImport::canBeChosen(*entry) ? 1 : 0;
    }
    for (const auto direction : {EdsPdo::Direction::DeviceTransmit, EdsPdo::Direction::DeviceReceive})
        listed += int(EdsPdo::list(eds, direction, 5).size());
    return listed;
}

// The hostile files, by name.
QByteArray hostileFile(QStringView name)
{
    QByteArray text;
    if (name == u"compact-arrays") {
        for (int index = 0x1000; index <= 0xFFFF; ++index)
            text += "[" + QByteArray::number(index, 16)
                + "]\nObjectType=8\nDataType=7\nAccessType=ro\nCompactSubObj=254\n";
    } else if (name == u"object-list") {
        text = "[OptionalObjects]\nSupportedObjects=65535\n";
        for (int entry = 1; entry <= 65535; ++entry)
            text += QByteArray::number(entry) + "=0x" + QByteArray::number(entry, 16) + "\n";
    } else if (name == u"many-keys") {
        text = "[2000]\nParameterName=Keys\nDataType=7\nAccessType=ro\n";
        for (int key = 1; key <= 300000; ++key)
            text += "K" + QByteArray::number(key) + "=1\n";
    }
    return text;
}

// In the child process: one hostile file read and listed, then loaded in the dialog.
int runHostile(const QString &path, QTextStream &out)
{
    StringTable strings;
    strings.buildDefaultTable();
    YesPrompter prompter;
    AccessTable table(clientSdoTable());
    table.clear();
    QElapsedTimer clock;
    clock.start();
    // The command line's part, gone before the dialog's as in the programs.
    auto eds = std::make_unique<EdsFile>(EdsFile::read(path));
    const double read = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    listModel(*eds);
    const double listed = double(clock.nsecsElapsed()) / 1e6;
    const qsizetype notes = eds->notes().size();
    eds.reset();

    ProgramSettings settings;
    Ui::EdsImportDialog dialog(table, {}, strings, prompter, settings);
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("E_File"));
    file->setText(path);
    dialog.show();
    clock.restart();
    Q_EMIT file->editingFinished();
    dialog.findChild<QTreeWidget *>(QStringLiteral("TV_Objects"))->viewport()->repaint();
    const double shown = double(clock.nsecsElapsed()) / 1e6;

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    out << QStringLiteral("read %1 ms, listed %2 ms, %3 notes; in the dialog %4 ms; peak memory %5 MB")
               .arg(read, 0, 'f', 1)
               .arg(listed, 0, 'f', 1)
               .arg(notes)
               .arg(shown, 0, 'f', 1)
               .arg(double(usage.ru_maxrss) / 1024, 0, 'f', 0)
        << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == HostileOption)
        return runHostile(arguments.at(2), out);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(E35_EDS);

    StringTable strings;
    strings.buildDefaultTable();
    YesPrompter prompter;
    AccessTable table(clientSdoTable());
    table.clear();
    ProgramSettings settings;
    Ui::EdsImportDialog dialog(table, {}, strings, prompter, settings);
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
        // Return in the file field (or Tab) reads the file and lists it.
        Q_EMIT file->editingFinished();
        tree->viewport()->repaint();
        listed.add(clock.nsecsElapsed());
        items = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++items;

        clock.restart();
        const EdsFile eds = EdsFile::read(path);
        modelRead.add(clock.nsecsElapsed());
        clock.restart();
        const int choosable = listModel(eds);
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
    out.flush();

    // Each goal: under 1 s and under 200 MB.
    out << "Hostile files (goal: each under 1 s and 200 MB):\n";
    QTemporaryDir folder;
    for (const QString &name :
         {QStringLiteral("compact-arrays"), QStringLiteral("object-list"), QStringLiteral("many-keys")}) {
        const QString hostilePath = folder.filePath(name + u".eds");
        QFile hostile(hostilePath);
        if (!hostile.open(QIODevice::WriteOnly) || hostile.write(hostileFile(name)) < 0)
            qFatal("cannot write %s", qPrintable(hostilePath));
        hostile.close();
        out << "  " << name << " (" << hostile.size() << " bytes): ";
        out.flush();
        QProcess child;
        // Its figures only; the platform's warnings stay out of them.
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(app.applicationFilePath(), {HostileOption.toString(), hostilePath});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            qFatal("the run on %s failed", qPrintable(name));
    }
    return 0;
}
