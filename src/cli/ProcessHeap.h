#pragma once

namespace Tessaly::Cli {

// Prepares the heap of this short-lived process for the documents it parses. The
// largest configuration's nine documents take some 20 MB of small allocations; on a
// fresh heap each new 4 KiB page costs a page fault, which made the process twice
// as slow as the same work in a running program. The heap is grown once and backed
// by transparent huge pages where the system offers them. Elsewhere it does nothing.
void prepareHeapForDocuments();

} // namespace Tessaly::Cli
