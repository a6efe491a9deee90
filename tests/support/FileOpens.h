// How often files are opened while some work runs, as the kernel reports
// it (inotify): for tests that a request reads each file once.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zl::test {

// The opens of each of `paths` (existing files) while `work` runs, in the
// order given; -1 for a file that could not be watched. The kernel merges
// an event into the same one before it, so reads and closes are watched
// too: only a second open with nothing read or closed since counts once.
std::vector<int> OpensOf(const std::vector<std::string>& paths, const std::function<void()>& work);

} // namespace zl::test
