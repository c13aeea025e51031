#include "quillup/sequence/UpdateStatus.h"

namespace Quillup::Sequence {

namespace {

using enum StatusColour;

StepStatus unknown()
{
    return {QStringLiteral("Error"), Grey};
}

// Codes 0 to 6 read the same for the firmware and the configuration.
StepStatus ofTransfer(int code)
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
    default:
        return unknown();
    }
}

} // namespace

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

StepStatus StepStatus::ofFirmware(int code)
{
    switch (code) {
    case FileNotFound:
        return {QStringLiteral("File Firmware not found"), Red};
    case FirmwareProtected:
        return {QStringLiteral("PROTECTION"), Red};
    default:
        return ofTransfer(code);
    }
}

StepStatus StepStatus::ofProject(int code)
{
    switch (code) {
    case FileNotFound:
        return {QStringLiteral("File Project not found"), Red};
    case ProjectProtected:
        return {QStringLiteral("PROTECTION"), Red};
    default:
        return ofTransfer(code);
    }
}

QString UpdateStatus::line() const
{
    return QLatin1String("INIT: ") + initStatus().text + QLatin1String(" | FIRMWARE: ") + firmwareStatus().text
        + QLatin1String(" | PROJECT: ") + projectStatus().text;
}

bool UpdateStatus::succeeded() const
{
    const auto ended = [](int code) { return code == Done || code == NotUsed; };
    return init == InitDone && ended(firmware) && ended(project) && (firmware == Done || project == Done);
}

} // namespace Quillup::Sequence
