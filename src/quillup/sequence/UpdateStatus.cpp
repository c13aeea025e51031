/*
 * Turns the numeric codes of the three update steps into the texts a user reads and into one
 * UpdateOutcome. The firmware and project lookups answer their own file and protection codes first
 * and pass the rest to one shared table, where a code without a case ends as a grey error.
 * Separately, outcome() reads INIT, then the firmware, then the project, and the first step that
 * did not end well decides the result. Everything is computed from the codes at the time of the
 * call.
 */
#include "quillup/sequence/UpdateStatus.h"

#include <optional>

namespace Quillup::Sequence {

namespace {

using enum StatusColour;

// Grey sets a code that has no text here apart from the red "Error" of a step that Failed.
StepStatus unknown()
{
    return {QStringLiteral("Error"), Grey};
}

// Every code but the file and protection ones reads the same for the firmware
// and the configuration.
StepStatus ofTransfer(int code, qint32 blockAddress)
{
    switch (code) {
    case NotUsed:
        return {QStringLiteral("Not Used"), Grey};
    case Waiting:
        return {QStringLiteral("Waiting..."), Black};
    case Done:
        return {QStringLiteral("OK"), Lime};
    case Writing:
        return {QStringLiteral("Write in Progress..."), Green};
    case Reading:
        return {QStringLiteral("Read in Progress..."), Blue};
    case Failed:
        return {QStringLiteral("Error"), Red};
    case DifferentAfterRead:
        return {QStringLiteral("Error After Read"), Red};
    case Interrupted:
        return {QStringLiteral("Interrupted"), Red};
    case NoAnswer:
        // Only the digits are put in upper case, then padded to six: block 16512 reads "No Answer
        // at 0x004080".
        return {QStringLiteral("No Answer at 0x%1").arg(QString::number(blockAddress, 16).toUpper(), 6, u'0'), Red};
    case ReadBackFailed:
        return {QStringLiteral("Error During Read"), Red};
    default:
        return unknown();
    }
}

// What a step that ended as code says of the update: nothing when it ended OK or
// was not asked for. base is the step's FileMissing outcome; the others follow it.
std::optional<UpdateOutcome> outcomeOfStep(int code, UpdateOutcome base)
{
    // Needs each step's outcomes to be consecutive in UpdateOutcome, in the order used below: a
    // firmware NoAnswer is FirmwareFileMissing + 3. Reordering that enum would change the results
    // without a compile error.
    const auto after = [base](int offset) { return UpdateOutcome(int(base) + offset); };
    switch (code) {
    case NotUsed:
    case Done:
        return std::nullopt;
    case FileNotFound:
        return base;
    case Failed:
        return after(1);
    case DifferentAfterRead:
    case ReadBackFailed:
        return after(2);
    case NoAnswer:
        return after(3);
    case FirmwareProtected:
    case ProjectProtected:
        return UpdateOutcome::DeviceProtected;
    default: // still waiting, writing or reading, or interrupted
        return UpdateOutcome::Interrupted;
    }
}

} // namespace

// INIT has its own numbering, so its codes must not go to ofTransfer: 2 is DeviceNotFound here but
// Done there.
StepStatus StepStatus::ofInit(int code)
{
    switch (code) {
    case InitWaiting:
        return {QStringLiteral("Waiting..."), Black};
    case InitDone:
        return {QStringLiteral("OK"), Lime};
    case DeviceNotFound:
        return {QStringLiteral("Device Not Found"), Red};
    case InitProtected:
        return {QStringLiteral("PROTECTION"), Red};
    case InitInterrupted:
        return {QStringLiteral("Interrupted"), Red};
    default:
        return unknown();
    }
}

StepStatus StepStatus::ofFirmware(int code, qint32 blockAddress)
{
    switch (code) {
    case FileNotFound:
        return {QStringLiteral("File Firmware not found"), Red};
    case FirmwareProtected:
        return {QStringLiteral("PROTECTION"), Red};
    default:
        return ofTransfer(code, blockAddress);
    }
}

StepStatus StepStatus::ofProject(int code, qint32 blockAddress)
{
    switch (code) {
    case FileNotFound:
        return {QStringLiteral("File Project not found"), Red};
    case ProjectProtected:
        return {QStringLiteral("PROTECTION"), Red};
    default:
        return ofTransfer(code, blockAddress);
    }
}

QString UpdateStatus::line() const
{
    return QLatin1String("INIT: ") + initStatus().text + QLatin1String(" | FIRMWARE: ") + firmwareStatus().text
        + QLatin1String(" | PROJECT: ") + projectStatus().text;
}

UpdateOutcome UpdateStatus::outcome() const
{
    // Until INIT is done the other two codes are not looked at; InitWaiting, the default, also
    // gives Interrupted.
    switch (init) {
    case InitDone:
        break;
    case DeviceNotFound:
        return UpdateOutcome::DeviceNotFound;
    case InitProtected:
        return UpdateOutcome::DeviceProtected;
    default:
        return UpdateOutcome::Interrupted;
    }
    // The firmware goes first: its failure leaves the configuration waiting.
    if (const std::optional<UpdateOutcome> ofFirmware = outcomeOfStep(firmware, UpdateOutcome::FirmwareFileMissing))
        return *ofFirmware;
    if (const std::optional<UpdateOutcome> ofProject = outcomeOfStep(project, UpdateOutcome::ProjectFileMissing))
        return *ofProject;
    // Both codes are NotUsed or Done by now, so a single Done step is enough for Succeeded.
    return firmware == NotUsed && project == NotUsed ? UpdateOutcome::NothingToUpdate : UpdateOutcome::Succeeded;
}

} // namespace Quillup::Sequence
