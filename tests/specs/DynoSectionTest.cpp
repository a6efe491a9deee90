// The dyno section's copies between the spec store and the master file's
// store: exactly dyno items 0 to 75, nothing beside them.
#include <gtest/gtest.h>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "specs/DynoSection.h"

namespace zl {
namespace {

// Fills each spec slot with its own number, copies the dyno section out to the master store and
// back, and checks both ends of the range, so a copy that starts or stops one slot off shows up.
TEST(DynoSection, CopiesItemsZeroToSeventyFiveOnly)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    const int first = s.layout.slot(kSpecDyno, 0);
    for (size_t k = 0; k < s.specs.SpecStrings.size(); ++k) s.specs.SpecStrings[k] = "slot " + std::to_string(k);

    DynoSectionToOther(s);
    EXPECT_EQ(s.specs.OtherSpecStrings[0], "slot " + std::to_string(first));
    EXPECT_EQ(s.specs.OtherSpecStrings[75], "slot " + std::to_string(first + 75));
    EXPECT_EQ(s.specs.OtherSpecStrings[76], "");

    // New texts tell the copy back apart from leftovers of the copy out.
    for (size_t k = 0; k < kDynoSectionSlots; ++k) s.specs.OtherSpecStrings[k] = "master " + std::to_string(k);
    DynoSectionFromOther(s);
    EXPECT_EQ(s.specs.SpecStrings[static_cast<size_t>(first)], "master 0");
    EXPECT_EQ(s.specs.SpecStrings[static_cast<size_t>(first + 75)], "master 75");
    // The neighbours on both sides must keep their old text.
    EXPECT_EQ(s.specs.SpecStrings[static_cast<size_t>(first - 1)], "slot " + std::to_string(first - 1));
    EXPECT_EQ(s.specs.SpecStrings[static_cast<size_t>(first + 76)], "slot " + std::to_string(first + 76));
}

} // namespace
} // namespace zl
