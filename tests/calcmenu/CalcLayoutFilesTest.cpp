// The layout files the program ships in data/CALC and data/CALC-m, read
// through the calculation menu's reader for every mode of its table: each
// reads to its end without a failed read, offers the inputs its mode's code
// relies on (kind and order, and the choices it reads by position), has the
// comment frame a mode writes into, and has normal limits that admit what
// the mode leaves in output 0 (the number at the start of that text, as
// "Use Calc Value" tests it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "calcmenu/CalcLayout.h"
#include "calcmenu/CalcModes.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// What a mode's code needs of its layout. `kinds` lists inputs 1.. in order:
// 'c' a drop-down, 't' a text input (nullptr: not checked here).
struct LayoutNeeds {
    int mode;
    bool metric;                           // the CALC-m copy
    const char* kinds;
    bool comment;                          // the mode writes into the comment frame
    int outputs;                           // outputs the mode shows or fills
    std::vector<std::string> outputZero;   // texts the mode leaves in output 0
    std::function<void(const CalcLayout&)> choices = nullptr;
};

std::vector<std::string> choicesOf(const CalcLayout& L, int input)
{
    const CalcLayoutInput* in = L.input(input);
    return in ? in->choices : std::vector<std::string>{};
}

std::string twoDigits(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Time and date: each drop-down's position is the value it stands for.
void timeChoices(const CalcLayout& L)
{
    const auto hours = choicesOf(L, 1), minutes = choicesOf(L, 2), months = choicesOf(L, 4);
    const auto days = choicesOf(L, 5), years = choicesOf(L, 6);
    ASSERT_EQ(hours.size(), 12u);
    ASSERT_EQ(minutes.size(), 60u);
    ASSERT_EQ(months.size(), 12u);
    ASSERT_EQ(days.size(), 31u);
    for (size_t k = 0; k < hours.size(); ++k)
        EXPECT_EQ(Val(hours[k]), k + 1.0) << hours[k];
    for (size_t k = 0; k < minutes.size(); ++k)
        EXPECT_EQ(minutes[k], twoDigits(static_cast<int>(k)));
    // The new date takes the first two characters of the month.
    for (size_t k = 0; k < months.size(); ++k)
        EXPECT_EQ(months[k].substr(0, 2), twoDigits(static_cast<int>(k + 1))) << months[k];
    for (size_t k = 0; k < days.size(); ++k)
        EXPECT_EQ(days[k], twoDigits(static_cast<int>(k + 1)));
    ASSERT_GE(years.size(), 60u);
    for (size_t k = 0; k < years.size(); ++k)
        EXPECT_EQ(Val(years[k]), 1980.0 + k) << years[k];
    // The time is split after the first lower-case "m".
    EXPECT_EQ(choicesOf(L, 3), (std::vector<std::string>{"am", "pm"}));
}

// Scale entries from position 1 on are "low - high"; keeping one splits it
// at its first dash.
void gaugeChoices(const CalcLayout& L)
{
    for (int input : {2, 6}) {
        const auto ranges = choicesOf(L, input);
        ASSERT_GE(ranges.size(), 2u);
        for (size_t k = 1; k < ranges.size(); ++k) {
            const size_t dash = ranges[k].find('-');
            ASSERT_NE(dash, std::string::npos) << ranges[k];
            EXPECT_LT(Val(ranges[k].substr(0, dash)), Val(ranges[k].substr(dash + 1))) << ranges[k];
        }
    }
}

// The signal numbers of the dyno pickup: opening picks entry 2 above 25000,
// entry 1 above 12000, else entry 0, so each entry must open as itself.
void ezDynoChoices(const CalcLayout& L)
{
    EXPECT_EQ(choicesOf(L, 1).size(), 6u);   // entry k: k + 1 magnets, 1 to 6
    const auto numbers = choicesOf(L, 2);
    ASSERT_EQ(numbers.size(), 3u);
    for (size_t k = 0; k < numbers.size(); ++k) {
        const double n = Val(numbers[k]);
        const size_t reopened = n > 25000 ? 2 : n > 12000 ? 1 : 0;
        EXPECT_EQ(reopened, k) << numbers[k];
    }
}

// Frequency-channel categories, recognised by position and by text.
void frequencyChoices(const CalcLayout& L)
{
    const auto cat = choicesOf(L, 1);
    ASSERT_EQ(cat.size(), 6u);
    EXPECT_NE(cat[0].find("RPM"), std::string::npos);   // the dyno wheel
    EXPECT_NE(cat[1].find("RPM"), std::string::npos);   // another rotating part
    EXPECT_NE(cat[2].find("Analog"), std::string::npos);
    EXPECT_EQ(cat[3].rfind("Fuel Flow", 0), 0u);
    // Each category reopens at its own entry: air flow apart from a channel
    // not in use (and a blank channel), so "Keep" turns neither into the other.
    EXPECT_EQ(cat[4].rfind("Air Flow", 0), 0u);
    EXPECT_EQ(cat[5], "Not Being Used");
}

// Lap timers are found by the number 2 at the start of the timer's text.
void timerChoices(const CalcLayout& L)
{
    const auto fn = choicesOf(L, 1);
    ASSERT_GE(fn.size(), 3u);
    EXPECT_NE(fn[2].find("Lap T"), std::string::npos);
    EXPECT_EQ(fn[1].find("Lap T"), std::string::npos);
}

void switchChoices(const CalcLayout& L)
{
    const auto fn = choicesOf(L, 1);
    // The live readings and the run finder look for these texts.
    for (const char* wanted : {"Recording Switch", "WOT Switch"})
        EXPECT_NE(std::find(fn.begin(), fn.end(), std::string(wanted)), fn.end()) << wanted;
    // The panel reopens an entry by the number in the first two characters.
    EXPECT_LE(fn.size(), 100u);
}

void countChoices(const CalcLayout& L, std::vector<std::pair<int, size_t>> counts)
{
    for (const auto& [input, n] : counts)
        EXPECT_EQ(choicesOf(L, input).size(), n) << "drop-down " << input;
}

const std::vector<LayoutNeeds>& AllNeeds()
{
    static const std::vector<LayoutNeeds> needs = {
        {kCalcGraphSelect, false, nullptr, false, 1, {""}},
        {kCalcReportSelect, false, nullptr, false, 0, {""}},
        {kCalcFinalDriveMode, false, "ctttt", true, 1, {"2.47", ".40", "4.10"},
         [](const CalcLayout& L) { countChoices(L, {{1, 6}}); }},
        {kCalcGaugeSettings, false, "cctt" "cctt", false, 1, {""}, gaugeChoices},
        {kCalcCompressionRatio, false, "ttttt", true, 2, {"11.43", "8.50", "14.00"}},
        {kCalcCompressionRatio, true, "ttttt", true, 2, {"11.44", "9.80"}},
        {kCalcEngineRpmPanel, false, "cccc", true, 1,
         {"8 Cylinder,  4 Stroke", "16 Cylinder,  2 Stroke", "1 Cylinder,  4 Stroke", "Dyno,  4 Magnets"},
         [](const CalcLayout& L) { countChoices(L, {{1, 10}, {2, 2}, {4, 2}}); }},
        {kCalcFrequencyPanel, false, "cctt" "ttttt", true, 1,
         {"Other RPM, 2 Magnets (x 2.5)", "Cstm 10-200 Hz = 0-50 Oil Flow", "Analog Std 0-70 PSI", "Not Being Used",
          "Fuel Flow (x 1.25)"},
         frequencyChoices},
        {kCalcRequiredInertiaMode, false, "ttttt", true, 6, {"1920.01", "80.91", ""}},
        {kCalcFinalDriveRatio, false, "ctttt", true, 1, {"3.81", "4.11", "12.50"},
         // The mode appends two motorcycle methods at positions 4 and 5.
         [](const CalcLayout& L) { countChoices(L, {{1, 4}}); }},
        {kCalcTestTimePick, false, "cccccc", false, 2, {"2:35 pm  10/12/2005", "12:05 am  01/01/1980"}, timeChoices},
        {kCalcOperatorPick, false, "cct", false, 2, {"Smith", "2nd Shift", ""},
         [](const CalcLayout& L) { countChoices(L, {{2, 2}}); }},
        {kCalcNewTestOperator, false, "cct", false, 2, {"Smith"}},
        {kCalcEngineNumberPick, false, "ccct", true, 2, {"QXMotor00025", "AB100", "123456789012345678901234567890"},
         [](const CalcLayout& L) { countChoices(L, {{2, 2}, {3, 2}}); }},
        {kCalcNewTestEngineNumber, false, "ccct", true, 2, {"QXMotor00025"}},
        {kCalcAnalogPanel, false, "ct" "ttttctcc", true, 1,
         {"25 PSI MSI600 Sensor", "5000 PSI MSI600 Sensor", "Std Thermocouple [B], Exh #1",
          "Cstm 0.5-4.5 (5v) = 0-100 Oil Pres", "Std 0-5 Volts"},
         [](const CalcLayout& L) { countChoices(L, {{7, 3}, {9, 5}, {10, 3}}); }},
        {kCalcSwitchPanel, false, "ct", true, 1, {"3 Brake Switch", "10 General Switch", "0 Not Used"}, switchChoices},
        {kCalcTimerPanel, false, "ct", true, 1, {"2 Lap Timer", "0 Not Used"}, timerChoices},
        {kCalcTireDiameter, false, "ctctttt", true, 2, {"12.4", "5.0", "30.0"},
         [](const CalcLayout& L) { countChoices(L, {{1, 4}}); }},
        {kCalcTireDiameter, true, "ctctttt", true, 2, {"316.1", "150.0", "760.0"},
         [](const CalcLayout& L) { countChoices(L, {{1, 4}}); }},
        {kCalcColorWarnings, false, "cc" "ctctc", true, 1, {"1"},
         [](const CalcLayout& L) { countChoices(L, {{2, 2}, {3, 2}, {5, 2}, {7, 2}}); }},
        {kCalcVehicleOpen, false, "c", true, 1, {"1969 Camaro", "Street Car", ""}},
        {kCalcMeasureSlip, false, "ctt", true, 2, {"15.23", "3.18", "340.50", "0"},
         [](const CalcLayout& L) { countChoices(L, {{1, 3}}); }},
        {kCalcTransGear, false, "cc", true, 1, {"2.97", "1.94", "0.70"}},
        {kCalcWeatherCalib, false, "ttt", true, 1, {"12/14/2026", "01/02/2003", ""}},
        {kCalcEzDynoRpm, false, "cc", true, 1, {"Dyno, 4 Magnets (20000)", "Dyno, 1 Magnets (30000)"}, ezDynoChoices},
        {kCalcDewPoint, false, "ctt" "tt", true, 1, {"59", "60", "38", "0"}},
        {kCalcRelHumidity, false, "ctt" "tt", true, 1, {"50.0", "100.0", "5.0"}},
        {kCalcDigitalOut, false, "tcctctc" "ctc", true, 0, {""},
         [](const CalcLayout& L) { countChoices(L, {{8, 2}}); }},
    };
    return needs;
}

std::string layoutSource(const CalcModeInfo& info, bool metric)
{
    return test::sourcePath(std::string("data/") + (metric ? "CALC-m/" : "CALC/") + info.topic + ".CLC");
}

TEST(ShippedCalcLayouts, EveryModeAndFolderHasItsNeedsListed)
{
    for (const CalcModeInfo& info : CalcModeTable())
        for (bool metric : {false, true}) {
            if (metric && info.metric == CalcMetricRule::Never)
                continue;
            const bool listed = std::any_of(AllNeeds().begin(), AllNeeds().end(), [&](const LayoutNeeds& n) {
                return n.mode == info.mode && n.metric == metric;
            });
            EXPECT_TRUE(listed) << "mode " << info.mode << (metric ? " (CALC-m)" : "");
        }
}

TEST(ShippedCalcLayouts, ReadWholeWithWhatTheirModesNeed)
{
    for (const LayoutNeeds& need : AllNeeds()) {
        const auto info = LookUpCalcMode(need.mode);
        ASSERT_TRUE(info) << need.mode;
        const std::string path = layoutSource(*info, need.metric);
        SCOPED_TRACE("mode " + std::to_string(need.mode) + ": " + path);
        const CalcLayoutRead r = ReadCalcLayout(path);
        EXPECT_TRUE(r.opened) << "missing";
        if (!r.opened)
            continue;
        EXPECT_EQ(r.failedReads, 0) << "first failed read: " << r.firstFailure;
        const CalcLayout& L = r.layout;

        EXPECT_FALSE(L.caption.empty());
        EXPECT_FALSE(L.valueName.empty());
        EXPECT_LE(L.normalLower, L.normalUpper);
        if (need.comment) {
            EXPECT_TRUE(L.hasComment);
        }
        EXPECT_GE(L.outputCount, need.outputs);
        EXPECT_LE(L.outputCount, kCalcMaxOutputs);
        EXPECT_EQ(static_cast<int>(L.outputCaptions.size()), L.outputCount);

        // Groups add up, inputs stay within the format, the height is
        // measured from an input that exists.
        EXPECT_TRUE(L.groupCount == 1 || L.groupCount == 2) << L.groupCount;
        EXPECT_EQ(static_cast<int>(L.inputs.size()), L.groupSize[0] + L.groupSize[1]);
        EXPECT_LE(static_cast<int>(L.inputs.size()), kCalcLastInput);
        EXPECT_NE(L.input(L.lastInput), nullptr) << "last input " << L.lastInput;
        for (const CalcLayoutInput& in : L.inputs) {
            if (in.isCombo) {
                EXPECT_LE(in.index, kCalcLastCombo);
            } else {
                EXPECT_LE(in.lower, in.upper) << "input " << in.index;
            }
        }

        if (need.kinds) {
            std::string kinds;
            for (const CalcLayoutInput& in : L.inputs)
                kinds += in.isCombo ? 'c' : 't';
            EXPECT_EQ(kinds, need.kinds);
        }
        if (need.choices)
            need.choices(L);

        for (const std::string& out : need.outputZero) {
            const double v = Val(out);
            EXPECT_TRUE(v >= L.normalLower && v <= L.normalUpper)
                << "output 0 \"" << out << "\" outside " << L.normalLower << " to " << L.normalUpper;
        }
    }
}

// The psychrometric table of the dew-point and humidity calculators: 117
// items, 9 rows of dry bulb 0 to 40 C by 13 wet-bulb depressions 0, 1, 2, 3,
// 4, 6, ... 20 C, each a relative humidity.
TEST(ShippedCalcLayouts, HumidityTableHoldsNineRowsOfThirteen)
{
    auto in = TextReader::open(test::sourcePath("data/CALC/RHDATA.CLC"));
    ASSERT_TRUE(in);
    double v[9][13] = {};
    for (auto& row : v)
        for (double& cell : row) {
            std::string item;
            ASSERT_TRUE(in->readField(item));
            cell = Val(item);
        }
    std::string rest;
    EXPECT_FALSE(in->readField(rest)) << "more than 117 items: " << rest;
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(v[r][0], 100) << "row " << r;   // no depression: saturated
        for (int c = 1; c < 13; ++c) {
            EXPECT_LE(v[r][c], v[r][c - 1]) << r << "," << c;
            EXPECT_GE(v[r][c], 0);
        }
    }
    // 20 C dry, 15 C wet: about 59 %, between the columns of 4 and 6 C.
    EXPECT_NEAR((v[4][4] + v[4][5]) / 2, 59, 2);
}

} // namespace
} // namespace zl
