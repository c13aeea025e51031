// A full update as the configurator starts it (firmware and configuration, both
// written and read back) against the simulated device on a line timed as
// 115200 bit/s 8N1, with the product's own pauses. Prints the elapsed time, the
// lower bound (the characters that crossed the line at 11520 a second plus the
// pauses the sequence prescribes) and their ratio.
#include "quillup/app/TFUpdate.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/link/SerialPortTransport.h"
#include "quillup/sim/PtyBootLoader.h"
#include "tessaly/common/MessageBoxPrompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Writes two random images to a temporary folder and hands their paths, with the port of a
// simulated boot loader, to the update window, which runs the sequence inside a local event loop.
// When the loop ends, the flash contents and the character counts are read from the simulated
// line. The exit code depends on the final status text and a byte comparison of both areas; the
// time ratio is printed but never fails the run.
bool writeFile(const QString &path, const QByteArray &content)
{
    // A short write counts as a failure, since write() returns the bytes taken or -1. The
    // destructor closes the file on return, so buffered content is written out before anyone else
    // opens it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // Fills whole 32-bit words only, so size must be a multiple of 4: with 10, bytes 8 and 9 would
    // stay zero.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication, whose constructor loads the platform plugin. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Dereferencing in a constant expression makes an area number that does not exist a compile
    // error.
    constexpr Quillup::DeviceArea firmwareArea = *Quillup::DeviceArea::byNumber(0);
    constexpr Quillup::DeviceArea configurationArea = *Quillup::DeviceArea::byNumber(1);
    const QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("MASTER"));
    QDir(folder.path()).mkpath(QStringLiteral("PROJECTS/Bench/bin"));
    const QString firmwareFile = folder.filePath(QStringLiteral("MASTER/sim40917.sim"));
    const QString imageFolder = folder.filePath(QStringLiteral("PROJECTS/Bench/bin")) + QLatin1Char('/');
    // Each image fills its whole area, so the comparison at the end covers every byte of both
    // areas.
    const QByteArray firmware = randomBytes(firmwareArea.size());
    const QByteArray image = randomBytes(configurationArea.size());
    if (!writeFile(firmwareFile, firmware) || !writeFile(imageFolder + QLatin1String("bank.bin"), image)) {
        std::fprintf(stderr, "cannot write the test files in %s\n", qPrintable(folder.path()));
        return 1;
    }

    Quillup::Sim::PtyBootLoader line(true);
    QString error;
    if (!line.start(&error)) {
        std::fprintf(stderr, "cannot start the simulated device: %s\n", qPrintable(error));
        return 1;
    }

    // The same timings drive the window and the lower bound, so changing a pause moves both.
    const Quillup::Sequence::SequenceTimings timings;
    Tessaly::Ui::MessageBoxPrompter prompter;
    Quillup::Ui::TFUpdate window(
        Quillup::Ui::CommandLine::parse({line.portName(), QStringLiteral("FW"), QStringLiteral("FR"),
                                         QStringLiteral("PW"), QStringLiteral("PR"), firmwareFile, imageFolder}),
        [] { return std::make_unique<Quillup::SerialPortTransport>(); }, prompter, timings);
    QString outcome;
    QObject::connect(&window, &Quillup::Ui::TFUpdate::statusShown, &window,
                     [&outcome](const QString &status) { outcome = status; });
    QEventLoop loop;
    QObject::connect(&window, &Quillup::Ui::TFUpdate::sequenceFinished, &loop, &QEventLoop::quit);
    // Gives up after five minutes if the sequence never finishes. The last status then differs
    // from the expected one and the run fails.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);

    QElapsedTimer clock;
    clock.start();
    // The clock is already running, so the window's start delay counts as elapsed time, as it does
    // in the bound.
    window.show();
    loop.exec();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;

    QByteArray storedFirmware, storedImage;
    line.withDevice([&](Quillup::Sim::BootLoaderDevice &device) {
        storedFirmware = device.flash(firmwareArea.first, firmwareArea.size());
        storedImage = device.flash(configurationArea.first, configurationArea.size());
    });
    const qint64 in = line.charactersIn();
    const qint64 out = line.charactersOut();
    // Both directions are added up as if they never overlap: 11520 characters each way make 2 s,
    // not 1 s.
    const double lineSeconds = double(in + out) / Quillup::Sim::PtyBootLoader::CharactersPerSecond;
    // T_Avvio_Auto's start delay, the link and protection pauses, and the six
    // step pauses (after the link is up, after each of the four transfers, between
    // the areas).
    const int startDelayMs = 300;
    // Only the start delay is a number kept here; if the window's delay changes, it must be
    // changed by hand. The factor 6 is repeated in the printed text below.
    const int prescribedMs = startDelayMs + timings.linkStartMs + timings.protectionReadMs + 6 * timings.stepPauseMs;
    const double bound = lineSeconds + prescribedMs / 1000.0;

    std::printf("Serial update, 115200 bit/s 8N1 (11520 characters/s), simulated device without latency\n");
    std::printf("  firmware %lld bytes, configuration %lld bytes, both written and read back\n",
                static_cast<long long>(firmware.size()), static_cast<long long>(image.size()));
    std::printf("  characters on the line: %lld to the device + %lld from it = %lld -> %.3f s\n",
                static_cast<long long>(in), static_cast<long long>(out), static_cast<long long>(in + out), lineSeconds);
    std::printf("  prescribed pauses:      %.3f s (start %d, link %d, protection %d, 6 x %d ms)\n",
                prescribedMs / 1000.0, startDelayMs, timings.linkStartMs, timings.protectionReadMs,
                timings.stepPauseMs);
    std::printf("  lower bound:            %.3f s\n", bound);
    std::printf("  elapsed:                %.3f s\n", elapsed);
    std::printf("  ratio:                  %.3f (goal <= 1.05)\n", elapsed / bound);
    std::printf("  outcome:                %s\n", qPrintable(outcome));

    // The status must match to the letter, so rewording it in the window makes this benchmark
    // fail.
    const bool succeeded = outcome == QLatin1String("INIT: OK | FIRMWARE: OK | PROJECT: OK")
        && storedFirmware == firmware && storedImage == image;
    if (!succeeded)
        std::printf("  FAILED: the update did not complete or the flash differs from the files\n");
    return succeeded ? 0 : 1;
}
