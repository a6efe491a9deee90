// Combined series: ArcCos, the combined acceleration, the Ackermann steering
// and slip angles, and the lateral acceleration from a GPS track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/CombinedSeries.h"
#include "calc/GpsLateral.h"
#include "calc/SeriesExtras.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {
constexpr double kPiCombined = 3.14159265358979323846;
}

TEST(CombinedSeries, ArcCos)
{
    const std::pair<double, double> cases[] = {
        {0, 1.5707963}, {0.5, 1.0471976}, {-0.5, 2.0943951}, {1, 0}, {-1, kPiCombined}, {1.0000001, 0}, {-1.0000001, kPiCombined},
    };
    for (auto [x, a] : cases) EXPECT_NEAR(ArcCos(x), a, 1e-7) << x;
}

TEST(CombinedSeries, AckermannAngle)
{
    // Wheelbase (Pref(19) x 5 + 40) / 12 feet; 0.5 g at 30 MPH on 100 inches.
    EXPECT_DOUBLE_EQ(WheelbaseFeet(12), 100.0 / 12);
    const double v = 1.467 * 30;
    EXPECT_NEAR(AckermannAngle(0.5, 30, 100.0 / 12), -180 / 3.14159 * std::atan(100.0 / 12 * 32.167 * 0.5 / (v * v)), 1e-12);
    EXPECT_GT(AckermannAngle(-0.5, 30, 8), 0);   // the other way round
}

namespace {

// A series of `points` points whose conversions are scripted: each call of
// convertAgain fills the row with the next of `channels`.
struct Stages : ::testing::Test {
    ProgramState s;
    test::FakeDialogs dialogs;
    int flag = 1;
    std::string label = "channel label";
    std::vector<float> kept;
    std::vector<int> codesAsked;
    std::vector<std::vector<float>> channels;
    int points = 30;

    void SetUp() override { s.layout = dynoEditionSpecLayout(); }

    // Runs the stages of series 0 named `name` after its first channel.
    std::vector<float>& Combine(const std::string& name, const std::vector<float>& first, int code = -3, double xStep = 0.02)
    {
        auto& res = s.results;
        res.CalcSeries.assign(2, std::vector<float>(static_cast<size_t>(points) + 1, 0.0f));
        res.PointsPerSeries.assign(11, 0);
        res.PointsPerSeries[0] = points - 1;
        res.XData.assign(static_cast<size_t>(points) + 1, 0.0f);
        std::copy(first.begin(), first.end(), res.CalcSeries[0].begin());
        size_t next = 0;
        CombinedSeriesStage stage{0, name, code, flag, label, kept, points, xStep, {}};
        stage.convertAgain = [&](int again) {
            codesAsked.push_back(again);
            ASSERT_LT(next, channels.size());
            std::copy(channels[next].begin(), channels[next].end(), res.CalcSeries[0].begin());
            ++next;
        };
        CombineSpecialSeries(s, dialogs, stage);
        return res.CalcSeries[0];
    }
    std::vector<float> Level(float v) const { return std::vector<float>(static_cast<size_t>(points) + 1, v); }
};

} // namespace

TEST_F(Stages, CombinedAccelerationOfTwoChannels)
{
    auto second = Level(0.4f);
    second[7] = -99;
    channels = {second};
    auto first = Level(0.3f);
    first[9] = -99;
    const auto& row = Combine("Combined Gs", first, -5);
    EXPECT_EQ(codesAsked, std::vector<int>{-6});   // the next logger channel
    EXPECT_EQ(label, "Combined Gs");
    for (int j = 0; j < points; ++j)
        EXPECT_NEAR(row[static_cast<size_t>(j)], j == 7 || j == 9 ? -99 : 0.5, 1e-6) << j;
}

