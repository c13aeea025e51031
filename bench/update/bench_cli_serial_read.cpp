// tessaly-cli read of a device without Ethernet port against the simulated device
// on a pseudo-terminal timed as 115200 bit/s 8N1: a configuration image that fills
// the 16 KiB configuration area, its header read first and then the image. Prints
// the elapsed time, the lower bound (the characters that crossed the line at 11520
// a second plus the pauses the sequence prescribes) and their ratio.

#include "WireTimeBound.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/sim/PtyBootLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr Quillup::DeviceArea area = *Quillup::DeviceArea::byNumber(1);
    // Eight section offsets: seven empty sections, then the settings ending the area.
    QByteArray image(area.size(), '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
    for (int section = 0; section < 8; ++section)
        qToLittleEndian<quint32>(section < 7 ? 32 : quint32(area.size() - 40), image.data() + 4 * section);

    Quillup::Sim::PtyBootLoader line(true);
    line.withDevice([&](Quillup::Sim::BootLoaderDevice &device) { device.loadFlash(area.first, image); });
    QString error;
    if (!line.start(&error)) {
        std::fprintf(stderr, "cannot start the simulated device: %s\n", qPrintable(error));
        return 1;
    }

    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("device.bin"));
    QProcess cli;
    QElapsedTimer clock;
    clock.start();
    cli.start(QStringLiteral(TESSALY_CLI),
              {QStringLiteral("read"), QStringLiteral("--port"), line.portName(), QStringLiteral("-o"), file});
    cli.waitForFinished(600000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const QByteArray log = cli.readAllStandardError();
    QFile read(file);
    read.open(QIODevice::ReadOnly);

    std::printf("tessaly-cli read over the simulated device, 115200 bit/s 8N1 (11520 characters/s)\n");
    std::printf("  configuration image %lld bytes: its header's block, then the image\n",
                static_cast<long long>(image.size()));
    // The four step pauses: after the link is up, between the areas, after the
    // header's block and after the image.
    printWireTimeRatio(line, 4, "elapsed:", elapsed, 1.02);

    const bool succeeded = cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0 && read.readAll() == image;
    if (!succeeded)
        std::printf("  FAILED: exit %d\n%s", cli.exitCode(), log.constData());
    return succeeded ? 0 : 1;
}
