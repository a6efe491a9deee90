// The sensor-type library: every rule of the sensor-text table, the
// built-in weather channels and the correction / thermocouple-letter reader.
#include <gtest/gtest.h>

#include "calc/SensorCalibration.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

// Sensor texts are turned into calibrations by GetSensorCalibration, and the results are compared
// with worked-out coefficients and captions. Two tables drive most of this: one where the text
// selects the rule, and one where logger family and channel select a built-in weather calibration.
// For each row a fresh SensorContext is filled from the row's inputs, so no state passes from one
// row to the next. The single tests after the tables vary context settings such as corrections,
// fuel gravity and a new test in progress. The last groups check the readers that feed these
// rules: the weather offset file and the splitter for corrections and thermocouple letters.
struct Case {
    // Becomes part of the test name, so it must stay unique within the table even after its
    // punctuation is replaced by underscores.
    const char* name;
    const char* text;
    int family;
    int channel;
    // Expected coefficients of a polynomial in the raw reading x: offset + slope * x + square *
    // x^2 + cube * x^3.
    double offset, slope, square, cube;
    const char* caption;     // the caption after the call ("Ch " passed in)
    // The fahrenheit value is an expected result, while metric and flag below are inputs to the
    // call. The defaults let a row stop at the caption when it needs none of them.
    bool fahrenheit = false;
    bool metric = false;
    int flag = 0;
};

// Equals 5 / 4096. A polynomial given in volts becomes one in counts when its coefficients are
// multiplied by this factor, its square and its cube in turn. The family 3 rows use 5 / 1024 =
// 0.0048828125 in the same way.
constexpr double kK0 = 0.001220703125;   // RTD volts per count, classic boxes
// Slope for letter B on a classic box, with 4095 as the highest count: from the offset of -42 the
// line reaches -42 + 2162 = 2120 degrees F there.
const double kTcB = 2162.0 / 4095;

