#include "quillup/app/TFUpdate.h"
#include "quillup/link/SerialPortTransport.h"
#include "tessaly/common/MessageBoxPrompter.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before any window exists, so it works without a display too.
    if (Quillup::Ui::CommandLine::asksForHelp(argc, argv)) {
        std::fputs(Quillup::Ui::CommandLine::Usage, stdout);
        return 0;
    }
    QApplication app(argc, argv);
    Tessaly::Ui::MessageBoxPrompter prompter;
    Quillup::Ui::TFUpdate window(
        Quillup::Ui::CommandLine::ofThisProcess(), [] { return std::make_unique<Quillup::SerialPortTransport>(); },
        prompter);
    if (window.startMode() != Quillup::Ui::TFUpdate::StartMode::NothingToUpdate) {
        window.show();
        QApplication::exec();
    }
    // The configurator does not read the exit code.
    return 0;
}
