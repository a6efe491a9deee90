// The heap the start-up grows into, in large pages.
//
// A start touches a few megabytes of fresh heap (the windows' widgets, the
// backing store and picture layers, the first request's tables), and each
// first touch of a 4 kB page is a page fault. Where faults are dear (a
// virtual machine pays tens of microseconds for each), those faults are a
// large part of the start. Keeping the first megabytes of the heap in one
// stretch that the kernel may back with 2 MB pages turns about a thousand
// faults into a few.
#pragma once

namespace zl {

// Grows the heap by `bytes` (rounded up to whole 2 MB pages, at most 8 MB)
// at once and asks the kernel to back that stretch with large pages, and
// keeps it in the heap: freed memory is not handed back to the system below
// 16 MB, and blocks up to 4 MB are taken from the heap, not mapped one by
// one. Call first thing in main, before anything allocates much. Returns
// whether the stretch was set up; where the C library or the kernel cannot
// (another allocator, large pages switched off), nothing changes and the
// program runs as before.
bool KeepStartHeapInLargePages(unsigned long bytes = 8ul << 20);

} // namespace zl