// In the two-point rows "(5)" turns volts into counts: on 4096 counts, 0.5 V is 409.6 and 4.5 V is
// 3686.4, so the slope is 100 / 3276.8 and the offset is -409.6 * 100 / 3276.8 = -12.5. Family 3
// has 1024 counts, which makes the span 819.2 and leaves the offset alone. Without "(5)" the
// readings are used as written, so 0-5 to 0-100 gives 20. Rows that expect 7 and 3 get back the
// values passed in, since no calibration was found for them.
const Case kCases[] = {
    {"gps speed", "GPS Speed", 0, 20, 0.00001, 0.01150779, 0, 0, "Ch "},
    {"gps other", "GPS Lat", 0, 20, 0, 0.365, 0, 0, "Ch "},
    {"two-point", "Throttle 0-5 = 0-100 %", 0, 6, 0, 20, 0, 0, "Ch "},
    {"two-point volts to counts", "Cstm 0.5-4.5 (5)= 0-100 PSI", 0, 6, -12.5, 100.0 / 3276.8, 0, 0, "Ch "},
    {"two-point volts, family 3", "Cstm 0.5-4.5 (5)= 0-100 PSI", 3, 6, -12.5, 100.0 / 819.2, 0, 0, "Ch "},
    {"shock middle word", "RF Shock 0-4096 = 0-4 in", 0, 6, 0, 4.0 / 4096, 0, 0, "Ch "},
    {"dyno torque", "DynoTq 0-4096 = 0-1000 FtLb", 0, 6, 0, 1000.0 / 4096, 0, 0, "Ch ,FtLb"},
    {"dyno torque metric", "DynoTq 0-4096 = 0-1000 FtLb", 0, 6, 0, 1000.0 / 4096 * 0.7375, 0, 0, "Ch ,Nm", false, true},
    {"dyno torque metric kept", "DynoTq 0-4096 = 0-1000 FtLb", 0, 6, 0, 1000.0 / 4096, 0, 0, "Ch ,Nm", false, true, 1},
    {"recording switch fam 1", "Recording Switch", 1, 6, 0.5, 0.00244140625, 0, 0, "Ch "},
    {"wot switch fam 3", "WOT switch", 3, 6, 0.5, 0.009765625, 0, 0, "Ch "},
    {"recording switch other", "recording switch", 0, 6, 0, 1, 0, 0, "Ch "},
    {"board temp (.01)", "Board Temp (.01)", 3, 17, 32, 0.018, 0, 0, "Ch ", true},
    {"board temp (.01) metric", "Board Temp (.01)", 3, 17, 0, 0.01, 0, 0, "Ch ", true, true},
    {"board temp by flag", "Board Temp", 3, 17, 32, 0.018, 0, 0, "Ch ", true, false, 2},
    {"board temp", "Board Temp", 3, 17, 32, 1.8, 0, 0, "Ch ", true},
    {"box volts fam 3", "Box Power Volts", 3, 18, 0, 0.0196904296875, 0, 0, "Ch "},
    {"box volts other", "Box Power Volts", 0, 18, 1.4, 0.0048828125, 0, 0, "Ch "},
    {"digital input", "Digital Input 2", 0, 6, 0, 1, 0, 0, "Ch "},
    {"msi600 analog input", "100 PSI MSI600", 0, 6, -12.5, 100 / 3276.8, 0, 0, "Ch psi"},
    {"msi600 lower channel", "100 PSI MSI600", 0, 2, -12.5, 0.125, 0, 0, "Ch psi"},
    {"msi600 family 3", "Analog 100 PSI MSI600", 3, 6, -12.5, 100 / 819.2, 0, 0, "Ch psi"},
    {"msi600 metric", "100 PSI MSI600", 0, 6, -12.5 * 68.95, 100 / 3276.8 * 68.95, 0, 0, "Ch mBar", false, true},
    {"fuel flow, sg empty", "Fuel Flow (x0.5)", 0, 2, 0, 0.35, 0, 0, "Fuel (sg .7)"},
    {"air flow", "Air Flow (x2.5)", 0, 2, 0, 2.5, 0, 0, "CFM Air Flow"},
    {"other rpm", "Other Shaft RPM (x1.5)", 0, 2, 0, 1.5, 0, 0, "Ch RPMx1.5"},
    {"rpm", "Drive Shaft RPM", 0, 2, 0, 1, 0, 0, "Ch RPM"},
    {"thermocouple classic", "Std Thermocouple", 0, 6, 36, 0.5013431013431013, 0, 0, "Ch \xB0" "F", true},
    {"thermocouple letter B classic", "Std Thermocouple [B]", 0, 6, -42, kTcB, 0, 0, "Ch \xB0" "F", true},
    {"thermocouple letter D fam 3", "Std Thermocouple [D]", 3, 6, -10, 2038.0 / 1024, 0, 0, "Ch \xB0" "F", true},
    {"thermocouple letter E", "Head Thermocouple [E]", 1, 6, 32, 1800.0 / 4095, 0, 0, "Ch \xB0" "F", true},
    {"thermocouple fam 3", "Std Thermocouple [A]", 3, 6, 32, 0.18, 0, 0, "Ch \xB0" "F", true},
    {"thermocouple A fam 1 unchanged", "Std Thermocouple [A]", 1, 6, 7, 3, 0, 0, "Ch \xB0" "F", false},
    {"thermocouple lower channel", "Std Thermocouple", 0, 3, 32, 1.565, 0, 0, "Ch \xB0" "F", true},
    {"thermocouple metric", "Std Thermocouple", 0, 6, 5.0 * 4 / 9, 5 * 0.5013431013431013 / 9, 0, 0, "Ch \xB0" "C", true, true},
    {"rtd air", "Std RTD Air Temp", 0, 6, 274, -107.1 * kK0, 26.23 * kK0 * kK0, -3.17 * kK0 * kK0 * kK0, "Ch "},
    {"rtd other fam 3", "Std RTD Oil Temp", 3, 6, 306.2, -103.27 * 0.0048828125, 20.97 * 0.0048828125 * 0.0048828125,
     -2.4531 * 0.0048828125 * 0.0048828125 * 0.0048828125, "Ch "},
    {"rtd pressure", "Std RTD 150 PSI", 0, 6, -0.568, 11.427 * kK0, 20.137 * kK0 * kK0, 0, "Ch "},
    {"rtd pressure no range", "Std RTD 99 PSI", 0, 6, 7, 3, 0, 0, "Ch "},
    {"std accel", "Std Accel. Long", 0, 6, -5, 0.01, 0, 0, "Ch Gs"},
    {"accel", "Lat (2g) Accel", 0, 6, -5, 0.00244140625, 0, 0, "Ch Gs"},
    {"accel inverted", "Lat (2g) Accel (inverted)", 0, 6, 5, -0.00244140625, 0, 0, "Ch Gs"},
    {"accel fam 3 inverted", "Lat (2g) Accel (inverted)", 3, 6, 0, -0.0009765625, 0, 0, "Ch Gs"},
    {"std temperature sender", "Std Water Deg", 0, 6, 265, -0.14, -9999, 0, "Ch \xB0" "F"},
    {"observed cfm", "Std KVO-CFM 2.5", 0, 6, 2.5, 2.09 * 3.1416 * 1.5625, 1.01 * 3.1416 * 1.5625, 0, "Ch ObsCFM"},
    {"map", "MAP Sensor", 0, 6, -21.014, 0.2642, -0.0003186, 0, "Ch PSIA"},
    {"psi 15", "Fuel Pres 0-15 PSI", 0, 6, 21.8, -0.0372, 0.00001663, 0, "Ch PSI"},
    {"psi 150", "Oil Pres 0-150 PSI", 0, 6, 0, 0.08121428571428572, 0.00010915714285714285, 0, "Ch PSI"},
    {"psi other range", "Oil Pres 0-100 PSI", 0, 6, 7, 3, 0, 0, "Ch PSI"},
    {"air/fuel volts analog", "ZG2-AFG 1", 0, 6, 10, 0.00244140625, 0, 0, "Ch "},
    {"air/fuel volts fam 3", "ZG2-AFG 1", 3, 6, 10, 0.009765625, 0, 0, "Ch "},
    {"air/fuel volts lower", "ZG2-AFG 1", 0, 2, 10, 0.01, 0, 0, "Ch "},
    {"volts analog", "Volts 0-5", 0, 6, 0, 5.0 / 4096, 0, 0, "Ch volts"},
    {"volts lower channel", "Volts 0-5", 0, 2, 0, 5.0 / 1000, 0, 0, "Ch volts"},
    {"volts fam 3", "Volts 0-5", 3, 6, 0, 5.0 / 1024, 0, 0, "Ch volts"},
    {"frequency", "Freq Input", 0, 2, 0, 1, 0, 0, "Ch Hz"},
    {"switch", "Trans Brake", 0, 3, 0, 1, 0, 0, "Ch Swtch"},
    {"no rule", "Something Else", 0, 6, 7, 3, 0, 0, "Ch "},
};

