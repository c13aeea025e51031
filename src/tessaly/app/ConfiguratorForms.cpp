/*
 * Creates the configurator's dialogs and attaches each to its slot in the main window. The table
 * dialogs pass through one or two small helpers first, which give them the shared table options
 * and, for three of them, the EDS import. The dialogs work on the window's own strings, settings
 * and configuration rather than on copies made here, so the window has to be fully constructed
 * before this runs.
 */
#include "tessaly/app/ConfiguratorForms.h"

#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/eds/EdsImportDialog.h"
#include "tessaly/mapping/TFEMCYDefine.h"
#include "tessaly/mapping/TFRPDODefine.h"
#include "tessaly/mapping/TFTPDODefine.h"
#include "tessaly/options/TFAbout.h"
#include "tessaly/options/TFSoftOptions.h"
#include "tessaly/project/TFNew_Project.h"
#include "tessaly/project/TFOpenConf.h"
#include "tessaly/recovery/ImageRecovery.h"
#include "tessaly/settings/TFParGen.h"
#include "tessaly/tables/AccessTableView.h"
#include "tessaly/tables/TFEMCYAccess.h"
#include "tessaly/tables/TFNodeGuard.h"
#include "tessaly/tables/TFPDOReceive.h"
#include "tessaly/tables/TFPDOTransmit.h"
#include "tessaly/tables/TFSDOClient.h"
#include "tessaly/update/IcmpEchoClient.h"
#include "tessaly/update/ProcessStarter.h"
#include "tessaly/update/TFBoot.h"

namespace Tessaly::Ui {

// attachForm keeps a non-owning pointer, so it never deletes what is created here.
void attachConfiguratorForms(TFTessaloFirmWare &window, Prompter &prompter)
{
    using Form = TFTessaloFirmWare::Form;
    // Taken once as const references into the window's state, so they stay valid as long as the
    // window does.
    const StringTable &strings = window.strings();
    const ActiveConfiguration &configuration = window.configuration();

    // The grids read the table options live, so a change applies to every table.
    const ProgramSettings &settings = window.settings();
    // The generic pointer keeps the dialog's own type through the helpers. Returning a plain
    // QDialog pointer would hide Set_Lang from attachForm, and the dialog would then miss every
    // language change.
    const auto withTableOptions = [&settings](auto *dialog) {
        // The grid receives the address of the settings, so they have to outlive it.
        dialog->grid()->setTableOptions(&settings);
        return dialog;
    };

    // The tables whose rows can come from a slave's EDS file.
    const auto withEdsImport = [&](auto *dialog) {
        EdsImportDialog::attachTo(*dialog, strings, prompter, configuration, window.settings());
        return dialog;
    };

    window.attachForm(Form::About, new TFAbout(window.urlOpener(), &window));
    // Create_New_Project casts this slot to TFNew_Project; another type here would make its button
    // do nothing.
    window.attachForm(
        Form::NewProject,
        new TFNew_Project(strings, prompter, window.workspace(), &window, {}, &ImageRecovery::intoNewFolder));
    window.attachForm(Form::OpenConf, new TFOpenConf(strings, window.workspace(), configuration, &window));
    // The callback lets this dialog have the whole program relabelled while it is itself one of
    // the windows reached.
    window.attachForm(Form::SoftOptions,
                      new TFSoftOptions(
                          window.strings(), prompter, window.settings(), window.workspace().languageFolder(),
                          window.urlOpener(), window.versionCheck(), [&window] { window.Change_Language(); }, &window));
    window.attachForm(Form::ParGen, new TFParGen(strings, prompter, configuration, &window));
    window.attachForm(Form::SDOClient,
                      withEdsImport(withTableOptions(new TFSDOClient(strings, prompter, configuration, &window))));
    window.attachForm(Form::EMCYAccess, withTableOptions(new TFEMCYAccess(strings, prompter, configuration, &window)));
    window.attachForm(Form::EMCYDefine, new TFEMCYDefine(strings, prompter, configuration, &window));
    window.attachForm(Form::PDOReceive,
                      withEdsImport(withTableOptions(new TFPDOReceive(strings, prompter, configuration, &window))));
    window.attachForm(Form::RPDODefine, new TFRPDODefine(strings, prompter, configuration, &window));
    window.attachForm(Form::PDOTransmit,
                      withEdsImport(withTableOptions(new TFPDOTransmit(strings, prompter, configuration, &window))));
    window.attachForm(Form::TPDODefine, new TFTPDODefine(strings, prompter, configuration, &window));
    window.attachForm(Form::NodeGuard, withTableOptions(new TFNodeGuard(strings, prompter, configuration, &window)));

    // The update dialog reaches the device through the system's echo and starts the
    // updaters as processes; both live as long as the window.
    auto *echoClient = new IcmpEchoClient(&window);
    // Being static, it is created on the first call, shared by later ones and kept until the
    // program ends, so the reference given to the dialog stays valid.
    static ProcessStarter processStarter;
    window.attachForm(Form::Boot,
                      new TFBoot(strings, prompter, window.workspace(), configuration, window.settings().ipaddress,
                                 {*echoClient, processStarter}, &window));
}

} // namespace Tessaly::Ui
