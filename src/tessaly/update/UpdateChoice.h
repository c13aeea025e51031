#pragma once

namespace Tessaly {

// What the user asked the update to do: the index of the update option list and
// whether to read back what was written. The configurator keeps the last choice in
// memory for as long as it runs; the first showing offers firmware + configuration
// with read-back.
struct UpdateChoice
{
    enum Option {
        None = -1, // the list has no selection
        FirmwareAndConfiguration = 0,
        Firmware = 1,
        Configuration = 2,
    };

    int option = FirmwareAndConfiguration;
    bool readBack = true;

    bool writesFirmware() const { return option == FirmwareAndConfiguration || option == Firmware; }
    bool writesConfiguration() const { return option == FirmwareAndConfiguration || option == Configuration; }

    friend bool operator==(const UpdateChoice &, const UpdateChoice &) = default;
};

} // namespace Tessaly