TEST_F(Stages, AckermannSteeringFromLateralAccelerationAndSpeed)
{
    s.prefs.Pref[kPrefWheelbase] = 12;
    auto speed = Level(30);
    speed[3] = 0;    // standing: the angle before it
    speed[5] = -99;  // a gap
    channels = {speed};
    auto lateral = Level(0.5f);
    lateral[0] = 0;  // nothing before point 0: 0
    const auto& row = Combine("Ack Steer", lateral);
    EXPECT_EQ(codesAsked, std::vector<int>{4});   // the vehicle speed
    EXPECT_EQ(label, "Ack Steer");
    const float angle = static_cast<float>(AckermannAngle(0.5, 30, 100.0 / 12));
    EXPECT_FLOAT_EQ(row[0], 0.0f);
    EXPECT_FLOAT_EQ(row[1], angle);
    EXPECT_FLOAT_EQ(row[3], angle);
    EXPECT_FLOAT_EQ(row[5], -99.0f);
    EXPECT_FLOAT_EQ(row[static_cast<size_t>(points) - 1], angle);
}

TEST_F(Stages, SlipAngleIsTheSteeringLessTheAckermannAngle)
{
    s.prefs.Pref[kPrefWheelbase] = 12;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";   // 31 channels
    s.channels.ChannelInUse[9] = 1;
    s.channels.ChannelType[9] = "Steering Angle";
    s.channels.ChannelInUse[12] = 1;
    s.channels.ChannelType[12] = "steering 2";
    s.dat.LoggerFamily = 3;   // the data file's identity stays
    channels = {Level(30), Level(4)};
    const auto& row = Combine("Slip Ang", Level(0.5f));
    EXPECT_EQ(codesAsked, (std::vector<int>{4, -8}));   // speed, then channel 9
    EXPECT_EQ(label, "Slip Ang");
    EXPECT_EQ(s.dat.LoggerFamily, 3);
    const float angle = static_cast<float>(AckermannAngle(0.5, 30, 100.0 / 12));
    EXPECT_FLOAT_EQ(row[0], 4 - angle);
    EXPECT_FLOAT_EQ(row[static_cast<size_t>(points) - 1], 4 - angle);
}

TEST_F(Stages, SlipAngleWithoutSteeringChannelIsZero)
{
    dialogs.autoOk = true;   // the messages are expected
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
    channels = {Level(30)};
    const auto& row = Combine("Slip Ang", Level(0.5f));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"No 'Steering' channel found for Slip Angle graph."});
    for (int j = 0; j <= points; ++j) ASSERT_FLOAT_EQ(row[static_cast<size_t>(j)], 0.0f);
}

namespace {

// A lap of `n` positions at `dt` seconds apart (point n is point 0 again).
struct Track {
    std::vector<float> x, y;
};

Track Circle(int n, double r, double cx, double cy)
{
    Track t;
    for (int j = 0; j <= n; ++j) {
        const double a = 2 * kPiCombined * j / n;
        t.x.push_back(static_cast<float>(cx + r * std::cos(a)));
        t.y.push_back(static_cast<float>(cy + r * std::sin(a)));
    }
    return t;
}

} // namespace

TEST(GpsLateralG, CircleAtConstantSpeed)
{
    // 500 feet radius, one lap in 72 s at 100 points per second: 43.63 ft/s,
    // v^2 / r = 0.11835 g. The window spans 50 points (0.5 s) each side.
    constexpr int n = 7200;
    constexpr double r = 500, dt = 0.01;
    Track t = Circle(n, r, 1200, -800);
    ProgramState s;
    CalcGpsLateralG(s, t.x, t.y, n, dt);

    // The routine's own geometry: chord c and height h of the window's arc,
    // R = c^2 / (8 h) + 0.7 h (a little over r), v over the chord in MPH.
    const double alpha = 2 * kPiCombined * 50 / n;
    const double c = 2 * r * std::sin(alpha), h = r * (1 - std::cos(alpha));
    const double R = c * c / (8 * h) + 0.7 * h;
    const double mph = c / (1.47 * 100 * dt);
    const double expected = mph * mph / (15 * R);
    EXPECT_GT(R, r);
    EXPECT_LT(R, r * 1.001);

    // Physically v^2 / (r g): the routine's constants (1.47 and 15 for
    // 1.4667 and 32.174 / 1.4667^2) read 0.74 % low and the chord for the
    // arc a little more, so it agrees within 1.5 %.
    const double v = 2 * kPiCombined * r / (n * dt);
    const double physical = v * v / (r * 32.174);
    EXPECT_NEAR(expected / physical, 1, 0.015);

    const auto [lo, hi] = std::minmax_element(t.y.begin(), t.y.end());
    EXPECT_NEAR(*lo, expected, expected * 1e-3);
    EXPECT_NEAR(*hi, expected, expected * 1e-3);
    for (int j = 0; j <= n; j += 600) EXPECT_FLOAT_EQ(t.x[static_cast<size_t>(j)], static_cast<float>(j * dt));
}

