// The weather-station calibration's rules: the barometer factor's limits,
// the factor a sensor text carries, the calibration file's text.
#include <gtest/gtest.h>

#include "calcmenu/WeatherCalibration.h"
#include "library/ChannelTexts.h"

namespace zl {
namespace {

TEST(WeatherCalibration, BarometerLimitsFollowTheValueTyped)
{
    // The limits are chosen from the typed value because one range cannot fit: 8 is refused
    // although it lies between the accepted -0.5 and 12.
    struct Case {
        double typed;
        bool accepted;
    } cases[] = {{14, true}, {-0.5, true}, {10.5, false}, {8, false}, {12, true}, {18.5, false}, {-4, true}};
    for (const Case& c : cases)
        EXPECT_EQ(!CalcOutOfRange(c.typed, BarometerFactorLimits(c.typed)), c.accepted) << c.typed;
}

TEST(WeatherCalibration, FactorOfASensorTextAndTheFile)
{
    // Spaces around the factor are dropped; a text without a factor gives an empty string.
    EXPECT_EQ(CorrectionFactorOf("Std Barometer (corr:  0.12 )"), "0.12");
    EXPECT_EQ(CorrectionFactorOf("Std Barometer (corr: -1)"), "-1");
    EXPECT_EQ(CorrectionFactorOf("Std Barometer"), "");
    std::string text = "Std RTD Air Temp (corr: 2)";
    SetChannelCorrection(text, "5");
    EXPECT_EQ(text, "Std RTD Air Temp (corr: 5)");
    // An empty factor removes the whole bracket and the space before it.
    SetChannelCorrection(text, "");
    EXPECT_EQ(text, "Std RTD Air Temp");
    SetChannelCorrection(text, "");
    EXPECT_EQ(text, "Std RTD Air Temp");
    EXPECT_EQ(WeatherCalDateText(2026, 3, 7), "03/07/2026");
    // The empty third factor keeps its own line, so a factor's position still tells its sensor.
    EXPECT_EQ(WeatherCalFileText("03/07/2026", {"0.1", "-2", ""}), "03/07/2026\r\n0.1\r\n-2\r\n\r\n");
}

} // namespace
} // namespace zl
