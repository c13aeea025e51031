#pragma once

namespace Quillup {

// How long the worker waits for the boot loader. The defaults are the device's;
// tests shorten them so that a silent device fails in moments.
struct LinkTimings
{
    // A data reply that has not fully arrived by then has failed.
    int replyTimeoutMs = 500;
    // Silence after a write frame for this long means no acknowledgement.
    int acknowledgementTimeoutMs = 11000;
    // A reply that stops growing for this long is complete.
    int quietGapMs = 10;
    // Once its first seven characters have decided an acknowledgement, its tail
    // is collected until the line is quiet this long (until the device's
    // acknowledgements are known to be of one length), so that the tail is not
    // taken for the start of the next reply. A USB adapter may hand over the tail
    // one 1 ms bus frame after the rest.
    int settleGapMs = 2;
    // Pause before a failed read request is sent again.
    int retryPauseMs = 10;
    // Consecutive failures of one block after which the operation fails. A
    // working line does not lose ten frames in a row, and the bound keeps a dead
    // device to about 5 s on a read and 110 s on a write.
    int maxBlockFailures = 10;
};

} // namespace Quillup
