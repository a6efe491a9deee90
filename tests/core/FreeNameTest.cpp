// A free name found by numbering: the first of the caller's numbered names
// that nothing holds, tried in order from the first number to the last.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/FreeName.h"

namespace zl {
namespace {

TEST(FreeName, TakesTheFirstNumberedNameNothingHoldsWithinItsRange)
{
    struct Row {
        const char* what;
        std::set<std::string> taken;
        const char* before;
        const char* after;
        int first, last;
        std::string expected;
        size_t asked;   // the names looked at, in order, up to the free one
    };
    const Row rows[] = {
        {"nothing taken: the name itself", {}, "-", "", 1, 10, "Set", 1},
        {"the name taken: 2 comes next", {"Set"}, "-", "", 1, 10, "Set-2", 2},
        {"the first gap is taken, not the end of the run", {"Set", "Set-2", "Set-4"}, "-", "", 1, 10, "Set-3", 3},
        {"a number in brackets", {"Set", "Set (2)"}, " (", ")", 1, 10, "Set (3)", 3},
        {"a number right after the name", {"Set"}, "", "", 1, 10, "Set2", 2},
        {"the last number is tried", {"Set", "Set-2"}, "-", "", 1, 3, "Set-3", 3},
        {"every number taken: none", {"Set", "Set-2", "Set-3"}, "-", "", 1, 3, "", 3},
        {"counting from another number", {"Set-5"}, "-", "", 5, 10, "Set-6", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> asked;
        const std::string free = FirstFreeName(
            [&](int n) { return NumberedName("Set", n, row.before, row.after); },
            [&](const std::string& name) {
                asked.push_back(name);
                return row.taken.count(name) > 0;
            },
            row.first, row.last);
        EXPECT_EQ(free, row.expected);
        EXPECT_EQ(asked.size(), row.asked);
    }
}

} // namespace
} // namespace zl
