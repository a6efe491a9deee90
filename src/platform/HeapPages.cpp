#include "platform/HeapPages.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace zl {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr std::uintptr_t kLargePage = 2u << 20;
// Blocks up to this size come from the heap (and so from the large pages);
// larger ones are mapped on their own as before.
constexpr int kMappedFrom = 4 << 20;
// Free memory at the heap's end is handed back to the system only past this.
constexpr int kKeepFree = 16 << 20;

} // namespace

bool KeepStartHeapInLargePages(unsigned long bytes)
{
    if (bytes < 2 * kLargePage || bytes > (kKeepFree / 2))
        return false;
    // The stretch must come from the heap's end (sbrk), not from a mapping
    // of its own, and must stay there once freed.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes) + kLargePage) != 1 || mallopt(M_TRIM_THRESHOLD, kKeepFree) != 1)
        return false;
    char* const before = static_cast<char*>(sbrk(0));
    // volatile: a block that is freed unused would otherwise be optimised away.
    void* volatile block = std::malloc(bytes);
    std::free(block);
    char* const after = static_cast<char*>(sbrk(0));
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    if (!block || before == reinterpret_cast<char*>(-1) || after <= before)
        return false;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
    if (last <= first)
        return false;
    return madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0;
}

#else

bool KeepStartHeapInLargePages(unsigned long) { return false; }

#endif

} // namespace zl
