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

// Grows the heap by `bytes` at once, keeps that stretch in the heap (freed
// memory is not handed back to the system below a few times its size; large
// blocks are taken from it, not mapped one by one) and asks the kernel to
// back it with large pages. Call first thing in main, before anything
// allocates much. Returns whether the stretch was set up; where the C
// library or the kernel cannot (another allocator, large pages switched
// off), nothing changes and the program runs as before.
bool KeepStartHeapInLargePages(unsigned long bytes = 8ul << 20);

} // namespace zl
