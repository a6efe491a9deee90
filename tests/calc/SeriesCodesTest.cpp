// Series by code on a generated dyno test with a dyno wheel channel:
// speed, slip and distance from the roller's diameter, lap numbers, the
// missing-channel messages, and the codes other stages compute.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/MakeOutput.h"
#include "calc/SeriesCodes.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "support/FakeServices.h"
#include "MakeOutputFixture.h"

using namespace zl;
using fixture::Spec;

namespace {

TEST(SeriesCodes, CorrectedCodesAndRollerFactors)
{
    struct Case {
        int code, computed;
        bool corrected;
    } cases[] = {{16, 6, true}, {17, 7, true}, {18, 6, false}, {19, 7, false}, {20, 6, true}, {21, 7, true},
                 {6, 6, false}, {1, 1, false}, {-3, -3, false}};
    for (const Case& c : cases) {
        const SeriesCodeCorrection r = CorrectionOf(c.code);
        EXPECT_EQ(r.code, c.computed) << c.code;
        EXPECT_EQ(r.corrected, c.corrected) << c.code;
    }
    const RollerFactors r = RollerFactorsFor(48, false);
    EXPECT_NEAR(r.mphPerRpm, 0.1428, 0.0001);
    EXPECT_NEAR(1000 * r.mphPerRpm, 142.8, 0.01);
    EXPECT_NEAR(r.feetPerSecondPerRpm, 4 * 3.14159 / 60, 1e-9);
    EXPECT_NEAR(RollerFactorsFor(48 * 25.4, true).mphPerRpm, r.mphPerRpm, 1e-12);   // millimetres
}

struct SeriesCodesFixture : ::testing::Test {
    test::TempFolder dir;
    ProgramState s;
    test::FakeDialogs dialogs;
    static constexpr int kSamples = 501;   // 5 s at 100 per second

    void SetUp() override
    {
        s.programFolder = dir.path();
        fixture::InertiaDynoSpecs(s, 100);
        Spec(s, 6, 61) = " 1";   // engine with clutch
        Spec(s, 6, 62) = "1";
        Spec(s, 6, 10) = "48";   // roller diameter, inches
        s.channels.ChannelInUse[2] = 1;
        s.channels.ChannelType[2] = "Dyno Wheel RPM";
        s.channels.ChannelInUse[6] = 1;
        s.channels.ChannelName[6] = "Throttle";
        s.channels.ChannelType[6] = "Cstm Table (4096) 0/0 4096/100 ";
    }

    // Engine RPM rising, the dyno wheel at a steady 1000 RPM, one analog
    // channel at half scale; runs as given.
    void Write(const std::vector<fixture::Run>& runs, bool withWheelChannel = true)
    {
        DatFileV2 f = fixture::RampData(5, 100, 2000, 1000, 2, 1);
        f.Rpm[2].assign(kSamples, 1000);
        f.Analog[1].assign(kSamples, 2048);
        if (!withWheelChannel) s.channels.ChannelType[2] = "Frequency";
        fixture::WriteTest(s, "codes", f, runs);
    }

    // A graph against time of all data.
    void Graph(std::vector<int> codes)
    {
        s.config.GraphChannelFlags.fill(0);
        for (size_t k = 0; k < codes.size(); ++k) {
            s.config.GraphChannelFlags[k] = 1;
            s.output.GraphDataTypeCode[k] = codes[k];
            s.output.GraphDataTypeName[k] = "Type" + CStr(codes[k]);
        }
        s.results.SeriesPerTest = static_cast<int>(codes.size());
        s.config.GraphXType = 1;
        s.config.GraphRunChoice = 0;
        OutputRequest r;
        r.OutputKind = 1;
        MakeOutput(s, dialogs, r);
        ASSERT_EQ(r.XType, 0);
    }
    float At(int series, int point) { return s.results.CalcSeries[static_cast<size_t>(series)][static_cast<size_t>(point)]; }
};

TEST_F(SeriesCodesFixture, SpeedSlipAndDistanceFromTheRoller)
{
    Write({{0, 5, 1, kSamples}});
    Graph({4, 9, 11, 12, 3, -5});
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    const int last = s.results.PointsPerSeries[10];
    ASSERT_EQ(last, kSamples - 1);
    const RollerFactors roller = RollerFactorsFor(48, false);
    for (int k : {0, 100, 250, last}) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(At(0, k), 1000 * roller.mphPerRpm, 1e-3);   // vehicle speed
        EXPECT_EQ(At(1, k), 0);                                 // no slip between the roller and itself
        EXPECT_EQ(At(2, k), 0);
        EXPECT_EQ(At(4, k), 1000);                              // second wheel RPM
        EXPECT_NEAR(At(5, k), 50, 1e-3);                        // the analog channel, calibrated
    }
    // Distance: a second at 1000 roller RPM.
    EXPECT_NEAR(At(3, 100), 1000 / 60.0 * 48 / 12 * 3.14159, 0.01);
    EXPECT_EQ(s.results.SeriesLabels[5][0].rfind("Throttle", 0), 0u);   // an analog series is labelled by its channel
    EXPECT_EQ(s.results.SeriesLabels[0][1], "All");
}

TEST_F(SeriesCodesFixture, LapNumbersOfAllData)
{
    // Lap 1 over samples 101 .. 200, lap 2 over 301 .. 400.
    Write({{1, 2, 101, 200}, {3, 4, 301, 400}});
    Graph({13, 15});
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    for (auto [k, lap, time] : std::vector<std::tuple<int, float, float>>{
             {50, 0, 0}, {101, 1, 1}, {200, 1, 1}, {250, 0, 0}, {301, 2, 1}, {400, 2, 1}, {450, 0, 0}}) {
        EXPECT_EQ(At(0, k), lap) << k;
        EXPECT_EQ(At(1, k), time) << k;
    }
}

TEST_F(SeriesCodesFixture, MissingWheelChannelsAreSaid)
{
    dialogs.autoOk = true;   // the messages are expected
    Write({{0, 5, 1, kSamples}}, false);
    dialogs.answer(MsgAnswer::OK);
    Graph({9, 3, 4});
    // Without a dyno wheel channel: the dyno's own note, then the two
    // series' messages; every series is 0.
    const auto texts = dialogs.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("No Zephlog channel set to 'Dyno Wheel RPM'"), std::string::npos);
    EXPECT_EQ(texts[1], "Incorrect RPMs recorded for Plot Type #9.");
    EXPECT_EQ(texts[2], "No Drive RPM recorded.  Plot Type #3 not possible.");
    for (int series = 0; series < 3; ++series) EXPECT_EQ(At(series, 100), 0) << series;
}

TEST_F(SeriesCodesFixture, FuelCodesGoToTheFuelStage)
{
    // No "Fuel Flow" channel in the test: the fuel flow series has no
    // value at any point.
    Write({{0, 5, 1, kSamples}});
    Graph({8, 24});
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    const int last = s.results.PointsPerSeries[10];
    EXPECT_EQ(s.results.SeriesLabels[0][0], "Type8");
    EXPECT_EQ(s.results.SeriesLabels[1][0], "Type24");
    for (int k : {0, 200, last}) EXPECT_EQ(At(1, k), -99.0f) << k;
}

} // namespace
