#include "tessaly/app/DesktopUrlOpener.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/app/Workspace.h"
#include "tessaly/common/MessageBoxPrompter.h"
#include "tessaly/project/TFNew_Project.h"
#include "tessaly/project/TFOpenConf.h"
#include "tessaly/settings/TFParGen.h"
#include "tessaly/tables/TFEMCYAccess.h"
#include "tessaly/tables/TFNodeGuard.h"
#include "tessaly/tables/TFPDOReceive.h"
#include "tessaly/tables/TFPDOTransmit.h"
#include "tessaly/tables/TFSDOClient.h"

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

    using Form = TFTessaloFirmWare::Form;
    const Tessaly::StringTable &strings = window.strings();
    const Tessaly::ActiveConfiguration &configuration = window.configuration();
    window.attachForm(Form::ParGen, new Tessaly::Ui::TFParGen(strings, prompter, configuration, &window));
    window.attachForm(Form::SDOClient, new Tessaly::Ui::TFSDOClient(strings, prompter, configuration, &window));
    window.attachForm(Form::EMCYAccess, new Tessaly::Ui::TFEMCYAccess(strings, prompter, configuration, &window));
    window.attachForm(Form::PDOReceive, new Tessaly::Ui::TFPDOReceive(strings, prompter, configuration, &window));
    window.attachForm(Form::PDOTransmit, new Tessaly::Ui::TFPDOTransmit(strings, prompter, configuration, &window));
    window.attachForm(Form::NodeGuard, new Tessaly::Ui::TFNodeGuard(strings, prompter, configuration, &window));

    window.show();
    return app.exec();
}
