// The start-up heap in large pages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/HeapPages.h"

namespace zl {
namespace {

// The kernel's word on the mapping that holds `p`: whether it may be
// backed with large pages ("THPeligible"); empty when not found.
std::string LargePageEligibility(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return line.substr(line.find_last_of(" \t") + 1);
    }
    return {};
}

TEST(HeapPages, TheStartHeapStaysAndMayUseLargePages)
{
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(mode, modes);
    if (!KeepStartHeapInLargePages())
        GTEST_SKIP() << "no large pages here (allocator or kernel: " << modes << ")";

    // A block of 3 MB comes from that stretch of the heap (not mapped on its
    // own), whose large-page part starts at most 2 MB into it; freeing the
    // block gives nothing back.
    void* const end = sbrk(0);
    char* volatile block = static_cast<char*>(std::malloc(3u << 20));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LargePageEligibility(block + (2u << 20)), "1") << modes;
    std::free(block);
    EXPECT_EQ(sbrk(0), end);
}

} // namespace
} // namespace zl
