// Converting the specs between English and metric units.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/SpecUnits.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeDialogs;

class SpecUnitsTest : public ::testing::Test {
protected:
    ProgramState s;
    FakeDialogs d;
    void SetUp() override { s.layout = dynoEditionSpecLayout(); }
    std::string& item(int section, int i) { return s.specs.SpecStrings[s.layout.slot(section, i)]; }
};

TEST_F(SpecUnitsTest, ToMetricAndBackGivesTheNumbersAgain)
{
    d.autoOk = true;   // the messages are expected
    item(6, 0) = "3";          // inches
    item(6, 30) = "100";       // pounds
    item(2, 1) = "4";          // bore
    item(2, 49) = "ENGLISH";
    item(3, 1) = "29.92";      // inHg
    item(3, 2) = "59";         // F
    item(3, 4) = "1000";       // feet
    item(4, 0) = "3200";       // vehicle weight
    item(4, 7) = "22";         // square feet
    item(4, 17) = "350";       // cubic inches
    item(6, 10) = "  ";        // blank: left alone

    ConvertSpecUnits(s, d, 1, 0, "/tests/run1.cfg");
    EXPECT_EQ(item(6, 0), "76.2");
    EXPECT_EQ(item(6, 30), "45.3597");
    EXPECT_EQ(item(2, 1), "101.6");
    EXPECT_EQ(item(2, 49), "METRIC");
    EXPECT_EQ(item(3, 1), "1013.2");
    EXPECT_EQ(item(3, 2), "15.");
    EXPECT_EQ(item(3, 4), "304.8");
    EXPECT_EQ(item(4, 0), "1451.5");
    EXPECT_EQ(item(4, 7), "2.044");
    EXPECT_EQ(item(4, 17), "5735.5");
    EXPECT_EQ(item(6, 10), "  ");
    EXPECT_EQ(item(6, 51), ".00");   // blank inertia counts as 0
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, "This File:\r\r    /tests/run1.cfg\r\rWas saved with English units but the program is set "
                               "to Metric units in the Preferences menu.  All the numbers in this file will be "
                               "converted to Metric units.");

    ConvertSpecUnits(s, d, 0, 0, "/tests/run1.cfg");
    EXPECT_EQ(item(6, 0), "3.000");
    EXPECT_EQ(item(2, 1), "4.000");
    EXPECT_EQ(item(2, 49), "ENGLISH");
    EXPECT_EQ(item(3, 1), "29.92");   // a barometer keeps its hundredths
    EXPECT_EQ(item(3, 2), "59.");
    EXPECT_EQ(item(3, 4), "1000.");
}

TEST_F(SpecUnitsTest, EngineMarkAndWeatherSourceDecideWhatIsConverted)
{
    d.autoOk = true;   // the messages are expected
    item(2, 1) = "101.6";
    item(2, 49) = "metric";
    item(3, 0) = "2";
    item(3, 3) = "80";
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(item(2, 1), "101.6");
    EXPECT_EQ(item(3, 3), "80");

    item(3, 0) = "5";
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(item(3, 3), "26.7");
    item(3, 0) = "7";   // no kind of the list: the screen names a dew point
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(item(3, 3), "-2.9");

    d.shown.clear();
    ConvertSpecUnits(s, d, 0, 1, "x");   // engine only, no notice
    EXPECT_EQ(item(2, 1), "4.000");
    EXPECT_EQ(item(2, 49), "ENGLISH");
    item(4, 2) = "28";
    ConvertSpecUnits(s, d, 1, 3, "x");   // vehicle only
    EXPECT_EQ(item(4, 2), "711.2");
    EXPECT_TRUE(d.shown.empty());
}

TEST_F(SpecUnitsTest, DynoTorqueAndThermocoupleCorrections)
{
    d.autoOk = true;   // the messages are expected
    s.channels.ChannelType[2] = "DynoTq0-5 = 0-500 ft-lb";
    s.channels.ChannelType[3] = "Thermocouple 0-5 = 0-1000 F (corr: 9.0)";
    s.prefs.Pref[kPrefAllowCalCorrection] = 1;
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(s.channels.ChannelType[2], "DynoTq0-5 = 0.-677.9661 ft-lb");
    EXPECT_EQ(s.channels.ChannelType[3], "Thermocouple 0-5 = 0-1000 F (corr: 5.)");

    s.channels.ChannelType[4] = "DynoTq0-5 = 0-500 ft-lb (corr: 7.375)";
    ConvertSpecUnits(s, d, 0, 0, "x");
    EXPECT_EQ(s.channels.ChannelType[4], "DynoTq0-5 = 0.-368.75 ft-lb (corr: 5.4391)");
}

TEST(FormatByMagnitude, Table)
{
    const std::pair<double, std::string> cases[] = {
        {0.005, ".00500"}, {0.05, ".0500"}, {0.5, ".500"}, {12.5, "12.50"}, {-1, "-1.00"}, {0, ".00"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatByMagnitude(value), text) << value;
}

} // namespace
} // namespace zl
