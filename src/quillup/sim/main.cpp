// quillup-sim: plays the device's boot loader on a pseudo-terminal, so that an
// update can be tried without hardware: start it, then start quillup with the
// port name it prints.
#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_UNIX

#include "quillup/link/DeviceArea.h"
#include "quillup/link/QuillupVersion.h"
#include "quillup/sim/PtyBootLoader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include <csignal>
#include <pthread.h>

namespace {

// One command-line option that sets one integer fault. The pointer to member lets a single loop
// store the value in the right field.
struct Option
{
    const char *name;
    const char *help;
    int Quillup::Sim::BootLoaderDevice::Faults::*field;
};

// This table drives both the registration and the reading of the options, so a new integer fault
// needs only a row here. An option that is not given keeps the default from Faults, such as -1
// (never) for silent-after and unplug-after.
const Option CountOptions[] = {
    {"faults-after", "Let this many frames pass before any fault applies.",
     &Quillup::Sim::BootLoaderDevice::Faults::armedAfterFrames},
    {"bad-checksum", "Send this many data replies with a wrong checksum.",
     &Quillup::Sim::BootLoaderDevice::Faults::wrongChecksums},
    {"no-ack", "Lose this many write frames (no acknowledgement).",
     &Quillup::Sim::BootLoaderDevice::Faults::missingAcknowledgements},
    {"refuse", "Refuse this many write frames.", &Quillup::Sim::BootLoaderDevice::Faults::refusals},
    {"unstored", "Acknowledge this many write frames without storing them.",
     &Quillup::Sim::BootLoaderDevice::Faults::unstoredWrites},
    {"silent-after", "Stop answering after this many frames.",
     &Quillup::Sim::BootLoaderDevice::Faults::silentAfterFrames},
    {"unplug-after", "Close the line after this many frames.",
     &Quillup::Sim::BootLoaderDevice::Faults::unplugAfterFrames},
    {"split", "Send replies in pieces of this many characters.",
     &Quillup::Sim::BootLoaderDevice::Faults::replyPieceSize},
    {"split-gap", "Pause this many milliseconds between pieces.", &Quillup::Sim::BootLoaderDevice::Faults::pieceGapMs},
    {"reply-delay", "Send every reply this many milliseconds after its frame.",
     &Quillup::Sim::BootLoaderDevice::Faults::replyDelayMs},
    {"ack-tail", "Send this many blanks after each \"O.K.\".",
     &Quillup::Sim::BootLoaderDevice::Faults::acknowledgementTail},
};

bool writeArea(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an earlier dump as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Wrong usage: named, with the way to the help, and exit status 2 as the manual says.
int usageError(const QString &reason)
{
    std::fprintf(stderr, "quillup-sim: %s\nTry 'quillup-sim --help' for its options.\n", qPrintable(reason));
    return 2;
}

// --help and --version print on standard output; a failed write is an error.
int printed(const QString &text)
{
    std::fputs(qPrintable(text), stdout);
    // stdout is buffered, so a full disk may show only at the flush; ferror also catches a failure
    // during fputs.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

// Runs in a fixed order: parse the options, block the stop signals, start the line, wait for a
// signal, hang up, then report and dump. Returns 2 for wrong usage and 1 when the terminal cannot
// be created or output cannot be written.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillup-sim"));
    QCoreApplication::setApplicationVersion(Quillup::Version.toString());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays the device's boot loader on a pseudo-terminal until interrupted (Ctrl+C)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption timed(QStringLiteral("throttle"),
                                   QStringLiteral("Time the line as 115200 bit/s 8N1 (11520 characters a second)."));
    const QCommandLineOption protection(QStringLiteral("protection"),
                                        QStringLiteral("The protection word (default 0)."), QStringLiteral("word"));
    const QCommandLineOption silentProtection(QStringLiteral("silent-protection"),
                                              QStringLiteral("Do not answer reads of the protection word."));
    const QCommandLineOption dump(QStringLiteral("dump"),
                                  QStringLiteral("At the end, write the firmware and configuration areas to "
                                                 "<prefix>-area0.bin and <prefix>-area1.bin."),
                                  QStringLiteral("prefix"));
    parser.addOptions({timed, protection, silentProtection, dump});
    for (const Option &option : CountOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), QString::fromLatin1(option.help),
                                            QStringLiteral("count")));
    // Not process(): it ends the program with status 1 on a wrong option, where the
    // manual promises 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // addHelpOption() also registers help-all, which the returned option does not cover, so it is
    // asked for by name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return printed(parser.helpText());
    if (parser.isSet(version))
        return printed(QStringLiteral("quillup-sim (Quillup %1)\n").arg(Quillup::Version.toString()));
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    // Filled in completely before the line exists, so a wrong number ends the program before any
    // terminal is created.
    Quillup::Sim::BootLoaderDevice::Faults faults;
    for (const Option &option : CountOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (!parser.isSet(name))
            continue;
        bool ok = false;
        // Decimal only: "16" is accepted, "0x10" is not.
        faults.*option.field = parser.value(name).toInt(&ok);
        if (!ok)
            return usageError(QStringLiteral("--%1 needs a number").arg(name));
    }
    faults.silentProtection = parser.isSet(silentProtection);
    bool ok = true;
    // Base 0 follows the C prefixes: 16, 0x10 and 020 all give sixteen. Without the option ok
    // stays true and the word is 0.
    const quint32 word = parser.isSet(protection) ? parser.value(protection).toUInt(&ok, 0) : 0;
    if (!ok)
        return usageError(QStringLiteral("--protection needs a number"));

    // Ctrl+C and termination are taken by sigwait below; every thread inherits the
    // mask. A shell starts background commands with SIGINT ignored, and an ignored
    // signal never reaches sigwait.
    for (const int stop : {SIGINT, SIGTERM, SIGHUP})
        std::signal(stop, SIG_DFL);
    // The same set is blocked here and awaited by sigwait below; a signal in only one of the two
    // uses would either end the program at once or never wake it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Must come before line.start(), which creates the serving thread. With the signals unblocked
    // there, Ctrl+C could end the process by default action, before the report and the dump.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Quillup::Sim::PtyBootLoader line(parser.isSet(timed));
    // Set before start(), so that the very first frame already meets the faults and the protection
    // word.
    line.withDevice([&](Quillup::Sim::BootLoaderDevice &device) {
        device.faults() = faults;
        device.setProtectionWord(word);
    });
    QString error;
    if (!line.start(&error)) {
        std::fprintf(stderr, "quillup-sim: %s\n", qPrintable(error));
        return 1;
    }
    // Standard output carries the port name alone, so a script can read it; all other messages of
    // a run go to standard error.
    std::printf("%s\n", qPrintable(line.portName()));
    // Into a pipe stdout is fully buffered, and the program now waits for a signal: without the
    // flush a reader would not see the name until the end.
    std::fflush(stdout);
    std::fprintf(stderr, "quillup-sim: boot loader answering on %s until interrupted\n", qPrintable(line.portName()));

    int received = 0;
    // Only this thread waits, while the line's own thread goes on answering. A stop signal that
    // arrived since the mask was set is still pending and is taken at once. A line closed by
    // unplug-after does not end the wait.
    sigwait(&stopSignals, &received);
    // Joins the serving thread, so the frame log, the flash and the character counts read below no
    // longer change.
    line.hangUp();

    int frames = 0;
    QByteArray firmware, configuration;
    // The areas are copied out here and written to files later, outside the device's lock.
    line.withDevice([&](Quillup::Sim::BootLoaderDevice &device) {
        frames = int(device.frames().size());
        constexpr Quillup::DeviceArea firmwareArea = *Quillup::DeviceArea::byNumber(0);
        constexpr Quillup::DeviceArea configurationArea = *Quillup::DeviceArea::byNumber(1);
        firmware = device.flash(firmwareArea.first, firmwareArea.size());
        configuration = device.flash(configurationArea.first, configurationArea.size());
    });
    std::fprintf(stderr, "quillup-sim: %d frames, %lld characters in, %lld out\n", frames,
                 static_cast<long long>(line.charactersIn()), static_cast<long long>(line.charactersOut()));
    if (parser.isSet(dump)) {
        const QString prefix = parser.value(dump);
        // With prefix "run" the files are run-area0.bin and run-area1.bin. If the first fails the
        // second is not tried; if only the second fails, the first stays on disk.
        if (!writeArea(prefix + QLatin1String("-area0.bin"), firmware)
            || !writeArea(prefix + QLatin1String("-area1.bin"), configuration)) {
            std::fprintf(stderr, "quillup-sim: cannot write the areas to %s-area*.bin\n", qPrintable(prefix));
            return 1;
        }
    }
    return 0;
}

#else

// Built where Q_OS_UNIX is not defined. It takes no arguments, so --help and --version also end
// with this message and status 1.
int main()
{
    std::fprintf(stderr,
                 "quillup-sim needs a POSIX pseudo-terminal; on this system the simulator runs in-process "
                 "only (Quillup::Sim::SimulatedTransport).\n");
    return 1;
}

#endif