// Holds no state of its own; the base class hands one row of kCases to each test through GetParam.
class SensorRules : public ::testing::TestWithParam<Case> {};

TEST_P(SensorRules, GiveTheCalibration)
{
    const Case& c = GetParam();
    SensorContext ctx;
    ctx.loggerFamily = c.family;
    ctx.metric = c.metric;
    // The unit letter is set along with the metric switch, because the thermocouple rows expect
    // both converted coefficients and a "C" in the caption.
    ctx.tempUnit = c.metric ? "C" : "F";
    // The 7 and 3 are the offset and slope from before the call. Being different from 0, they tell
    // a text that matched no rule apart from one whose rule gave zeros.
    const SensorCalibration r = GetSensorCalibration(c.text, "Ch ", c.flag, c.channel, 7, 3, ctx);
    EXPECT_NEAR(r.offset, c.offset, 1e-9);
    // The tolerances tighten with the power because the coefficients shrink: the cube term of the
    // air RTD is about -5.8e-9, so a tolerance of 1e-9 would let a sizeable error through.
    EXPECT_NEAR(r.slope, c.slope, 1e-12);
    EXPECT_NEAR(r.square, c.square, 1e-12);
    EXPECT_NEAR(r.cube, c.cube, 1e-15);
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.fahrenheit, c.fahrenheit);
    // A text without a rule, such as "Something Else", is not a failure: the incoming values are
    // kept and this stays false.
    EXPECT_FALSE(r.failed);
}

