#pragma once

#include <QtGlobal>

namespace Tessaly {

// What a gateway run counts, for its status line and window.
struct GatewayCounters
{
    quint64 requests = 0;
    quint64 exceptions = 0;
    quint64 sdoRead = 0;
    quint64 sdoFailed = 0;
    quint64 sdoWritten = 0;
    quint64 framesIn = 0;
    quint64 framesOut = 0;
    quint64 framesIgnored = 0; // too short or of a malformed service frame
    quint64 framesUnknown = 0; // a COB-ID the gateway does not take
};

} // namespace Tessaly
