#pragma once

namespace Tessaly {
class Prompter;
}

namespace Tessaly::Ui {

class TFTessaloFirmWare;

// Gives the main window its "Try Configuration": the project files the findings let
// through are compiled in memory, and a try window opens on what the device would
// receive. One try window at a time: a new one stops and replaces the one open.
void attachTryConfiguration(TFTessaloFirmWare &window, Prompter &prompter);

} // namespace Tessaly::Ui
