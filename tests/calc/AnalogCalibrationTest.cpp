// Analog channel calibration: the conversions by calibration kind, the
// air/fuel and custom lookup tables and their texts.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/AnalogCalibration.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

AnalogSeries Convert(std::vector<int16_t> raw, const std::string& text, int channel = 6, int family = 0,
                     double scale = 1, const std::string& seriesName = "")
{
    AnalogSeriesInput in;
    in.sensorText = text;
    in.channelName = "Ch";
    in.seriesName = seriesName;
    in.channel = channel;
    in.column = RawColumnForChannel(channel, family);
    in.scale = scale;
    in.rpmChannelCount = 4;
    SensorContext ctx;
    ctx.loggerFamily = family;
    return ConvertAnalogChannel(raw, in, ctx);
}

TEST(AnalogSeries, LinearCalibrationKeepsGaps)
{
    // Version-2 files used to turn a gap into Offset - 99 x Slope; a gap now
    // stays -99 whatever the file version.
    const AnalogSeries r = Convert({100, -99, 120}, "Volts 0-5");
    EXPECT_FLOAT_EQ(r.values[0], 100 * 5.0 / 4096);
    EXPECT_EQ(r.values[1], -99);
    EXPECT_FLOAT_EQ(r.values[2], 120 * 5.0 / 4096);
    EXPECT_EQ(r.caption, "Ch volts");

    const AnalogSeries withOffset = Convert({-99, 2000}, "Lat (2g) Accel");
    EXPECT_EQ(withOffset.values[0], -99);
    EXPECT_FLOAT_EQ(withOffset.values[1], -5 + 2000 * 0.00244140625);
}

TEST(AnalogSeries, ByCalibrationKind)
{
    // Standard temperature sender: above 800 counts 0, below 120 the value at 200.
    AnalogSeries r = Convert({900, 100, 500, -99}, "Std Water Deg");
    EXPECT_EQ(r.values, (std::vector<float>{0, 265 - 0.14f * 200, 265 - 0.14f * 500, -99}));
    // A multiplier scales the sender's values and keeps its rule.
    r = Convert({100, 900}, "Std Water Deg", 6, 0, 2);
    EXPECT_FLOAT_EQ(r.values[0], 2 * (265 - 0.14 * 200));
    EXPECT_EQ(r.values[1], 0);

    // Observed flow: (Slope + Square) x root(r - 40), 0 at or below 40.
    const double area = 3.1416 * 1.5625;
    r = Convert({140, 30, -99}, "Std KVO-CFM 2.5");
    EXPECT_FLOAT_EQ(r.values[0], static_cast<float>((2.09 * area + 1.01 * area) * 10));
    EXPECT_EQ(r.values[1], 0);
    EXPECT_EQ(r.values[2], -99);

    // Cubic (RTD sender) and quadratic (MAP sensor).
    const double v = 2000 * 0.001220703125;
    r = Convert({2000}, "Std RTD Air Temp");
    EXPECT_NEAR(r.values[0], 274 - 107.1 * v + 26.23 * v * v - 3.17 * v * v * v, 1e-3);
    r = Convert({1000, -99}, "MAP Sensor");
    EXPECT_NEAR(r.values[0], -21.014 + 264.2 - 318.6, 1e-3);
    EXPECT_EQ(r.values[1], -99);
}

TEST(AnalogSeries, SwitchChannelBecomesOnOff)
{
    AnalogSeriesInput in;
    in.sensorText = "Lap Timer";
    in.channel = 3;
    in.column = 3;
    in.channel3Switch = true;
    const std::vector<int16_t> raw = {0, 0, 5, 0, -3, 0};
    AnalogSeries r = ConvertAnalogChannel(raw, in, SensorContext{});
    EXPECT_TRUE(r.onOff);
    EXPECT_EQ(r.values, (std::vector<float>{100, 100, 0, 0, 100, 100}));

    // A gap re-derives the state from the samples after it.
    const std::vector<int16_t> gap = {5, -99, -3, 0, -99, 0};
    r = ConvertAnalogChannel(gap, in, SensorContext{});
    EXPECT_EQ(r.values, (std::vector<float>{0, -99, 100, 100, -99, 0}));
}

TEST(AnalogSeries, ChannelFourWithoutAFourthRpmChannelIsZero)
{
    AnalogSeriesInput in;
    in.sensorText = "Freq Input";
    in.channel = 4;
    in.column = 4;
    in.rpmChannelCount = 3;
    const std::vector<int16_t> raw = {10, -99, 30};
    EXPECT_EQ(ConvertAnalogChannel(raw, in, SensorContext{}).values, (std::vector<float>{0, 0, 0}));
    in.rpmChannelCount = 4;
    EXPECT_EQ(ConvertAnalogChannel(raw, in, SensorContext{}).values, (std::vector<float>{10, -99, 30}));
}

