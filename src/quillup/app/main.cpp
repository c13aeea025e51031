#include "quillup/app/TFUpdate.h"
#include "quillup/link/QuillupVersion.h"
#include "quillup/link/SerialTransport.h"
#include "quillup/sequence/StopSignals.h"
#include "tessaly/common/MessageBoxPrompter.h"

#include <QApplication>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[])
{
    // Answered before any window exists, so it works without a display too.
    if (Quillup::Ui::CommandLine::asksForHelp(argc, argv)) {
        std::fputs(Quillup::Ui::CommandLine::Usage, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (Quillup::Ui::CommandLine::asksForVersion(argc, argv)) {
        std::printf("Quillup %s\n", qPrintable(Quillup::Version.toString()));
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    QApplication app(argc, argv);
    Tessaly::Ui::MessageBoxPrompter prompter;
    Quillup::Ui::TFUpdate window(Quillup::Ui::CommandLine::ofThisProcess(), Quillup::makeSerialTransport, prompter);
    if (window.startMode() == Quillup::Ui::TFUpdate::StartMode::NothingToUpdate)
        return window.exitStatus();

    // INT, TERM and HUP end the update after the block in flight, with its status
    // printed; the window goes at the end of main, closing the port and releasing
    // its lock.
    using Quillup::Sequence::StopSignals;
    StopSignals stopSignals;
    std::optional<int> stoppedBy;
    QObject::connect(&stopSignals, &StopSignals::received, &window, [&](int signalNumber) {
        if (stoppedBy)
            return;
        stoppedBy = signalNumber;
        window.interrupt();
        QApplication::exit(StopSignals::exitStatus(signalNumber));
    });
    window.show();
    // The exit status says how the update ended; the configurator reads it.
    const int status = QApplication::exec();
    return stoppedBy ? status : window.exitStatus();
}
