#include "tessaly/app/ConfiguratorForms.h"
#include "tessaly/app/DesktopUrlOpener.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/common/MessageBoxPrompter.h"
#include "tessaly/options/NetworkTextSource.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/options/VersionService.h"
#include "tessaly/project/Workspace.h"
#ifdef TESSALY_TRY_CONFIGURATION
#include "tessaly/app/TryConfiguration.h"
#endif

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
    Tessaly::NetworkTextSource http;
    Tessaly::VersionCheck versionCheck(http, Tessaly::VersionService::baseUrl());

    // The window's creation runs the start-up: the string table is loaded before
    // any dialog takes its texts from it.
    Tessaly::Ui::TFTessaloFirmWare window(workspace, prompter, urlOpener, versionCheck);
    // Message boxes are titled in the language in use from now on: entries 1600 to
    // 1603 hold the titles in the order of the kinds.
    prompter.setTitles([&strings = window.strings()](Tessaly::Ui::MessageBoxPrompter::Kind kind) {
        return strings.text(1600 + int(kind));
    });
    Tessaly::Ui::attachConfiguratorForms(window, prompter);
#ifdef TESSALY_TRY_CONFIGURATION
    Tessaly::Ui::attachTryConfiguration(window, prompter);
#endif

    window.show();
    return app.exec();
}
