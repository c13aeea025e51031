#pragma once

namespace Tessaly {

// The four operations of an update, in the order the serial updater takes them.
struct UpdateOperations
{
    bool writeFirmware = false;
    bool readFirmware = false;
    bool writeConfiguration = false;
    bool readConfiguration = false;

    friend bool operator==(const UpdateOperations &, const UpdateOperations &) = default;
};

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
    // What the choice asks the device for: each write that the option names, each
    // followed by its read-back when readBack is set. Every front end takes the
    // operations from here.
    UpdateOperations operations() const
    {
        return {writesFirmware(), writesFirmware() && readBack, writesConfiguration(),
                writesConfiguration() && readBack};
    }

    friend bool operator==(const UpdateChoice &, const UpdateChoice &) = default;
};

} // namespace Tessaly
