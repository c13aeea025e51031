// The try window on the offscreen platform, with the nodes simulated on a virtual
// CAN bus of its own, and prints:
//  1. the GUI thread's CPU share while the registers change 1000 times a second
//     (25 receive PDOs of 8 bytes, 4 registers each, every 100 ms from the
//     simulated nodes): the emulation alone, then with the window over it;
//  2. the repaint of the visible lines of the register table of a configuration
//     with 1500 client SDO rows, scrolled from top to bottom;
// With --screenshot FILE it only runs the demo configuration for a few seconds
// with its nodes simulated, on the window's own defaults (virtualcan:can0, Modbus
// TCP 127.0.0.1:1502), and grabs the window into FILE: the README's picture.
// Usage: bench_tryout [seconds of the CPU figure, default 10] | --screenshot FILE

#include "DialogBenchSupport.h"
#include "canopen/SimulatedNodes.h"
#include "tessaly/common/ProgramSettings.h"
#include "tessaly/emulator/EmulatedConfiguration.h"
#include "tessaly/emulator/GatewayEmulator.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/tryout/RegisterTableModel.h"
#include "tessaly/tryout/TryWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace Tessaly;

namespace {

constexpr int ChangingPdos = 25;
constexpr int SdoRows = 1500;

QString canUrl()
{
    static const QString url = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return QStringLiteral("virtualcan:tcp://127.0.0.1:%1/can0").arg(probe.serverPort());
    }();
    return url;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

const QString ParGen
    = QStringLiteral("<Par_Gen><Select_Device_Type>1</Select_Device_Type><CAN_id>1</CAN_id><CAN_Baud>1000</CAN_Baud>"
                     "<CAN_timeoutsdo>1000</CAN_timeoutsdo><M_devid>1</M_devid><M_baud>7</M_baud><M_parity>0</M_parity>"
                     "<M_ser>0</M_ser></Par_Gen>");

// Receive PDOs 0x181 to 0x199 of 8 bytes, each filling 4 registers from 1000 on.
void writeChangingConfiguration(const QString &folder)
{
    writeText(folder + QStringLiteral("/ParGen.xml"), ParGen);
    QString pdos = QStringLiteral("<rpdodef>");
    QString mapping = QStringLiteral("<sdopdo>");
    for (int pdo = 0; pdo < ChangingPdos; ++pdo) {
        pdos += QStringLiteral("<row cobid=\"0x%1\" id_dev_orig=\"%2\" dimension=\"8\" posind=\"0\" n_tpdo=\"0\" "
                               "TimeOut=\"0\" Mnemonic=\"PDO %2\"/>")
                    .arg(0x181 + pdo, 0, 16)
                    .arg(pdo + 1);
        for (int k = 0; k < 4; ++k) {
            mapping += QStringLiteral("<row index=\"%1\" subindex=\"0\" nrpdo=\"%2\" poscomp=\"%3\"/>")
                           .arg(1000 + 4 * pdo + k)
                           .arg(pdo + 1)
                           .arg(16 * (2 * k + 1) + 2 * k + 2);
        }
    }
    writeText(folder + QStringLiteral("/rpdodef.xml"), pdos + QStringLiteral("</rpdodef>"));
    writeText(folder + QStringLiteral("/sdopdo.xml"), mapping + QStringLiteral("</sdopdo>"));
}

// Client SDO rows of nodes 2 to 16, registers 1000 on.
void writeSdoConfiguration(const QString &folder)
{
    writeText(folder + QStringLiteral("/ParGen.xml"), ParGen);
    QString sdo = QStringLiteral("<sdo>");
    for (int row = 0; row < SdoRows; ++row) {
        sdo += QStringLiteral("<row conf=\"18\" IndexA=\"%1\" SubindexA=\"0\" devIDB=\"%2\" IndexB=\"%3\" "
                              "SubindexB=\"0\" nbyteB=\"2\" mnemonico=\"Object %4\"/>")
                   .arg(1000 + row)
                   .arg(2 + row % 15)
                   .arg(0x2000 + row)
                   .arg(row + 1);
    }
    writeText(folder + QStringLiteral("/sdo.xml"), sdo + QStringLiteral("</sdo>"));
}

EmulatedConfiguration compile(const QString &folder)
{
    ActiveConfiguration configuration;
    configuration.setProjectName(QDir(folder).dirName());
    configuration.setProjectFolder(folder);
    YesPrompter prompter;
    QString error;
    std::optional<EmulatedConfiguration> emulated = EmulatedConfiguration::compile(
        ProjectFileSet::loadAll(configuration), prompter, CompileDiagnostics::MissingFiles::Skip, &error);
    if (!emulated)
        qFatal("cannot compile %s: %s", qPrintable(folder), qPrintable(error));
    return std::move(*emulated);
}

ActiveConfiguration project(const QString &folder)
{
    ActiveConfiguration configuration;
    configuration.setProjectName(QDir(folder).dirName());
    configuration.setProjectFolder(folder);
    return configuration;
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Starts the window with the nodes simulated, on the bench's own bus and port
// unless the window's defaults are asked for.
void start(Ui::TryWindow &window, bool ownBus = true)
{
    if (ownBus) {
        window.findChild<QComboBox *>(QStringLiteral("CanInterface"))->setEditText(canUrl());
        window.findChild<QSpinBox *>(QStringLiteral("ModbusPort"))->setValue(freePort());
    }
    window.findChild<QCheckBox *>(QStringLiteral("SimulateNodes"))->setChecked(true);
    window.findChild<QPushButton *>(QStringLiteral("Start"))->click();
    if (!window.isRunning())
        qFatal("the try window did not start");
}

struct Load
{
    double cpuShare = 0;
    double changesPerSecond = 0;
    double repaintsPerSecond = 0;
};

// The GUI thread's share of one core, and the register changes the engine reported.
Load measure(GatewayEmulator &emulator, int seconds, const QAbstractItemModel *model = nullptr)
{
    // The simulated nodes start their PDOs when the bus has taken them in.
    runFor(1500);
    quint64 changes = 0;
    quint64 repaints = 0;
    const auto counted = QObject::connect(&emulator, &GatewayEmulator::registerChanged, [&changes] { ++changes; });
    QMetaObject::Connection painted;
    if (model)
        painted = QObject::connect(model, &QAbstractItemModel::dataChanged, [&repaints] { ++repaints; });
    QElapsedTimer wall;
    wall.start();
    const double cpu = threadCpuSeconds();
    runFor(seconds * 1000);
    const double used = threadCpuSeconds() - cpu;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    QObject::disconnect(counted);
    QObject::disconnect(painted);
    return {100.0 * used / elapsed, double(changes) / elapsed, double(repaints) / elapsed};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus*=false"));
    const QStringList arguments = QApplication::arguments().mid(1);
    StringTable strings;
    strings.buildDefaultTable();
    ProgramSettings settings;
    YesPrompter prompter;

    if (arguments.size() == 2 && arguments.constFirst() == u"--screenshot") {
        const QString demo = QStringLiteral(TESSALY_DEMO);
        Ui::TryWindow window(compile(demo), project(demo), strings, settings, prompter);
        window.resize(1180, 640);
        window.show();
        start(window, false);
        runFor(4000);
        if (!window.grab().save(arguments.at(1)))
            qFatal("cannot write %s", qPrintable(arguments.at(1)));
        std::printf("the demo after 4 s: %s\n", qPrintable(arguments.at(1)));
        return 0;
    }
    const int seconds = arguments.isEmpty() ? 10 : std::max(1, arguments.constFirst().toInt());

    QTemporaryDir dir;
    const QString changing = dir.filePath(QStringLiteral("Changing"));
    const QString sdoRows = dir.filePath(QStringLiteral("SdoRows"));
    QDir().mkpath(changing);
    QDir().mkpath(sdoRows);
    writeChangingConfiguration(changing);
    writeSdoConfiguration(sdoRows);

    // 1. The emulation alone, then under the window.
    const EmulatedConfiguration load = compile(changing);
    {
        GatewayEmulator::Options options;
        options.setCan(canUrl());
        options.tcpPort = freePort();
        options.simulateNodes = true;
        GatewayEmulator emulator(load.image, load.claims, options);
        QString error;
        if (!emulator.open(&error))
            qFatal("%s", qPrintable(error));
        const Load alone = measure(emulator, seconds);
        // Each frame fills both halves of its four registers: two changes a register.
        std::printf("1. %d receive PDOs every %d ms fill %d registers: %.0f register updates/s (%.0f value changes "
                    "of a half)\n",
                    ChangingPdos, int(CanOpen::SimulatedNodes::PdoPeriodUs / 1000), 4 * ChangingPdos,
                    4.0 * ChangingPdos * 1e6 / CanOpen::SimulatedNodes::PdoPeriodUs, alone.changesPerSecond);
        std::printf("   GUI thread, the emulation and the simulated nodes alone: %.1f %% of one core\n",
                    alone.cpuShare);
    }
    {
        Ui::TryWindow window(load, project(changing), strings, settings, prompter);
        window.resize(1200, 760);
        window.show();
        start(window);
        const Load shown = measure(*window.emulator(), seconds, &window.registerModel());
        std::printf("   GUI thread with the try window over them: %.1f %% of one core (%.0f value changes/s, "
                    "%.0f dataChanged signals/s)\n",
                    shown.cpuShare, shown.changesPerSecond, shown.repaintsPerSecond);
    }

    // 2. The visible lines of the 1500-row table, repainted at 40 places from top to bottom.
    {
        Ui::TryWindow window(compile(sdoRows), project(sdoRows), strings, settings, prompter);
        window.resize(1200, 760);
        window.show();
        start(window);
        runFor(2000);
        QTableView *view = window.registerView();
        QScrollBar *bar = view->verticalScrollBar();
        view->viewport()->repaint();
        Figures repaint;
        constexpr int Places = 40;
        for (int i = 0; i < Places; ++i) {
            bar->setValue(bar->maximum() * i / (Places - 1));
            QElapsedTimer timer;
            timer.start();
            view->viewport()->repaint();
            repaint.add(timer.nsecsElapsed());
        }
        const int visible = view->rowAt(view->viewport()->height() - 1) - view->rowAt(0) + 1;
        std::printf("2. %d lines, %d visible: repaint of the visible lines %s\n", window.registerModel().rowCount(),
                    visible, qPrintable(repaint.summary()));
    }

    return 0;
}
