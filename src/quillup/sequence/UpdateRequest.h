#pragma once

#include <QString>

namespace Quillup::Sequence {

// What one update does: the port, the two writes with their read-backs, and the
// two files.
struct UpdateRequest
{
    // The port's system location, such as \\.\COM3 or /dev/ttyUSB0.
    QString portName;
    bool writeFirmware = false;
    bool readFirmware = false; // ignored unless writeFirmware
    bool writeConfiguration = false;
    bool readConfiguration = false; // ignored unless writeConfiguration
    QString firmwareFile;
    // The configuration image (bank.bin).
    QString imageFile;
    // When set, the update writes nothing: it reads the configuration image back
    // from the device into this file, as long as the image's header, read first,
    // says, and the four operations above are ignored. The file is replaced only
    // once the image has been read whole.
    QString readConfigurationInto;

    bool readsOnly() const { return !readConfigurationInto.isEmpty(); }
};

} // namespace Quillup::Sequence
