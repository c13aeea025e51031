#pragma once

#include <QString>

namespace Quillup::Sequence {

// Codes of the INIT step.
enum InitCode : int { InitWaiting = 0, InitDone = 1, DeviceNotFound = 2, InitProtected = 3, InitInterrupted = 4 };

// Codes of the FIRMWARE and PROJECT steps.
enum StepCode : int {
    NotUsed = 0,
    Waiting = 1,
    Done = 2,
    Writing = 3,
    Reading = 4,
    Failed = 5,
    DifferentAfterRead = 6,
    FileNotFound = 7,
    FirmwareProtected = 8,
    ProjectProtected = 9,
    // Stopped by the user or a signal before the step ended.
    Interrupted = 10
};

// The colours a window shows the texts in, by name, so that this library needs
// no graphics.
enum class StatusColour { Black, Lime, Red, Grey, Green, Blue };

// The text and colour one step's code is shown with.
struct StepStatus
{
    QString text;
    StatusColour colour;

    static StepStatus ofInit(int code);
    static StepStatus ofFirmware(int code);
    static StepStatus ofProject(int code);
};

// Where the update stands: one code for each of the three steps.
struct UpdateStatus
{
    int init = InitWaiting;
    int firmware = NotUsed;
    int project = NotUsed;

    StepStatus initStatus() const { return StepStatus::ofInit(init); }
    StepStatus firmwareStatus() const { return StepStatus::ofFirmware(firmware); }
    StepStatus projectStatus() const { return StepStatus::ofProject(project); }

    // "INIT: OK | FIRMWARE: Write in Progress... | PROJECT: Waiting...", the line
    // the updater prints on standard error at every change.
    QString line() const;
    // The link came up unprotected and every requested write (and read-back) ended OK.
    bool succeeded() const;

    friend bool operator==(const UpdateStatus &, const UpdateStatus &) = default;
};

} // namespace Quillup::Sequence
