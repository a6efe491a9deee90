#include <gtest/gtest.h>

#include "core/SpecLayout.h"

namespace zl {
namespace {

TEST(SpecLayout, SectionBasesAndInputKinds)
{
    const SpecLayout l = dynoEditionSpecLayout();
    const int bases[] = {0, 0, 30, 80, 130, 0, 200, 275, 285, 440, 480, 0, 0, 0, 0, 1500};
    for (int s = 1; s <= 15; ++s)
        EXPECT_EQ(l.SpecSectionBase[s], bases[s]) << "section " << s;
    const int choice[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 25, 30, 63, 70, 80, 87, 92, 93, 94, 98,
                          134, 135, 138, 139, 140, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 252, 253, 261};
    const int text[] = {36, 37, 39, 42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 61, 62, 64, 65, 66, 67, 68};
    std::array<int, kSpecSlots> expected{};
    for (int s : choice) expected[s] = SpecChoice;
    for (int s : text) expected[s] = SpecText;
    for (int slot = 0; slot < kSpecSlots; ++slot)
        EXPECT_EQ(l.SpecInputKind[slot], expected[slot]) << "slot " << slot;
}

} // namespace
} // namespace zl
