// The dyno RPM conversion (the total ratio, engine RPM written from the
// dyno's channel) and the launch smoothing of a drag run, with its samples
// kept in memory and put back exactly.
#include <gtest/gtest.h>

#include <vector>

#include "calc/DynoRpm.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

TEST(DynoRatios, ByDynoType)
{
    struct Case {
        const char* what;
        DynoRatioSpecs specs;
        int rpmConversion, wheelChannel, dynoOnChannel1;
        double R, rpmFactor, powerConstant;
        bool rewrite;
    } cases[] = {
        {"direct drive, dyno channel 3", {0, 0, 0, 0, 0, 0, 0}, 1, 3, 0, 1, 1, 5252, true},
        {"no clutch, ratio 2.5 on channel 3", {2, 0, 0, 0, 0, 2.5, 0}, 1, 3, 0, 2.5, 2.5, 5252 / 2.5, true},
        {"no clutch, channel 1 records the dyno", {2, 0, 0, 0, 0, 2.5, 0}, 1, 1, 1, 2.5, 1, 5252, true},
        {"channel 1 records engine RPM", {0, 0, 0, 0, 0, 0, 0}, 1, 1, 0, 1, 1, 5252, false},
        {"with clutch: no conversion", {1, 0, 0, 0, 0, 4, 0}, 0, 3, 0, 4, 1, 5252, false},
        {"chassis dyno: gear x final drive x roller / (tire x 2)", {4, 20, 2, 3, 4, 0, 0}, 1, 3, 0, 60, 60, 5252 / 60.0, true},
        {"chassis dyno, torque at the rollers", {4, 20, 2, 3, 4, 0, 1}, 1, 3, 0, 1, 1, 5252, true},
        {"blank ratio becomes 1 when converting", {2, 0, 0, 0, 0, 0, 0}, 1, 3, 0, 1, 1, 5252, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool rewrite = !c.rewrite;
        const DynoRatios r = DynoRatiosFor(c.specs, c.rpmConversion, c.wheelChannel, c.dynoOnChannel1, rewrite);
        EXPECT_DOUBLE_EQ(r.R, c.R);
        EXPECT_DOUBLE_EQ(r.rpmFactor, c.rpmFactor);
        EXPECT_DOUBLE_EQ(r.powerConstant, c.powerConstant);
        EXPECT_EQ(rewrite, c.rewrite);
        EXPECT_EQ(r.chassisFlag, c.specs.dynoType > 2 ? 1 : 0);
    }
}

TEST(DynoRatios, EngineRpmFromTheDynoChannelKeepsGapsAsGaps)
{
    RawTable raw;
    raw.resize(6, 8);
    raw.columns[1] = {1, 1, 1, 1, 1, 1};
    raw.columns[3] = {1000, -99, 1200, 20000, 0, 400};
    WriteEngineRpmFromDyno(raw, 3, 5, 2.5, false);
    // Sample 1 is missing: engine RPM there is missing too, and its
    // neighbours are converted (the gap is tested at the point itself).
    EXPECT_EQ(raw.columns[1], (std::vector<int16_t>{2500, -99, 3000, 32167, 0, 1000}));

    WriteEngineRpmFromDyno(raw, 3, 5, 2.5, true);   // RPM doubling: half
    EXPECT_EQ(raw.columns[1][0], 1250);
}

TEST(DynoRatios, ConversionWithoutADynoChannelSaysSo)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    s.specs.SpecStrings[s.layout.slot(6, 61)] = " 4";
    s.calc.RawData.resize(5, 8);
    s.calc.RawData.columns[1] = {7, 7, 7, 7, 7};
    test::FakeDialogs d;
    d.autoOk = true;   // the messages are expected
    ConvSingleDynoRPM(s, d, 1, 0, 4, 0, 0);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text.rfind("Error in ConvSingleDynoRPM 9", 0), 0u);
    EXPECT_EQ(s.calc.RawData.columns[1], (std::vector<int16_t>{7, 7, 7, 7, 7}));
}

// A drag launch at 20 samples per second: the wheel creeps (below 130 per
// point), then jumps.
std::vector<int16_t> Launch(int points)
{
    std::vector<int16_t> x(static_cast<size_t>(points), 0);
    for (int i = 40; i < points; ++i) x[static_cast<size_t>(i)] = static_cast<int16_t>(i < 60 ? 5 * (i - 39) : 200 + 150 * (i - 60));
    return x;
}

TEST(LaunchSmoothing, RampAndExactRestore)
{
    RawTable raw;
    raw.resize(100, 8);
    raw.columns[2] = Launch(100);
    const std::vector<int16_t> original = raw.columns[2];
    LaunchSmoothing st;
    SmoothDragLaunch(raw, 1, 20, 99, 2, 2, " 0", "1", st, 0);
    ASSERT_EQ(st.LaunchSmoothed, 1);
    EXPECT_NE(raw.columns[2], original);
    // A straight ramp from 0 at the first reading to the launch value.
    ASSERT_GT(st.launch, st.first);
    EXPECT_EQ(raw.columns[2][static_cast<size_t>(st.first)], 0);
    EXPECT_EQ(raw.columns[2][static_cast<size_t>(st.launch)], original[static_cast<size_t>(st.launch)]);
    // A second smoothing call of the request changes nothing more.
    const std::vector<int16_t> smoothed = raw.columns[2];
    SmoothDragLaunch(raw, 1, 20, 99, 2, 2, " 0", "1", st, 0);
    EXPECT_EQ(raw.columns[2], smoothed);
    // Restoring puts back every sample exactly.
    SmoothDragLaunch(raw, 1, 20, 99, 2, 2, " 0", "1", st, 1);
    EXPECT_EQ(raw.columns[2], original);
    EXPECT_EQ(st.LaunchSmoothed, 0);
}

TEST(LaunchSmoothing, OnlyForOneDragRun)
{
    for (auto [runType, lap, wheel] : std::vector<std::tuple<const char*, const char*, int>>{
             {" 0", "All", 2}, {" 3", "1", 2}, {" 0", "1", 0}, {" 0", "1", 7}}) {
        RawTable raw;
        raw.resize(100, 8);
        raw.columns[2] = raw.columns[7] = Launch(100);
        const RawTable before = raw;
        LaunchSmoothing st;
        SmoothDragLaunch(raw, 1, 20, 99, wheel, 2, runType, lap, st, 0);
        EXPECT_EQ(st.LaunchSmoothed, 0) << runType << " " << lap << " " << wheel;
        EXPECT_EQ(raw.columns, before.columns);
    }
}

TEST(LaunchSmoothing, NoJumpLaunchesAfterTheFirstTurningPoint)
{
    // At 20 samples per second (T 0.05 s): W = 30 points, h = 1. The wheel
    // reads from point 40 (so point 41 is the first whose point before it
    // reads too) and passes 700 without a jump of more than 130: launch =
    // h + 41 + 0.3 s in points (6).
    RawTable raw;
    raw.resize(100, 8);
    for (int i = 40; i < 100; ++i) raw.columns[2][static_cast<size_t>(i)] = static_cast<int16_t>(20 * (i - 39));
    LaunchSmoothing st;
    SmoothDragLaunch(raw, 1, 20, 99, 2, 2, " 0", "1", st, 0);
    EXPECT_EQ(st.first, 40);
    EXPECT_EQ(st.launch, 48);
}

} // namespace
