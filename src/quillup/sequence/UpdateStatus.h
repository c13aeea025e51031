#pragma once

#include "quillup/sequence/UpdateOutcome.h"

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
    Interrupted = 10,
    // The device sent nothing for the silence limit; the status names the block.
    NoAnswer = 11,
    // Written, but the read-back kept failing: not verified.
    ReadBackFailed = 12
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
    // blockAddress is the block a NoAnswer step stopped at.
    static StepStatus ofFirmware(int code, qint32 blockAddress = 0);
    static StepStatus ofProject(int code, qint32 blockAddress = 0);
};

// Where the update stands: one code for each of the three steps.
struct UpdateStatus
{
    int init = InitWaiting;
    int firmware = NotUsed;
    int project = NotUsed;
    // The block the device left unanswered, for the step that is NoAnswer.
    qint32 unansweredBlock = 0;

    StepStatus initStatus() const { return StepStatus::ofInit(init); }
    StepStatus firmwareStatus() const { return StepStatus::ofFirmware(firmware, unansweredBlock); }
    StepStatus projectStatus() const { return StepStatus::ofProject(project, unansweredBlock); }

    // "INIT: OK | FIRMWARE: Write in Progress... | PROJECT: Waiting...", the line
    // the updater prints on standard error at every change.
    QString line() const;
    // How the update ended once the sequence has stopped. A step still under way
    // at that point was cut short: Interrupted.
    UpdateOutcome outcome() const;
    // The link came up unprotected and every requested write (and read-back) ended OK.
    bool succeeded() const { return outcome() == UpdateOutcome::Succeeded; }

    friend bool operator==(const UpdateStatus &, const UpdateStatus &) = default;
};

} // namespace Quillup::Sequence
