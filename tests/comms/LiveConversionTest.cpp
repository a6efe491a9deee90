// The live readings' conversions, gauge quantities, filter, running
// average and exhaust map, each against numbers worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "comms/LiveConversion.h"
#include "comms/LiveDisplay.h"
#include "core/ProgramState.h"

namespace zl {
namespace {

TEST(LiveConversion, PeriodsGiveRpmOnlyInsideTheUsableRange)
{
    struct Case { long raw; double rpm; };
    // Clock 1 MHz, 1 pulse per revolution: RPM = 60e6 / raw.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 30000000}, {12000, 5000}, {65533, 60e6 / 65533}, {65534, 0},
                          {65535, 0}, {-5, 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RpmFromPeriod(1e6, 1, c.raw), c.rpm) << c.raw;
    // Two pulses halve it, a ratio multiplies it; no pulses give 0.
    EXPECT_DOUBLE_EQ(RpmFromPeriod(1e6, 2, 12000), 2500);
    EXPECT_DOUBLE_EQ(RpmFromPeriod(1e6, 2, 12000, 3), 7500);
    EXPECT_DOUBLE_EQ(RpmFromPeriod(1e6, 0, 12000), 0);
    EXPECT_EQ(RpmText(2500.4), "2500");
    EXPECT_DOUBLE_EQ(FrequencyFromPeriod(1e6, 1000), 1000);
    EXPECT_DOUBLE_EQ(FrequencyFromPeriod(1e6, 65535), 0);
}

TEST(LiveConversion, GaugeQuantities)
{
    // 5000 RPM at 400 ft lb: 5000 x 400 / 5252.
    const double hp = Horsepower(5000, 400, PowerConstant(false));
    EXPECT_NEAR(hp, 380.8, 0.05);
    EXPECT_NEAR(KilowattsFromHorsepower(hp), 283.97, 0.01);
    EXPECT_NEAR(PowerConstant(true), 0.7375 / 5252, 1e-12);
    // A 20 inch roller: 20 x pi / 12 x 60 / 5280 MPH per RPM.
    const double mph = RollerMphFactor(20);
    EXPECT_NEAR(mph, 0.0595, 0.00005);
    EXPECT_EQ(TenthsText(1000 * mph), "59.5");
    EXPECT_NEAR(1000 * mph * kKphPerMph, 95.74, 0.01);
    // The specific gravity after "sg" and one more character.
    EXPECT_NEAR(FuelSpecificGravity("Fuel Flow, lb/hr sg .740").value(), 0.74, 1e-12);
    EXPECT_FALSE(FuelSpecificGravity("Fuel Flow, lb/hr").has_value());
    EXPECT_FALSE(FuelSpecificGravity("Fuel sg.7").has_value());   // too near the end
    EXPECT_NEAR(FuelGallonsFactor(0.74), 0.0020015211560786197 / 0.74, 1e-15);
    EXPECT_EQ(FuelGallonsFactor(0), 0);
}

TEST(LiveConversion, GaugeQuantityChannelsFollowTheRealChannels)
{
    // Logger II: 30 real channels, k = 0: horsepower is channel 32.
    EXPECT_EQ(GaugeQuantityChannel(GaugeQuantity::Horsepower, true, 30, 0), 32);
    EXPECT_EQ(GaugeQuantityChannel(GaugeQuantity::ClutchSlip, true, 30, 0), 37);
    // USB box (k = 1): 27 real channels give 28 to 33.
    EXPECT_EQ(GaugeQuantityChannel(GaugeQuantity::Horsepower, true, 27, 3), 28);
    // Version 1: channels 5 to 10.
    EXPECT_EQ(GaugeQuantityChannel(GaugeQuantity::Mph, false, 4, 0), 7);
    EXPECT_EQ(GaugeQuantityOf(33, true, 30, 0), GaugeQuantity::Kilowatts);
    EXPECT_FALSE(GaugeQuantityOf(31, true, 30, 0).has_value());
    EXPECT_STREQ(GaugeQuantityName(GaugeQuantity::FuelFlow), "GPM Fuel");
}

TEST(LiveConversion, ClutchSlipAveragesThreeRatiosAndIsHeldToItsLimits)
{
    ClutchSlip slip;
    // Equal speeds at a ratio of 1 are no slip at all (not -0.1 %).
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(slip.add(3000, 3000, 1).value(), 0);
    ClutchSlip high;
    EXPECT_DOUBLE_EQ(high.add(1000, 5000, 1).value(), 100);
    ClutchSlip low;
    EXPECT_DOUBLE_EQ(low.add(1000, 100, 1).value(), -50);
    EXPECT_FALSE(low.add(0, 100, 1).has_value());
    // Ratios 1.0, 1.1, 1.2 average 1.1: 10 % at a factor of 1.
    ClutchSlip avg;
    avg.add(1000, 1000, 1);
    avg.add(1000, 1100, 1);
    EXPECT_NEAR(avg.add(1000, 1200, 1).value(), 10, 1e-9);
    // The engine-to-dyno ratio 2 gives the factor 0.5.
    ClutchSlip geared;
    EXPECT_NEAR(geared.add(1000, 500, 0.5).value(), 0, 1e-9);
}

TEST(LiveConversion, AnalogValuesBySensorRule)
{
    LiveCalibration linear{1, 2, 0, 0, "psi", {}};
    EXPECT_DOUBLE_EQ(ConvertLiveValue(10, linear, false), 21);
    LiveCalibration quad{1, 2, 0.5, 0, "x", {}};
    EXPECT_DOUBLE_EQ(ConvertLiveValue(10, quad, false), 71);
    LiveCalibration cubic{0, 0, 0, 1, "x", {}};
    EXPECT_DOUBLE_EQ(ConvertLiveValue(3, cubic, false), 27);
    // The standard temperature sender: above 800 nothing, below 120 the
    // value at 200, else linear.
    LiveCalibration sender{300, -0.25, kStdTempMarker, 0, "F", {}};
    EXPECT_DOUBLE_EQ(ConvertLiveValue(801, sender, false), 0);
    EXPECT_DOUBLE_EQ(ConvertLiveValue(100, sender, false), 250);
    EXPECT_DOUBLE_EQ(ConvertLiveValue(400, sender, false), 200);
    // Observed flow: the root of the reading less 40, whole numbers.
    LiveCalibration flow{0, 2, 1, 0, "ObsCFM", {}};
    EXPECT_DOUBLE_EQ(ConvertLiveValue(140, flow, false), 30);   // sqrt(100) = 10; 2 x 10 + 1 x 10
    EXPECT_DOUBLE_EQ(ConvertLiveValue(30, flow, false), 0);
    // The USB box's channels above 24 zero themselves on the first reading.
    LiveCalibration accel{0, 0.01, 0, 0, "Gs", {}};
    EXPECT_DOUBLE_EQ(ConvertLiveValue(500, accel, true), 5);
    EXPECT_DOUBLE_EQ(ConvertLiveValue(600, accel, true), 1);
    // A custom table: 0 counts 0, 4095 counts 100.
    LiveCalibration table;
    table.table.TableVolts = {0, 4095};
    table.table.TableValues = {0, 100};
    table.table.LastIndex = 1;
    EXPECT_NEAR(ConvertLiveValue(2047.5, table, false), 100.0 * 2048 / 4095, 1e-3);
}

TEST(LiveConversion, TextsAndSwitches)
{
    EXPECT_EQ(LiveValueText(12.345, false), "12.35");
    EXPECT_EQ(LiveValueText(3, false), "3.");
    EXPECT_EQ(LiveValueText(12.345, true), "12");
    EXPECT_EQ(LiveValueText(-150.6, false), "-151");
    // "Swtch": raw 0 is the plain zero reading; 1 and 2 Off and On.
    EXPECT_STREQ(kZeroReadingText, "0.");
    EXPECT_EQ(SwitchFromRaw(1).text, "Off");
    EXPECT_EQ(SwitchFromRaw(1).value, 0);
    EXPECT_EQ(SwitchFromRaw(2).text, "On");
    EXPECT_EQ(SwitchFromRaw(2).value, 1);
}

TEST(LiveConversion, FilterAveragesTheReadingsItHolds)
{
    // A constant reading shows as itself from the first pass on (the ring
    // never drops to a third after a start).
    for (int level = 1; level <= 3; ++level) {
        AnalogFilter f(level);
        for (int pass = 0; pass < 12; ++pass) EXPECT_EQ(f.apply(900), 900) << level << " " << pass;
    }
    // Light filtering keeps the last three readings.
    AnalogFilter light(1);
    EXPECT_EQ(light.apply(300), 300);
    EXPECT_EQ(light.apply(600), 450);
    EXPECT_EQ(light.apply(900), 600);
    EXPECT_EQ(light.apply(0), 500);
    AnalogFilter none(0);
    EXPECT_EQ(none.apply(123), 123);
}

TEST(LiveConversion, RunningAverageWaitsForTwentyReadings)
{
    RunningAverage avg;
    int full = 0;
    for (int i = 1; i <= 19; ++i) EXPECT_DOUBLE_EQ(avg.add(i, full), i);
    EXPECT_EQ(full, 0);
    EXPECT_DOUBLE_EQ(avg.add(20, full), 10.5);
    EXPECT_EQ(full, 1);
    // A 0 among the newest twenty gives the value itself, `full` stays.
    EXPECT_DOUBLE_EQ(avg.add(0, full), 0);
    EXPECT_EQ(full, 1);
}

TEST(LiveConversion, ExhaustThermocoupleMap)
{
    EXPECT_EQ(ExhaustCylinder("Std Thermocouple [B], Exh #3"), 2);
    EXPECT_EQ(ExhaustCylinder("Std Thermocouple, Exh #"), -1);
    EXPECT_EQ(ExhaustCylinder("Std Thermocouple, Exh #12"), 11);
    EXPECT_EQ(ExhaustCylinder("Std Thermocouple, Oil"), -1);
    EXPECT_EQ(ExhaustCylinder("Cstm 0-5 = 0-100 Exh #1"), -1);

    ProgramState s;
    s.channels.ChannelType[6] = "Std Thermocouple, Exh #1";
    s.channels.ChannelName[7] = "Exh #2";   // the name plays no part
    s.channels.ChannelType[7] = "Std 0-5 Volts";
    s.channels.ChannelType[31] = "Std Thermocouple, Exh #4";
    MapExhaustThermocouples(s);
    EXPECT_EQ(s.live.ExhaustChannelCylinder[6], 0);
    EXPECT_EQ(s.live.ExhaustChannelCylinder[7], -1);
    EXPECT_EQ(s.live.ExhaustChannelCylinder[31], -1);
}

TEST(LiveConversion, LimitsWeatherChannelsAndLayoutRange)
{
    EXPECT_TRUE(DynoRpmOverLimit(8001, 8000));
    EXPECT_FALSE(DynoRpmOverLimit(8000, 8000));
    EXPECT_FALSE(DynoRpmOverLimit(100000, 8000));
    EXPECT_EQ(DynoLimitText(8000), "Dyno RPM of 8000 was exceeded!\rClick on 'Close' (upper left) to reset this "
                                   "screen.");
    EXPECT_EQ(InternalWeatherChannels(1).barometer, 12);
    EXPECT_EQ(InternalWeatherChannels(3).barometer, 15);
    EXPECT_EQ(InternalWeatherChannels(3).humidity, 16);
    EXPECT_EQ(InternalWeatherChannels(3).temperature, 13);
    EXPECT_EQ(LiveLayoutLast(false, 0), 3);
    EXPECT_EQ(LiveLayoutLast(true, 0), 30);
    EXPECT_EQ(LiveLayoutLast(true, 2), 0);
    EXPECT_EQ(LiveLayoutLast(true, 4), 26);
}

} // namespace
} // namespace zl
