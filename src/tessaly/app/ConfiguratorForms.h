#pragma once

namespace Tessaly {
class Prompter;
}

namespace Tessaly::Ui {

class TFTessaloFirmWare;

// Creates the configurator's dialogs, once each and in their fixed order, and hands
// them to the main window, which shows them from its steps from then on.
void attachConfiguratorForms(TFTessaloFirmWare &window, Prompter &prompter);

} // namespace Tessaly::Ui