INSTANTIATE_TEST_SUITE_P(Table, SensorRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name, so "gps speed" becomes "gps_speed". Two names that differ in
                             // punctuation alone would collide and be refused as duplicates.
                             std::string n = info.param.name;
                             // The cast to unsigned char matters because isalnum is undefined for
                             // negative values, which a plain char can hold for characters outside
                             // ASCII.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(SensorCalibration, FuelFlowUsesTheFuelSpecificGravity)
{
    SensorContext ctx;
    ctx.fuelSpecificGravity = "0.74";
    const SensorCalibration r = GetSensorCalibration("Fuel Flow (x0.5)", "Ch ", 0, 2, 0, 0, ctx);
    // The factor in the text times the gravity: 0.5 * 0.74 = 0.37. The table row with no gravity
    // set falls back to .7 and gives 0.35.
    EXPECT_DOUBLE_EQ(r.slope, 0.37);
    EXPECT_EQ(r.caption, "Fuel (sg .74)");
}

TEST(SensorCalibration, SuffixIsTheFourCharactersAfterTheFirstDash)
{
    SensorContext ctx;
    // Four characters are taken whatever they are, so the blank after "150" belongs to the suffix.
    // A text without a dash gives an empty one.
    EXPECT_EQ(GetSensorCalibration("Oil Pres 0-150 PSI", "", 0, 6, 0, 0, ctx).suffix, "150 ");
    EXPECT_EQ(GetSensorCalibration("Freq Input", "", 0, 6, 0, 0, ctx).suffix, "");
    // The MSI600 rule returns its range as the suffix.
    EXPECT_EQ(GetSensorCalibration("100 PSI MSI600", "", 0, 6, 0, 0, ctx).suffix, "100");
}

TEST(SensorCalibration, DynoTorqueMayCarryPower)
{
    SensorContext ctx;
    ctx.dynoTorquePower = true;
    EXPECT_EQ(GetSensorCalibration("DynoTq 0-4096 = 0-300 {KW}", "", 0, 6, 0, 0, ctx).caption, ",KW");
    EXPECT_EQ(GetSensorCalibration("DynoTq 0-4096 = 0-300 {HP}", "", 0, 6, 0, 0, ctx).caption, ",HP");
    ctx.dynoTorquePower = false;
    // With the power switch off, the {KW} in the text is ignored and the caption falls back to
    // torque.
    EXPECT_EQ(GetSensorCalibration("DynoTq 0-4096 = 0-300 {KW}", "", 0, 6, 0, 0, ctx).caption, ",FtLb");
}

TEST(SensorCalibration, TwoPointWithEqualReadingsGivesNoCalibration)
{
    SensorContext ctx;
    // Both readings are 1, so the slope would need a division by zero. The call reports failure
    // and hands back the incoming 7 and 3 instead.
    const SensorCalibration r = GetSensorCalibration("Cstm 1-1 = 0-5 x", "", 0, 6, 7, 3, ctx);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.offset, 7);
    EXPECT_EQ(r.slope, 3);
}

