// tessaly-cli update of a device without Ethernet port, start to end (compile
// included), against the simulated device on a pseudo-terminal timed as 115200
// bit/s 8N1: a 128 KiB firmware and the compiled configuration, both written and
// read back. Prints the elapsed time, the lower bound (the characters that crossed
// the line at 11520 a second plus the pauses the sequence prescribes) and their
// ratio.

#include "WireTimeBound.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/sim/PtyBootLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QTemporaryDir home;
    const QString configuration = home.filePath(QStringLiteral("PROJECTS/Bench"));
    QDir().mkpath(configuration);
    QDir().mkpath(home.filePath(QStringLiteral("MASTER")));
    QDirIterator inputs(QStringLiteral(CONFIGURATION), {QStringLiteral("*.xml")}, QDir::Files);
    while (inputs.hasNext()) {
        const QString input = inputs.next();
        QFile::copy(input, configuration + QLatin1Char('/') + QFileInfo(input).fileName());
    }
    constexpr Quillup::DeviceArea firmwareArea = *Quillup::DeviceArea::byNumber(0);
    QByteArray firmware(firmwareArea.size(), '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(firmware.data()), firmware.size() / 4);
    QFile firmwareFile(home.filePath(QStringLiteral("MASTER/sim40917.sim")));
    if (!firmwareFile.open(QIODevice::WriteOnly) || firmwareFile.write(firmware) != firmware.size()) {
        std::fprintf(stderr, "cannot write the firmware file\n");
        return 1;
    }
    firmwareFile.close();

    Quillup::Sim::PtyBootLoader line(true);
    QString error;
    if (!line.start(&error)) {
        std::fprintf(stderr, "cannot start the simulated device: %s\n", qPrintable(error));
        return 1;
    }

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESSALY_HOME"), home.path());
    cli.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    cli.start(QStringLiteral(TESSALY_CLI),
              {QStringLiteral("update"), configuration, QStringLiteral("--port"), line.portName()});
    cli.waitForFinished(600000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const QByteArray log = cli.readAllStandardError();

    QFile bank(configuration + QStringLiteral("/bin/bank.bin"));
    bank.open(QIODevice::ReadOnly);
    const QByteArray image = bank.readAll();
    QByteArray storedFirmware, storedImage;
    line.withDevice([&](Quillup::Sim::BootLoaderDevice &device) {
        storedFirmware = device.flash(firmwareArea.first, int(firmware.size()));
        storedImage = device.flash(Quillup::DeviceArea::byNumber(1)->first, int(image.size()));
    });

    std::printf("tessaly-cli update over the simulated device, 115200 bit/s 8N1 (11520 characters/s)\n");
    std::printf("  firmware %lld bytes, configuration bank.bin %lld bytes, both written and read back\n",
                static_cast<long long>(firmware.size()), static_cast<long long>(image.size()));
    // Six step pauses; the command has no start-up timer of a window to wait for.
    printWireTimeRatio(line, 6, "elapsed (with compile):", elapsed, 1.05);

    const bool succeeded = cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0
        && log.endsWith("INIT: OK | FIRMWARE: OK | PROJECT: OK\ntessaly-cli update: Update ended OK\n")
        && storedFirmware == firmware && storedImage == image;
    if (!succeeded)
        std::printf("  FAILED: exit %d\n%s", cli.exitCode(), log.constData());
    return succeeded ? 0 : 1;
}
