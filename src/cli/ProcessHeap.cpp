/*
 * Reserves one large block, advises huge pages for its range up to the heap's end and frees it for
 * later allocations to reuse.
 */
#include "cli/ProcessHeap.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace Tessaly::Cli {

void prepareHeapForDocuments()
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    constexpr std::size_t HugePage = 2 * 1024 * 1024;
    constexpr std::size_t Reserve = 64 * 1024 * 1024;
    // Grow the heap in one step, and never hand it back while the process runs.
    mallopt(M_MMAP_THRESHOLD, int(Reserve));
    mallopt(M_TRIM_THRESHOLD, int(2 * Reserve));
    void *block = std::malloc(Reserve - HugePage);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Rounds up to a 2 MiB boundary: 0x500010 becomes 0x600000. A null block, or one above the
    // heap's end, gets no advice.
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + HugePage - 1) & ~(HugePage - 1);
    if (block && end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
#endif
}

} // namespace Tessaly::Cli
