#include "tessaly/app/ConfiguratorForms.h"
#include "tessaly/app/DesktopUrlOpener.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/common/MessageBoxPrompter.h"
#include "tessaly/project/Workspace.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Only the name, in the case of the per-user folder that tessaly-cli shares: a
    // display name would be appended to every window title.
    QApplication::setApplicationName(QStringLiteral("tessaly"));

    const Tessaly::Workspace workspace = Tessaly::Workspace::fromEnvironment();
    Tessaly::Ui::MessageBoxPrompter prompter;
    Tessaly::Ui::DesktopUrlOpener urlOpener;

    // The window's creation runs the start-up: the string table is loaded before
    // any dialog takes its texts from it.
    Tessaly::Ui::TFTessaloFirmWare window(workspace, prompter, urlOpener);
    Tessaly::Ui::attachConfiguratorForms(window, prompter);

    window.show();
    return app.exec();
}