TEST(AnalogSeries, ShockVelocity)
{
    const double s = 4.0 / 4096;
    const std::string name = "RF Shock Velocity  0.01";
    AnalogSeries r = Convert({0, 10, 20, 30, 40}, "RF Shock 0-4096 = 0-4 in", 6, 0, 1, name);
    for (float v : r.values) EXPECT_FLOAT_EQ(v, static_cast<float>(1000 * s));
    EXPECT_EQ(r.caption, "Ch  Vel");

    // Across a gap: hold, mark the gap, restart from the two samples after it.
    r = Convert({0, 10, 20, -99, 40, 50, 60}, "RF Shock 0-4096 = 0-4 in", 6, 0, 1, name);
    const float k = static_cast<float>(1000 * s);
    EXPECT_EQ(r.values, (std::vector<float>{k, k, k, -99, k, k, k}));
}

// ---- lookup tables ---------------------------------------------------------

TEST(LookupTables, AirFuelOnAClassicLogger)
{
    const AnalogSeries r = Convert({1700, 4096, 5000, -5, -99, 0}, "ZG2-AFx 1");
    const double expected = 14.35 + (1700 - 1.95 * 819.2) * (15 - 14.35) / ((2.09 - 1.95) * 819.2);
    EXPECT_NEAR(r.values[0], expected, 1e-4);
    EXPECT_EQ(r.values[1], 25);
    EXPECT_EQ(r.values[2], 25);
    EXPECT_FLOAT_EQ(r.values[3], 8.5);
    EXPECT_EQ(r.values[4], -99);
    EXPECT_FLOAT_EQ(r.values[5], 8.5);
}

TEST(LookupTables, AirFuelCountsPerVolt)
{
    // Family 3: 409.6 counts per volt, its 5-volt point left as it is.
    const LookupTable t3 = BuildAnalogTable("ZG2-AFx 1", 1, 3, false);
    EXPECT_DOUBLE_EQ(t3.TableVolts[5], 2.5 * 409.6);
    EXPECT_DOUBLE_EQ(t3.TableVolts[6], 5);
    AnalogSeries r = Convert({1024, 2000, 820}, "ZG2-AFx 1", 6, 3);
    EXPECT_FLOAT_EQ(r.values[0], 25);
    EXPECT_FLOAT_EQ(r.values[1], 25);
    EXPECT_NEAR(r.values[2], 14.35 + (820 - 1.95 * 409.6) * 0.65 / (0.14 * 409.6), 1e-4);
    // A text beginning "Analog": 200 counts per volt; values scaled.
    const LookupTable a = BuildAnalogTable("Analog ZG2-AFx 1", 2, 0, false);
    EXPECT_DOUBLE_EQ(a.TableVolts[1], 320);
    EXPECT_DOUBLE_EQ(a.TableValues[1], 26);
    EXPECT_EQ(a.LastIndex, 6);
}

TEST(LookupTables, CustomTable)
{
    AnalogSeries r = Convert({2048, 0, 4096, 6000, -10, -99}, "Cstm Table (5v) 0/0 5/100");
    EXPECT_EQ(r.values, (std::vector<float>{50, 0, 100, 100, 0, -99}));
    // Family 3 counts, raw units, a multiplier.
    EXPECT_FLOAT_EQ(Convert({512}, "Cstm Table (5v) 0/0 5/100", 6, 3).values[0], 50);
    EXPECT_FLOAT_EQ(Convert({150}, "Cstm Table (1000) 100/10 200/30", 6, 0, 2).values[0], 40);
    // Points may fall: the segment follows the samples both ways.
    r = Convert({50, 150, 250, 150, 50}, "Cstm Table (1000) 0/0 100/10 200/40 300/20");
    EXPECT_EQ(r.values, (std::vector<float>{5, 25, 30, 25, 5}));
}

TEST(LookupTables, TableOfOnePointOrNone)
{
    EXPECT_EQ(Convert({10, -99}, "Cstm Table (1000) 5/7").values, (std::vector<float>{7, -99}));
    EXPECT_EQ(Convert({10}, "Cstm Table (1000) ").values, (std::vector<float>{-99}));
}

