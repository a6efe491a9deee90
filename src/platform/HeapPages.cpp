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
    if (bytes < kLargePage || bytes > kKeepFree / 2)
        return false;
    bytes = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    // The stretch must come from the heap's end (sbrk), not from a mapping
    // of its own, and must stay there once freed.
    const unsigned long block = bytes + kLargePage;
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(block + kLargePage)) != 1 || mallopt(M_TRIM_THRESHOLD, kKeepFree) != 1)
        return false;
    // A page that is touched before the advice keeps its whole 2 MB in small
    // pages, and the allocator writes its bookkeeping at both ends of the
    // block. So the heap's end is first moved on to one page short of a
    // large-page boundary (the address space passed over is never touched),
    // and only the whole large pages inside the block are advised, before
    // the block is freed back into the heap.
    constexpr std::uintptr_t kPage = 4096;
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = ((end + kPage + kLargePage - 1) & ~(kLargePage - 1)) - kPage;
    bool advised = false;
    if (end != static_cast<std::uintptr_t>(-1) &&
        (start == end || sbrk(static_cast<intptr_t>(start - end)) != reinterpret_cast<void*>(-1))) {
        // volatile: a block that is freed unused would otherwise be optimised away.
        char* volatile p = static_cast<char*>(std::malloc(block));
        if (p) {
            const auto from = (reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
            const auto to = (reinterpret_cast<std::uintptr_t>(p) + block) & ~(kLargePage - 1);
            advised = to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
        }
        std::free(p);
    }
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    return advised;
}

#else

bool KeepStartHeapInLargePages(unsigned long) { return false; }

#endif

} // namespace zl