TEST(SensorCalibration, CorrectionsAreReadOnlyWhenAllowed)
{
    // The correction is added to the offset that the rule gives: 36 - 3.5 = 32.5 for the
    // thermocouple, -5 + 0.25 = -4.75 for the accelerometer and 0 + 2 for the two-point sensor.
    // With corrections off, the same texts must still match their rules and give the plain 36, -5
    // and 0.
    SensorContext ctx;
    ctx.allowCorrection = true;
    // Thermocouple [A] on a classic logger with a correction of -3.5.
    EXPECT_DOUBLE_EQ(GetSensorCalibration("Std Thermocouple [A] (corr: -3.5)", "", 0, 6, 0, 0, ctx).offset, 32.5);
    EXPECT_DOUBLE_EQ(GetSensorCalibration("Std Accel. Long (corr: 0.25)", "", 0, 6, 0, 0, ctx).offset, -4.75);
    // A two-point sensor: offset of the two points, then the correction.
    EXPECT_DOUBLE_EQ(GetSensorCalibration("Throttle 0-5 = 0-100 % (corr: 2)", "", 0, 6, 0, 0, ctx).offset, 2);
    ctx.allowCorrection = false;
    EXPECT_DOUBLE_EQ(GetSensorCalibration("Std Thermocouple [A] (corr: -3.5)", "", 0, 6, 0, 0, ctx).offset, 36);
    EXPECT_DOUBLE_EQ(GetSensorCalibration("Std Accel. Long (corr: 0.25)", "", 0, 6, 0, 0, ctx).offset, -5);
    EXPECT_DOUBLE_EQ(GetSensorCalibration("Throttle 0-5 = 0-100 % (corr: 2)", "", 0, 6, 0, 0, ctx).offset, 0);
}

// ---- built-in weather channels ------------------------------------------------

struct WeatherCase {
    const char* name;
    int family, subModel, channel;
    // Logger setting that turns on the internal weather channels of family 3; the rows use "3"
    // both with and without a leading blank.
    const char* item1;
    // In order: barometer, air temperature, humidity. A row sets at most the one that belongs to
    // its channel, so picking the wrong entry would show up as a missing offset.
    double w0, w1, w2;         // weather calibration offsets from the loader
    bool metric;
    double offset, slope;
    const char* caption;
};

constexpr double kO = -25.806451612903228;
// The humidity line y is adjusted to y + 0.45 * (y - 8) + 2. That multiplies the slope by 1.45 and
// moves the offset from about -25.81 to about -39.02. Family 3 then pulls the result a fifth of
// the way back towards 8, which gives the factor 0.8 in its row.
const double kO1 = kO + 0.45 * (kO - 8) + 2;

const WeatherCase kWeatherCases[] = {
    // Barometer offset between -4 and -2 selects the first pair; then -3 is added.
    {"fam1 baro, offset -3", 1, 0, 12, "", -3, 0, 0, false, 7.231657404071605 - 3, 0.0068014028059350294, "Ch \"Hg"},
    {"fam1 baro", 1, 0, 12, "", 0.5, 0, 0, false, 3.115421187226478 + 0.5, 0.0080105410825457, "Ch \"Hg"},
    {"fam1 baro metric", 1, 0, 12, "", 0, 0, 0, true, 3.115421187226478 * 33.864, 0.0080105410825457 * 33.864, "Ch mBar"},
    {"fam1 air temp", 1, 0, 14, "", 0, 1.5, 0, false, 23.5, 0.1125, "Ch "},
    {"fam1 air temp metric", 1, 0, 14, "", 0, 1.5, 0, true, 5 * (23.5 - 32) / 9, 5 * 0.1125 / 9, "Ch "},
    {"fam1 humidity", 1, 0, 13, "", 0, 0, 2, false, kO1 + 2, 1.45 * 0.03937752016129032, "Ch "},
    {"fam3 baro", 3, 0, 15, "3", 1, 0, 0, false, 3.115421187226478 + 1, 0.0320421643301828, "Ch \"Hg"},
    {"fam3 humidity", 3, 0, 16, " 3", 0, 0, -1, false, kO1 - 0.2 * (kO1 - 8) - 1, 0.8 * 1.45 * 0.15751008064516128, "Ch "},
    // Fault mended: the small box's air temperature took no offset.
    {"fam3 small box temperature", 3, 1, 13, "", 0, 5, 0, false, 168, -0.1916, "Ch "},
};

