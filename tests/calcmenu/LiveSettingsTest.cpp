// The rules of the Current Readings settings panels.
#include <gtest/gtest.h>

#include "calcmenu/LiveSettings.h"

namespace zl {
namespace {

// Pins the rules that turn stored gauge and warning settings into list entries and inputs, and
// typed values back into settings. A warning level carries its direction in its sign, and zero
// means that the warning is not set.
TEST(GaugeSettings, ChannelListNumbersTheComputedQuantitiesOn)
{
    std::vector<std::string> names(27, "x");
    names[2] = "Oil Pres";
    const auto entries = GaugeChannelEntries(names);
    ASSERT_EQ(entries.size(), 33u);
    EXPECT_EQ(entries[2], "3 Oil Pres");
    EXPECT_EQ(entries[27], "28 Horsepower");
    EXPECT_EQ(entries[32], "33 Clutch Slip%");
}

TEST(GaugeSettings, RangesAndTypedEnds)
{
    const std::vector<std::string> list{"Type High/Low Ends Below", "0 - 10", "0-100", "0 -  8000", "200"};
    EXPECT_EQ(MatchingRangeEntry(list, 0, 100), 2);
    EXPECT_EQ(MatchingRangeEntry(list, 0, 8000), 3);
    // Entry 0, the one for typed ends, is the answer when no range matches; "200" has no dash and
    // so is not read as 0 to 200.
    EXPECT_EQ(MatchingRangeEntry(list, 0, 200), 0);
    EXPECT_EQ(RangeEntryEnds("200"), (GaugeEnds{0, 6000}));
    EXPECT_EQ(RangeEntryEnds(" 10 - 20 "), (GaugeEnds{10, 20}));
    EXPECT_EQ(TypedGaugeEnds(500, 800), (GaugeEnds{500, 800}));
    // Equal ends would leave no span, so the high end moves up by 100; reversed ends are swapped.
    EXPECT_EQ(TypedGaugeEnds(300, 300), (GaugeEnds{300, 400}));
    EXPECT_EQ(TypedGaugeEnds(900, -5), (GaugeEnds{-5, 900}));
}

TEST(ColorWarnings, InputsAndLevels)
{
    const WarningInputs a = WarningInputsFor(0, -350);
    EXPECT_EQ(a.onOff, 0);
    EXPECT_EQ(a.lowDirection, -1);
    EXPECT_EQ(a.lowLevel, "");
    EXPECT_EQ(a.highDirection, 1);
    EXPECT_EQ(a.highLevel, "350");
    const WarningInputs off = WarningInputsFor(0, 0);
    EXPECT_EQ(off.onOff, 1);
    EXPECT_EQ(off.highDirection, -1);
    // The direction alone decides the sign, 1 for negative and 0 for positive, so a typed minus is
    // dropped.
    EXPECT_EQ(WarningLevel(1, "-12.5"), -12.5);
    EXPECT_EQ(WarningLevel(0, "-12.5"), 12.5);
    EXPECT_EQ(WarningChannelEntry(3, "Oil Pres", false, "x"), "3 Oil Pres (not being used)");
    EXPECT_EQ(WarningChannelCount(true), 30);
    EXPECT_EQ(WarningChannelCount(false), 3);
}

TEST(ColorWarnings, KeepQuestionNamesNineAtMost)
{
    for (int n : {10, 12}) {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) names.push_back("C" + std::to_string(i));
        const std::string q = KeepWarningChangesQuestion(names);
        // The count covers all the changed channels, although the list stops at nine.
        EXPECT_EQ(q.rfind("You have made changes to " + std::to_string(n) + " channels, as listed here:\r", 0), 0u);
        EXPECT_NE(q.find("   C9\rAnd more...\r\rDo you want"), std::string::npos) << q;
        EXPECT_EQ(q.find("C10"), std::string::npos);
    }
}

} // namespace
} // namespace zl
