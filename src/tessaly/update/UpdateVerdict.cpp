#include "tessaly/update/UpdateVerdict.h"

#include "quillup/sequence/UpdateOutcome.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/update/ProgramRun.h"

namespace Tessaly {

namespace {

using Quillup::Sequence::UpdateOutcome;

// Quillup's window names its steps so, in every language.
constexpr QStringView Firmware = u"FIRMWARE";
constexpr QStringView Project = u"PROJECT";

// The signals Quillup ends an update on report 128 + their number.
constexpr int FirstSignalStatus = 129;
constexpr int LastSignalStatus = 128 + 64;

} // namespace

QString UpdateVerdict::ofRun(const StringTable &strings, QStringView program, const ProgramRun &run)
{
    if (run.gaveUpWaiting())
        return strings.text(1704).arg(program);
    if (!run.exitCode())
        return strings.text(1703).arg(program);
    if (program == Quillup)
        return ofQuillup(strings, *run.exitCode());
    if (*run.exitCode() == 0)
        return strings.text(1701).arg(program);
    return strings.text(1702).arg(program).arg(*run.exitCode());
}

QString UpdateVerdict::ofQuillup(const StringTable &strings, int exitStatus)
{
    const auto ofStep = [&strings](int entry, QStringView step) { return strings.text(entry).arg(step); };
    switch (UpdateOutcome(exitStatus)) {
    case UpdateOutcome::Succeeded:
        return strings.text(1830);
    case UpdateOutcome::NothingToUpdate:
        return strings.text(1838);
    case UpdateOutcome::DeviceNotFound:
        return strings.text(1831);
    case UpdateOutcome::DeviceProtected:
        return strings.text(1832);
    case UpdateOutcome::Interrupted:
        return strings.text(1833);
    case UpdateOutcome::FirmwareFileMissing:
        return ofStep(1834, Firmware);
    case UpdateOutcome::FirmwareNotWritten:
        return ofStep(1835, Firmware);
    case UpdateOutcome::FirmwareNotVerified:
        return ofStep(1836, Firmware);
    case UpdateOutcome::FirmwareNoAnswer:
        return ofStep(1837, Firmware);
    case UpdateOutcome::ProjectFileMissing:
        return ofStep(1834, Project);
    case UpdateOutcome::ProjectNotWritten:
        return ofStep(1835, Project);
    case UpdateOutcome::ProjectNotVerified:
        return ofStep(1836, Project);
    case UpdateOutcome::ProjectNoAnswer:
        return ofStep(1837, Project);
    }
    if (exitStatus >= FirstSignalStatus && exitStatus <= LastSignalStatus)
        return strings.text(1839).arg(exitStatus - 128);
    return strings.text(1702).arg(Quillup).arg(exitStatus);
}

QString UpdateVerdict::notStarted(const StringTable &strings, QStringView program, const ProgramRun &run)
{
    return strings.text(1705).arg(program, run.error().toString(strings));
}

} // namespace Tessaly