class WeatherChannels : public ::testing::TestWithParam<WeatherCase> {};

TEST_P(WeatherChannels, UseTheBuiltInCalibrationAndTheStationOffsets)
{
    const WeatherCase& c = GetParam();
    SensorContext ctx;
    ctx.loggerFamily = c.family;
    ctx.loggerSubModel = c.subModel;
    ctx.loggerItem1 = c.item1;
    ctx.metric = c.metric;
    int loads = 0;
    // The offsets come through a callback, so the rows need no calibration file on disk. The array
    // order must match w0, w1 and w2.
    ctx.loadWeatherCal = [&] {
        ++loads;
        return std::array<double, 3>{c.w0, c.w1, c.w2};
    };
    // The text is the same for all rows, so the rule can be picked by family, sub-model and
    // channel alone.
    const SensorCalibration r = GetSensorCalibration("Std. Sensor Calibration", "Ch ", 0, c.channel, 0, 0, ctx);
    EXPECT_NEAR(r.offset, c.offset, 1e-9);
    EXPECT_NEAR(r.slope, c.slope, 1e-12);
    EXPECT_EQ(r.caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(Table, WeatherChannels, ::testing::ValuesIn(kWeatherCases),
                         [](const auto& info) {
                             // Same renaming as for the sensor table: "fam1 baro, offset -3"
                             // becomes "fam1_baro__offset__3".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(SensorCalibration, WeatherChannelTakesTheTextsCorrectionWhenAllowed)
{
    SensorContext ctx;
    ctx.loggerFamily = 1;
    ctx.allowCorrection = true;
    // The station value of 5 is far from the text's 0.2, so the result shows which of the two was
    // added. They replace each other and are not summed.
    ctx.loadWeatherCal = [] { return std::array<double, 3>{5, 5, 5}; };
    const SensorCalibration r = GetSensorCalibration("Std. Baro Pres Calibration (corr: .2)", "", 0, 12, 0, 0, ctx);
    EXPECT_NEAR(r.offset, 3.115421187226478 + 0.2, 1e-12);
    // While a new test is being set up the station's offset applies.
    ctx.newTestInProgress = 1;
    EXPECT_NEAR(GetSensorCalibration("Std. Baro Pres Calibration (corr: .2)", "", 0, 12, 0, 0, ctx).offset,
                3.115421187226478 + 5, 1e-12);
}

TEST(SensorCalibration, SmallBoxAirTemperatureTakesTheTextsCorrectionWhenAllowed)
{
    SensorContext ctx;
    ctx.loggerFamily = 3;
    ctx.loggerSubModel = 1;
    ctx.allowCorrection = true;
    ctx.loadWeatherCal = [] { return std::array<double, 3>{5, 5, 5}; };
    // The base offset is 163, as in the table row where 163 + 5 = 168. Here the text's -2.5 takes
    // the place of the station's 5 and gives 160.5.
    EXPECT_NEAR(GetSensorCalibration("Air Temp (corr: -2.5)", "", 0, 13, 0, 0, ctx).offset, 160.5, 1e-12);
}

TEST(SensorCalibration, InternalWeatherOfFamily3NeedsTheWeatherStationSetting)
{
    SensorContext ctx;
    ctx.loggerFamily = 3;
    // With "0" instead of the "3" used in the table, channel 15 is no longer the barometer, and
    // the volts rule applies with 5 / 1024 per count.
    ctx.loggerItem1 = "0";
    // Channel 15 then goes by its text.
    EXPECT_EQ(GetSensorCalibration("Volts 0-5", "", 0, 15, 0, 0, ctx).slope, 5.0 / 1024);
}

TEST(SensorCalibration, WeatherCalibrationFileIsReadLineByLine)
{
    test::TempFolder dir;
    // The first line is a date and is skipped; the next three are the offsets for barometer, air
    // temperature and humidity.
    test::writeFile(dir.file("WethrCal.kvo"), "01/02/2026\r\n-3.1\r\n1.5\r\n0.25\r\n");
    const auto w = LoadWeatherCalOffsets(dir.file("WethrCal.kvo"));
    EXPECT_DOUBLE_EQ(w[0], -3.1);
    EXPECT_DOUBLE_EQ(w[1], 1.5);
    EXPECT_DOUBLE_EQ(w[2], 0.25);
    // Cut short after the barometer's factor: no factor is used, the
    // barometer's least of all on the air temperature and humidity.
    test::writeFile(dir.file("WethrCal.kvo"), "01/02/2026\r\n2.5\r\n");
    EXPECT_EQ(LoadWeatherCalOffsets(dir.file("WethrCal.kvo")), (std::array<double, 3>{0, 0, 0}));
    // A missing file gives three zeros as well, so the built-in weather calibrations are then used
    // without any station offset.
    const auto none = LoadWeatherCalOffsets(dir.file("missing.kvo"));
    EXPECT_EQ(none, (std::array<double, 3>{0, 0, 0}));
}

// ---- correction and thermocouple letter -----------------------------------------

TEST(SplitThermocoupleType, ReadsCorrectionAndLetter)
{
    // The position counts from 1 and points at the "(" of the correction: 16 characters of name, a
    // blank, "[A]" and another blank put it at 22. The offset is 10 - 3.5 = 6.5, the letter is
    // numbered from A = 1, and both groups are cut from the name.
    const SensorTextSplit r = SplitThermocoupleType("Std Thermocouple [A] (corr: -3.5)", 10, true);
    EXPECT_EQ(r.corrText, "-3.5");
    EXPECT_EQ(r.name, "Std Thermocouple");
    EXPECT_DOUBLE_EQ(r.offset, 6.5);
    EXPECT_EQ(r.position, 22);
    EXPECT_EQ(r.letter, 1);
}

TEST(SplitThermocoupleType, ReadsTheLetterButNoCorrectionWhenNotAllowed)
{
    const SensorTextSplit r = SplitThermocoupleType("Std Thermocouple [B] (corr: -3.5)", 10, false);
    EXPECT_EQ(r.corrText, "");
    // A position of 0 means that no correction was taken. Its text then stays in the name, while
    // the letter group is still removed.
    EXPECT_EQ(r.position, 0);
    EXPECT_DOUBLE_EQ(r.offset, 10);
    EXPECT_EQ(r.letter, 2);
    EXPECT_EQ(r.name, "Std Thermocouple (corr: -3.5)");
}

TEST(SplitThermocoupleType, ParenthesesAfterAThermocoupleName)
{
    // A name with "Ther" may carry its correction in bare parentheses. The K has no brackets, so
    // it stays part of the name, and the "(" is the 12th character.
    const SensorTextSplit r = SplitThermocoupleType("Std Ther K (2.5)", 0, true);
    EXPECT_EQ(r.corrText, "2.5");
    EXPECT_EQ(r.name, "Std Ther K");
    EXPECT_EQ(r.position, 12);
    EXPECT_DOUBLE_EQ(r.offset, 2.5);
    // Other texts need "(corr: ".
    EXPECT_EQ(SplitThermocoupleType("Oil Temp (2.5)", 0, true).corrText, "");
    // A bracket group that is not one letter is no letter.
    EXPECT_EQ(SplitThermocoupleType("Thermocouple [AB]", 0, true).letter, 0);
    // A proper letter group counts for nothing when the text does not name a thermocouple.
    EXPECT_EQ(SplitThermocoupleType("Sensor [A]", 0, true).letter, 0);
}

} // namespace
