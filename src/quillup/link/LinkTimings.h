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
    // Consecutive failures of one block that the device answered (a refusal, a
    // wrong checksum, a reply cut short) after which the operation fails. A
    // working line does not spoil ten frames in a row.
    int maxBlockFailures = 10;
    // A device that sends nothing at all for this long fails the operation at the
    // block in hand, however few attempts that took; until then a block it does
    // not answer is sent again. Longer than two acknowledgement waits, so that a
    // device busy erasing flash for one long block is not given up on.
    int silenceLimitMs = 30000;
};

} // namespace Quillup
