#include "tessaly/app/DesktopUrlOpener.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/app/Workspace.h"
#include "tessaly/common/MessageBoxPrompter.h"
#include "tessaly/project/TFNew_Project.h"
#include "tessaly/project/TFOpenConf.h"

#include <QApplication>

using Tessaly::Ui::TFTessaloFirmWare;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaly"));

    const Tessaly::Workspace workspace = Tessaly::Workspace::fromEnvironment();
    Tessaly::Ui::MessageBoxPrompter prompter;
    Tessaly::Ui::DesktopUrlOpener urlOpener;

    // The window's creation runs the start-up: the string table is loaded before
    // any dialog takes its texts from it.
    TFTessaloFirmWare window(workspace, prompter, urlOpener);

    // The dialogs, once each, in their fixed order; the window owns them.
    window.attachForm(TFTessaloFirmWare::Form::NewProject,
                      new Tessaly::Ui::TFNew_Project(window.strings(), prompter, workspace, &window));
    window.attachForm(TFTessaloFirmWare::Form::OpenConf,
                      new Tessaly::Ui::TFOpenConf(window.strings(), workspace, window.configuration(), &window));

    window.show();
    return app.exec();
}