TEST(ChannelRangeText, WriteAndRead)
{
    ChannelRange r;
    r.RangeCode = 2;
    r.XList[0] = "1";
    r.YList[0] = "10";
    r.XList[1] = "2";
    r.YList[1] = "20";
    EXPECT_EQ(FormatChannelRange(r), "Cstm Table (10v) 1/10 2/20 ");

    const ChannelRange back = ParseChannelRange("Cstm Table (10v) 1/10 2/20 ", false, false);
    EXPECT_EQ(back.RangeCode, 2);
    EXPECT_EQ(back.RangeValue, 10);
    EXPECT_EQ(back.XList[1], "2");
    EXPECT_EQ(back.YList[1], "20");
    EXPECT_EQ(back.XList[2], "");

    const struct { const char* text; int code; } ranges[] = {
        {"Cstm Table (5v) 1/2", 1}, {"Cstm Table (1000) 1/2", 3}, {"Cstm Table (4096) 1/2", 0},
        {"Cstm Table (2048) 1/2", 0}, {"Cstm Table 1/2", -1}};
    for (const auto& c : ranges) EXPECT_EQ(ParseChannelRange(c.text, false, false).RangeCode, c.code) << c.text;
    r.RangeCode = -1;
    EXPECT_EQ(FormatChannelRange(r).substr(0, 18), "Cstm Table (4096) ");
}

TEST(ChannelRangeText, CorrectionIsAddedToEveryValue)
{
    const std::string text = "Cstm Table (1000) 100/5 200/7.25 (corr: 1.5)";
    const ChannelRange r = ParseChannelRange(text, true, true);
    EXPECT_EQ(r.YList[0], "6.5");
    EXPECT_EQ(r.YList[1], "8.75");
    EXPECT_EQ(r.YList[2], "");
    // Without the preference the table is read as written.
    EXPECT_FLOAT_EQ(Convert({150}, text).values[0], 6.125f);
    const LookupTable corrected = BuildAnalogTable(text, 1, 0, true);
    EXPECT_DOUBLE_EQ(corrected.TableValues[1], 8.75);
    EXPECT_EQ(ParseChannelRange(text, true, false).YList[0], "5.");
}

// ---- the program's use ---------------------------------------------------

TEST(GetAnalogSpecs, FillsTheSeriesFromTheAnalogColumn)
{
    ProgramState s;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    s.calc.RawData.resize(10, 8);
    s.calc.RawData.columns[6] = {100, -99, 4096, 7, 7, 7, 7, 7, 7, 7};
    s.results.PointsPerSeries = {2};
    s.channels.ChannelType[7] = "Volts 0-5";
    s.channels.ChannelName[7] = "Battery";
    std::string caption = "Battery";
    int pick = 0;
    GetAnalogSpecs(s, dialogs, 1 - 7, 0, caption, 1, 4, 0, pick, false);
    ASSERT_EQ(s.results.CalcSeries.size(), 1u);
    EXPECT_EQ(s.results.CalcSeries[0], (std::vector<float>{100 * 5.0f / 4096, -99, 5}));
    EXPECT_EQ(caption, "Battery volts");
    EXPECT_EQ(pick, 0);
    EXPECT_TRUE(dialogs.shown.empty());

    // A text that gives no calibration is reported.
    s.channels.ChannelType[7] = "Cstm 1-1 = 0-5 x";
    GetAnalogSpecs(s, dialogs, 1 - 7, 0, caption, 1, 4, 0, pick, false);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Error in GetAnalogSpecs Sub. Err = 11");
}

// A series is named by its channel and its unit word once: a channel whose
// name already ends with its unit ("Roller RPM" of a wheel-speed sensor)
// does not read "Roller RPM RPM" on the graph's legend and axis.
TEST(GetAnalogSpecs, NamesTheChannelWithItsUnitOnce)
{
    const struct {
        const char* name;
        const char* sensor;
        const char* caption;
    } cases[] = {
        {"Roller RPM", "Dyno Wheel RPM, 24 Magnets", "Roller RPM"},
        {"Roller", "Dyno Wheel RPM, 24 Magnets", "Roller RPM"},
        {"Battery volts", "Volts 0-5", "Battery volts"},
        {"Battery", "Volts 0-5", "Battery volts"},
        {"Involts", "Volts 0-5", "Involts volts"},
    };
    for (const auto& c : cases) {
        ProgramState s;
        test::FakeDialogs dialogs;
        s.calc.RawData.resize(4, 8);
        s.results.PointsPerSeries = {2};
        s.channels.ChannelType[7] = c.sensor;
        s.channels.ChannelName[7] = c.name;
        std::string caption = c.name;
        int pick = 0;
        GetAnalogSpecs(s, dialogs, 1 - 7, 0, caption, 10, 4, 0, pick, false);
        EXPECT_EQ(caption, c.caption) << c.name << " / " << c.sensor;
    }
}

} // namespace
