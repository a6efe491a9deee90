// The contrast measure of the graph lines and the window check: WCAG's
// relative luminance and contrast ratio, and the readable tone of a colour.
#include <gtest/gtest.h>

#include "core/ColourContrast.h"
#include "core/GraphColors.h"

namespace zl {
namespace {

TEST(ColourContrast, RatiosOfKnownPairs)
{
    // Values worked out from the guidelines' formula by hand.
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(0x949494, 0xFFFFFF), 3.03, 0.01);
    EXPECT_NEAR(ContrastRatio(0x0000FF, 0x000000), 2.44, 0.01);
    EXPECT_NEAR(ContrastRatio(0x000080, 0x000000), 1.31, 0.01);
    EXPECT_NEAR(ContrastRatio(0xFFFF00, 0xFFFFFF), 1.07, 0.01);
    EXPECT_NEAR(RelativeLuminance(0xFF0000), 0.2126, 1e-9);
}

TEST(ColourContrast, ReadableToneKeepsTheHueAndReachesTheRatio)
{
    // Every palette colour on each graph background.
    for (std::uint32_t background : {kStandardColors[0], kStandardColors[7], kStandardColors[15]})
        for (std::uint32_t colour : kStandardColors) {
            const std::uint32_t shown = ReadableTone(colour, background);
            EXPECT_GE(ContrastRatio(shown, background), kLineContrast) << std::hex << colour << " on " << background;
            if (ContrastRatio(colour, background) >= kLineContrast)
                EXPECT_EQ(shown, colour) << std::hex << colour;
        }
    // Navy on black becomes a lighter blue: blue stays the strongest part.
    const std::uint32_t navy = ReadableTone(0x000080, 0x000000);
    EXPECT_GT(navy & 0xFF, (navy >> 8) & 0xFF);
    EXPECT_EQ((navy >> 8) & 0xFF, (navy >> 16) & 0xFF);
    // Yellow on white becomes a darker yellow: red and green alike, no blue.
    const std::uint32_t yellow = ReadableTone(0xFFFF00, 0xFFFFFF);
    EXPECT_EQ(yellow & 0xFF, 0u);
    EXPECT_EQ((yellow >> 8) & 0xFF, (yellow >> 16) & 0xFF);
    EXPECT_LT((yellow >> 8) & 0xFF, 0xFFu);
    // Just far enough: a step less would not do.
    EXPECT_LT(ContrastRatio(ReadableTone(0x000080, 0x000000) - 0x0A0A00, 0x000000), kLineContrast);
}

} // namespace
} // namespace zl
