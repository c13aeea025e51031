#pragma once

#include "quillup/link/DeviceArea.h"
#include "quillup/link/LinkTimings.h"
#include "quillup/sequence/SequenceTimings.h"

#include <QtGlobal>

// What the updater's tests share about the simulated boot loader: its two areas,
// the commands of its frames, and timings short enough that a silent device fails
// within a second or two.
inline constexpr Quillup::DeviceArea FirmwareArea = *Quillup::DeviceArea::byNumber(0);
inline constexpr Quillup::DeviceArea ConfigurationArea = *Quillup::DeviceArea::byNumber(1);
inline constexpr qint32 FirmwareFirst = FirmwareArea.first;
inline constexpr qint32 ConfigurationFirst = ConfigurationArea.first;
// BootLoaderDevice::Frame::command of a write and of a read frame.
inline constexpr int WriteCommand = 2;
inline constexpr int ReadCommand = 3;

// The device's time-outs: a silent device is given up on after a second.
inline Quillup::LinkTimings fastLinkTimings()
{
    Quillup::LinkTimings timings;
    timings.replyTimeoutMs = 100;
    timings.acknowledgementTimeoutMs = 200;
    timings.silenceLimitMs = 1000;
    return timings;
}

// The sequence on the in-process device: pauses of a few milliseconds.
inline Quillup::Sequence::SequenceTimings fastSequenceTimings()
{
    Quillup::Sequence::SequenceTimings timings;
    timings.linkStartMs = 10;
    timings.portOpenLimitMs = 500;
    timings.protectionReadMs = 10;
    timings.protectionReplyLimitMs = 500;
    timings.stepPauseMs = 10;
    timings.progressIntervalMs = 10;
    timings.link = fastLinkTimings();
    timings.link.silenceLimitMs = 500;
    return timings;
}

// The sequence on a device behind a pseudo-terminal: the product's pauses for the
// link and the protection read, which must cover a loaded machine, and short ones
// between the steps.
inline Quillup::Sequence::SequenceTimings pseudoTerminalTimings()
{
    Quillup::Sequence::SequenceTimings timings;
    timings.stepPauseMs = 20;
    timings.link = fastLinkTimings();
    return timings;
}
