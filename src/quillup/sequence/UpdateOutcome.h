#pragma once

namespace Quillup::Sequence {

// How an update ended, as one number: Quillup's exit status and that of
// tessaly-cli update over a serial port. The configurator reads it to name the
// outcome on its status line, so the values are a contract between the programs
// and never change. The tens tell the step (1x FIRMWARE, 2x PROJECT), the units
// what went wrong in it. A signal that ends the update gives 128 + its number
// instead.
enum class UpdateOutcome : int {
    // Every operation asked for ended OK.
    Succeeded = 0,
    // The command line asks for no write.
    NothingToUpdate = 2,
    // The port could not be opened.
    DeviceNotFound = 3,
    // The protection word was not 0 or 7, or did not arrive: nothing was written.
    DeviceProtected = 4,
    // The user closed the window before the update had ended.
    Interrupted = 5,
    FirmwareFileMissing = 10,
    FirmwareNotWritten = 11,
    // Read back different, or the read-back failed.
    FirmwareNotVerified = 12,
    // The device stopped answering during the write or the read-back.
    FirmwareNoAnswer = 13,
    ProjectFileMissing = 20,
    ProjectNotWritten = 21,
    ProjectNotVerified = 22,
    ProjectNoAnswer = 23,
};

} // namespace Quillup::Sequence
