#pragma once

// The lowest floor reaching for the main window: the include order check must name
// this line. Never compiled.
#include "tessaly/app/TFTessaloFirmWare.h"
