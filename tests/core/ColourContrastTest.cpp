// The contrast measure of the graph lines and the window check: WCAG's
// relative luminance and contrast ratio, and the readable tone of a colour.
#include <gtest/gtest.h>

#include "core/ColourContrast.h"
#include "core/GraphColors.h"

#include <cstdio>
#include <string>
#include <vector>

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

// The tones of a graph's lines: every colour number on each graph background
// (black screen, grey screen, white screen and paper) reads at 4.5:1, and no
// two differ by less than the tone distance as the eye sees it: bright green
// darkened for paper no longer lands on dark green, nor cyan on teal, yellow
// on olive, light grey on dark grey.
TEST(ColourContrast, LineTonesReadAndStayApartOnEveryGraphBackground)
{
    const std::vector<std::uint32_t> palette(kStandardColors.begin(), kStandardColors.end());
    for (size_t b : {0u, 7u, 15u}) {
        const std::vector<std::uint32_t> tones = DistinctReadableTones(palette, kStandardColors[b]);
        ASSERT_EQ(tones.size(), palette.size());
        for (size_t i = 0; i < tones.size(); ++i) {
            if (i == b)
                continue;   // no line is drawn in the background's own colour
            // The threshold itself, written out: WCAG's AA level for text.
            EXPECT_GE(ContrastRatio(tones[i], kStandardColors[b]), 4.5) << "colour " << i << " on " << b;
            if (ContrastRatio(palette[i], kStandardColors[b]) >= 4.5) {
                EXPECT_EQ(tones[i], palette[i]) << "colour " << i << " on " << b;
            }
            for (size_t j = i + 1; j < tones.size(); ++j) {
                if (j != b) {
                    EXPECT_GE(ColourDistance(tones[i], tones[j]), 14.0)
                        << "colours " << i << " and " << j << " on " << b << std::hex << ": " << tones[i] << ", "
                        << tones[j];
                }
            }
        }
    }
    // Red (4.0:1) and dark grey (3.9:1) fall short on paper: both change.
    const std::vector<std::uint32_t> paper = DistinctReadableTones(palette, 0xFFFFFF);
    EXPECT_NE(paper[12], 0xFF0000u);
    EXPECT_NE(paper[8], 0x808080u);
    // A colour given twice is drawn in one tone.
    const std::vector<std::uint32_t> twice = DistinctReadableTones({0x00FF00, 0x008000, 0x00FF00}, 0xFFFFFF);
    EXPECT_EQ(twice[0], twice[2]);
    EXPECT_GE(ColourDistance(twice[0], twice[1]), 14.0);
}

// The graph's line tones are written out in the source so that no start
// waits for the search; the search itself stays the rule. A change to the
// palette, the contrast, the tone distance or the search shows here, with the
// rows to paste.
TEST(ColourContrast, LineToneTableIsTheSearchsAnswer)
{
    const std::vector<std::uint32_t> palette(kStandardColors.begin(), kStandardColors.end());
    std::string rows;
    bool same = true;
    for (size_t b = 0; b < kGraphBackgrounds.size(); ++b) {
        const std::vector<std::uint32_t> found =
            DistinctReadableTones(palette, kStandardColors[static_cast<size_t>(kGraphBackgrounds[b])]);
        ASSERT_EQ(found.size(), kGraphLineTones[b].size());
        rows += "    {";
        for (size_t i = 0; i < found.size(); ++i) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%s0x%06X", i == 0 ? "" : i == 8 ? ",\n     " : ", ", found[i]);
            rows += hex;
            same = same && found[i] == kGraphLineTones[b][i];
        }
        rows += "},\n";
    }
    EXPECT_TRUE(same) << "kGraphLineTones (core/GraphColors.h) no longer matches the search; its rows are now:\n"
                      << rows;
}

// The colour difference weighs a step as the eye sees it: the printed green
// 4B780F beside dark green lies 20 apart in plain Lab distance, yet the two
// read as one line on paper.
TEST(ColourContrast, ColourDistanceAsTheEyeSeesIt)
{
    const struct {
        std::uint32_t a, b;
        double distance;
    } cases[] = {
        {0x123456, 0x123456, 0.0},    {0x000000, 0xFFFFFF, 100.0}, {0x008000, 0x4B780F, 7.15},
        {0x008000, 0x00FF00, 34.51},  {0x000080, 0x0000FF, 16.55}, {0xFF0000, 0x00FF00, 86.62},
        {0xC0C0C0, 0xFFFFFF, 14.12},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ColourDistance(c.a, c.b), c.distance, 0.01) << std::hex << c.a << " " << c.b;
        EXPECT_NEAR(ColourDistance(c.b, c.a), c.distance, 0.01) << std::hex << c.b << " " << c.a;
    }
    EXPECT_LT(ColourDistance(0x008000, 0x4B780F), kToneDistance);
}

} // namespace
} // namespace zl
