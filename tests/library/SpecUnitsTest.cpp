// Converting the specs between English and metric units.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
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
    item(6, 31) = "360";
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
    EXPECT_EQ(item(3, 1), "1013.207");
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
    // Weights read as typed again, not 99.99999 and 359.9999.
    EXPECT_EQ(item(6, 30), "100.0");
    EXPECT_EQ(item(6, 31), "360.0");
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
    EXPECT_EQ(item(3, 3), "26.66667");
    item(3, 0) = "7";   // no kind of the list: the screen names a dew point
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(item(3, 3), "-2.96296");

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
    EXPECT_EQ(s.channels.ChannelType[2], "DynoTq0-5 = 0.-677.966 ft-lb");
    EXPECT_EQ(s.channels.ChannelType[3], "Thermocouple 0-5 = 0-1000 F (corr: 5.)");

    s.channels.ChannelType[4] = "DynoTq0-5 = 0-500 ft-lb (corr: 7.375)";
    ConvertSpecUnits(s, d, 0, 0, "x");
    EXPECT_EQ(s.channels.ChannelType[4], "DynoTq0-5 = 0.-368.75 ft-lb (corr: 5.43906)");
}

// The numbers the torque and power calculation reads (the dyno's sizes,
// weights and inertia, the engine's inertia inputs, the weather, the tire
// radius, the torque sensor's range) keep their value to a millionth through
// a conversion, so that the converted test is the same dyno: 180 lb x ft^2
// became 7.59 kg x m^2 (0.06 % more inertia, other peaks). Numbers only
// shown keep their patterns.
TEST_F(SpecUnitsTest, NumbersTheCalculationReadsKeepTheirDigits)
{
    d.autoOk = true;   // the messages are expected
    constexpr double kg = 1 / 2.2046, mbar = 33.86388, ft = 0.3048;
    const double inertia = kg * ft * ft;
    auto celsius = [](double f) { return (f - 32) * 5 / 9; };
    struct Case {
        int section, item;
        const char* english;
        double metric;   // the exact metric value
    };
    const Case cases[] = {
        {6, 51, "180", 180 * inertia},    {6, 51, "0.37", 0.37 * inertia}, {6, 10, "10.123", 10.123 * 25.4},
        {6, 3, "0.357", 0.357 * 25.4},    {6, 30, "123.457", 123.457 * kg}, {6, 35, "7.3", 7.3 * kg},
        {2, 1, "4.030", 4.03 * 25.4},     {2, 3, "3.4833", 3.4833 * 25.4}, {2, 8, "55.3", 55.3 * kg},
        {2, 10, "27.1", 27.1 * kg},       {2, 11, "13.87", 13.87 * 25.4},  {3, 1, "29.92", 29.92 * mbar},
        {3, 2, "60", celsius(60)},        {3, 3, "47.3", celsius(47.3)},   {3, 4, "1234", 1234 * ft},
        {3, 15, "13.117", 13.117 * 25.4},
    };
    for (const Case& c : cases) {
        item(2, 49) = "ENGLISH";
        item(3, 0) = "5";   // the dew point in item 3
        item(c.section, c.item) = c.english;
        ConvertSpecUnits(s, d, 1, 0, "x");
        const std::string& text = item(c.section, c.item);
        EXPECT_NEAR(Val(text), c.metric, std::fabs(c.metric) * 1e-6) << c.section << "," << c.item << " " << text;
    }
    item(6, 51) = "180";
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(item(6, 51), "7.5853");

    s.channels.ChannelType[2] = "DynoTq0-5 = 0-50 ft-lb";
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(s.channels.ChannelType[2], "DynoTq0-5 = 0.-67.7966 ft-lb");

    // Shown only: the patterns of the conversion.
    item(4, 0) = "3201";        // vehicle weight
    item(2, 4) = "1.234";       // an engine length the calculation does not read
    item(3, 9) = "47.4";        // test temperature 2
    item(2, 49) = "ENGLISH";
    ConvertSpecUnits(s, d, 1, 0, "x");
    EXPECT_EQ(item(4, 0), "1452.");
    EXPECT_EQ(item(2, 4), "31.34");
    EXPECT_EQ(item(3, 9), "8.6");

    // A drag race's track length in item 8 (converted as a temperature)
    // reads 1320 feet again after a test was kept in metric units and
    // converted back; in tenths it came back as 1320.1, a length the time
    // slip is never matched for.
    item(3, 8) = "1320";
    ConvertSpecUnits(s, d, 1, 0, "x");
    ConvertSpecUnits(s, d, 0, 0, "x");
    EXPECT_EQ(Val(item(3, 8)), 1320) << item(3, 8);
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