TEST(GpsLateralG, StraightAndStandingStillAreZero)
{
    ProgramState s;
    constexpr int n = 400;
    Track straight;
    for (int j = 0; j <= n; ++j) {
        straight.x.push_back(static_cast<float>(100 + 0.6 * 44 * j * 0.01));
        straight.y.push_back(static_cast<float>(50 + 0.8 * 44 * j * 0.01));
    }
    CalcGpsLateralG(s, straight.x, straight.y, n, 0.01);
    for (int j = 0; j <= n; ++j) ASSERT_EQ(straight.y[static_cast<size_t>(j)], 0.0f) << j;

    // A circle with a stop of 300 points: away from its edges the window
    // sees no movement, and the point is 0 g (not the value before it).
    Track t = Circle(3600, 300, 0, 0);
    std::fill(t.x.begin() + 1000, t.x.begin() + 1300, t.x[1000]);
    std::fill(t.y.begin() + 1000, t.y.begin() + 1300, t.y[1000]);
    CalcGpsLateralG(s, t.x, t.y, 3600, 0.02);
    EXPECT_NEAR(t.y[900], 0.071, 0.005);   // 26.2 ft/s on 300 feet
    for (int j = 1050; j < 1250; ++j) ASSERT_EQ(t.y[static_cast<size_t>(j)], 0.0f) << j;
}

TEST(GpsLateralG, MissingPositionAndTheWrapAroundTheLap)
{
    ProgramState s;
    Track t = Circle(2000, 300, 0, 0);
    t.y[1000] = -99;
    t.x[10] = -99;
    CalcGpsLateralG(s, t.x, t.y, 2000, 0.02);
    for (int j : {950, 1000, 1050, 10, 60, 1960}) EXPECT_FLOAT_EQ(t.y[static_cast<size_t>(j)], -99.0f) << j;
    for (int j : {951, 1049, 0, 61, 1959, 2000}) EXPECT_GT(t.y[static_cast<size_t>(j)], 0.0f) << j;
}

TEST(GpsLateralG, RawPositionsAreWrittenOnlyInDebugMode)
{
    test::TempFolder dir;
    ProgramState s;
    s.programFolder = dir.path();
    Track t = Circle(200, 100, 0, 0);
    Track u = t;
    CalcGpsLateralG(s, t.x, t.y, 200, 0.02);
    EXPECT_FALSE(std::filesystem::exists(dir.file("rawGPS.txt")));

    s.edition.DebugMode = 1;
    CalcGpsLateralG(s, u.x, u.y, 200, 0.02);
    const auto lines = splitLines(test::readFile(dir.file("rawGPS.txt")));
    ASSERT_EQ(lines.size(), 200u + 2 * 50 + 3);   // points -50 .. 252
    const Track c = Circle(200, 100, 0, 0);
    EXPECT_EQ(lines[0], "-50 " + Format(c.x[150], "#####.0") + Format(c.y[150], "#####.0"));
    EXPECT_EQ(lines[50], " 0 100.0.0");
    EXPECT_EQ(lines.back(), " 252 " + Format(c.x[52], "#####.0") + Format(c.y[52], "#####.0"));
}

TEST_F(Stages, GpsLateralGFromTwoPositionChannels)
{
    // X positions first (kept, then the time axis), Y positions second; both
    // averaged over 24 points before the lateral acceleration.
    points = 400;
    const Track t = Circle(points, 300, 0, 0);
    channels = {t.y};
    const auto& row = Combine("GPS Lat Gs", t.x, -23, 0.05);
    EXPECT_EQ(codesAsked, std::vector<int>{-24});
    EXPECT_EQ(label, "GPS Lat Gs");
    EXPECT_GT(row[200], 0.05f);
    EXPECT_FLOAT_EQ(s.results.XData[200], 10.0f);   // time, not position
}
