// The run searches on recorded traces: fixed pieces, WOT runs, pulls from
// the RPM trace, the coastdown fit, drag runs and laps.
#include <gtest/gtest.h>

#include <cmath>

#include "RunsFixture.h"
#include "calc/DragRuns.h"
#include "calc/DynoInertia.h"
#include "calc/DynoPulls.h"
#include "calc/Laps.h"
#include "calc/RunFinder.h"

using namespace zl;
using namespace zl::test;

namespace {

std::vector<int16_t> PartsLevel(int n, int v) { return std::vector<int16_t>(static_cast<size_t>(n), static_cast<int16_t>(v)); }
int64_t Last(const std::vector<int16_t>& x) { return static_cast<int64_t>(x.size()) - 1; }

} // namespace

TEST(FixedPieces, LengthsOfTheRecording)
{
    struct Case { double T; std::vector<std::pair<double, double>> pieces; };
    const Case cases[] = {
        {1000, {{0, 300}, {300, 600}, {600, 900}, {900, 1000}}},
        {950, {{0, 300}, {300, 600}, {600, 950}}},   // 900 + 60 passes 950: the rest joins the third
        {650, {{0, 300}, {300, 650}}},
        {600, {{0, 600}}},
        {1200, {{0, 300}, {300, 600}, {600, 900}, {900, 1200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        const std::vector<FixedPiece> p = FixedPieces(c.T, 100);
        ASSERT_EQ(p.size(), c.pieces.size());
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].start, c.pieces[i].first);
            EXPECT_EQ(p[i].end, c.pieces[i].second);
            EXPECT_EQ(p[i].first, static_cast<int64_t>(c.pieces[i].first * 100) + 1);
            EXPECT_EQ(p[i].last, static_cast<int64_t>(c.pieces[i].second * 100));
        }
    }
}

TEST(WotRuns, ReleaseWithinTheFirstSecondIsPassedOver)
{
    // 10 rows per second: pressed 0.6 s, released 0.3 s, pressed 3 s.
    std::vector<int16_t> x = PartsLevel(10, 0);
    Append(x, PartsLevel(6, 1));
    Append(x, PartsLevel(3, 0));
    Append(x, PartsLevel(30, 1));
    Append(x, PartsLevel(20, 0));
    const std::vector<RowSpan> runs = FindWotRuns(x, Last(x), 0.1, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 10);
    EXPECT_EQ(runs[0].last, 49);
}

TEST(WotRuns, ThresholdsByLoggerFamily)
{
    EXPECT_EQ(WotThreshold(true, 1), 2000);
    EXPECT_EQ(WotThreshold(true, 3), 500);
    EXPECT_EQ(WotThreshold(true, 0), 0);
    EXPECT_EQ(WotThreshold(false, 3), 0);

    std::vector<int16_t> x = PartsLevel(10, 0);
    Append(x, PartsLevel(30, 400));
    Append(x, PartsLevel(10, 0));
    EXPECT_TRUE(FindWotRuns(x, Last(x), 0.1, 500).empty());   // 400 is off for the USB box
    EXPECT_EQ(FindWotRuns(x, Last(x), 0.1, 0).size(), 1u);     // any non-zero value is on
}

TEST(RpmPulls, AccelerationPullsFromTheTrace)
{
    // 100 rows per second: idle, a 6 s pull to 6000, back to idle, twice.
    std::vector<int16_t> x;
    for (int pull = 0; pull < 2; ++pull) {
        Append(x, PartsLevel(300, 1000));
        Append(x, Ramp(600, 1000, 6000));
        Append(x, PartsLevel(50, 6000));
        Append(x, Ramp(200, 6000, 1000));
    }
    Append(x, PartsLevel(300, 1000));
    PullSearch ps;
    const std::vector<RowSpan> pulls = FindRpmPulls(x, Last(x), 0.01, ps);
    ASSERT_EQ(pulls.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const int64_t rampStart = 300 + i * 1150, rampEnd = rampStart + 600;
        EXPECT_NEAR(static_cast<double>(pulls[i].first), rampStart, 60) << i;
        EXPECT_NEAR(static_cast<double>(pulls[i].last), rampEnd, 60) << i;
    }
}

TEST(RpmPulls, FallingPullFromTheTopDownToTheWindow)
{
    // A dyno pull measured from the top RPM down (item 18 = 0).
    std::vector<int16_t> x = PartsLevel(300, 2000);
    Append(x, Ramp(100, 2000, 6500));
    Append(x, Ramp(800, 6500, 3000));
    Append(x, Ramp(100, 3000, 1500));
    Append(x, PartsLevel(300, 1500));
    PullSearch ps;
    ps.kind = 1;
    ps.maxRpm = 6000 * 1.03;
    ps.minRpm = 3500 * 0.97;
    const std::vector<RowSpan> pulls = FindRpmPulls(x, Last(x), 0.01, ps);
    ASSERT_EQ(pulls.size(), 1u);
    EXPECT_NEAR(static_cast<double>(pulls[0].first), 400 + 800 * (6500 - 6180) / 3500.0, 10);   // reaches Max
    EXPECT_NEAR(static_cast<double>(pulls[0].last), 400 + 800 * (6500 - 3395) / 3500.0, 10);    // below Min
}

TEST(Coastdown, GoodDataGivesThreeReadings)
{
    // 10 rows per second from 3000 RPM down, losses growing with speed.
    std::vector<int16_t> x;
    for (int i = 0; i <= 300; ++i) {
        const double t = i / 10.0;
        x.push_back(static_cast<int16_t>(3000 - 80 * t + 0.6 * t * t));
    }
    const CoastdownFit fit = FitCoastdown(x, Last(x), 0.1, FindTracePeak(x, Last(x)));
    ASSERT_TRUE(fit.usual);
    const int64_t h = 6;   // whole(300 x 0.0199): rows 6 to 294
    EXPECT_EQ(fit.rpm[1], x[h]);
    // Times from the first reading (fault mended: they were from the start of
    // the recording, while the loss fit takes the first time as 0).
    EXPECT_EQ(fit.time[1], 0);
    EXPECT_NEAR(fit.time[3], (300 - 2 * h) * 0.1, 1e-9);

    const std::array<std::string, 7> current{"", "2900", "1", "2000", "10", "1000", "25"};
    const std::string q = CoastdownQuestionText(fit, current);
    EXPECT_NE(q.find("  First  RPM   " + std::to_string(x[h]) + " at     .00 sec    (currently 2900 at 1 sec)\r\n"),
              std::string::npos)
        << q;

    // The offered readings give the loss model the coastdown's own
    // deceleration, 80 - 1.2 t RPM/s at time t of the recording.
    CoastdownReadings offered;
    for (int i = 0; i < 3; ++i) {
        offered.rpm[static_cast<size_t>(i)] = fit.rpm[static_cast<size_t>(i + 1)];
        offered.time[static_cast<size_t>(i)] = fit.time[static_cast<size_t>(i + 1)];
    }
    const CoastdownResult losses = CalcCoastdownLosses(offered);
    ASSERT_EQ(losses.status, CoastdownResult::Fitted);
    for (int i = 0; i < 3; ++i) {
        const double recorded = fit.time[static_cast<size_t>(i + 1)] + h * 0.1;
        EXPECT_NEAR(losses.deceleration(offered.rpm[static_cast<size_t>(i)]), 80 - 1.2 * recorded, 0.3) << i;
    }
}

TEST(Coastdown, PoorEndIsRefittedOnANarrowerStretch)
{
    std::vector<int16_t> x;
    for (int i = 0; i <= 300; ++i) {
        const double t = i / 10.0;
        x.push_back(static_cast<int16_t>(3000 - 80 * t + 0.6 * t * t));
    }
    // The last samples jump about: the first fit (rows 6 to 294 in steps of
    // 6) is poor, the stretch one step narrower at each end (12 to 288) is not.
    for (int i = 289; i <= 300; ++i) x[i] = static_cast<int16_t>(i % 2 ? 2500 : 200);
    const CoastdownFit fit = FitCoastdown(x, Last(x), 0.1, FindTracePeak(x, Last(x)));
    ASSERT_TRUE(fit.usual);
    EXPECT_EQ(fit.rpm[1], x[12]);
    EXPECT_EQ(fit.rpm[3], x[288]);
    EXPECT_NEAR(fit.time[3], 27.6, 1e-9);
}

TEST(Coastdown, UnusualDataAfterTenTriesGivesTheMessage)
{
    std::vector<int16_t> x;
    for (int i = 0; i <= 300; ++i) x.push_back(static_cast<int16_t>(1000 + (i * 7919) % 2000));
    const CoastdownFit fit = FitCoastdown(x, Last(x), 0.1, FindTracePeak(x, Last(x)));
    EXPECT_FALSE(fit.usual);
    const std::string m = CoastdownUnusualText(fit);
    EXPECT_EQ(m.substr(0, 43), "Coastdown data does not look as expected.\r\n");
    EXPECT_NE(m.find("  Std Error = "), std::string::npos);
    EXPECT_NE(m.find("\r\n  Expected Zero RPM (simple slope) = "), std::string::npos);
    EXPECT_NE(m.find("\r\n  Your last recorded RPM = "), std::string::npos);
}

namespace {

// A drag run at 100 rows per second: standing, accelerating for `seconds`,
// lifting, rolling out, standing again.
void AddDragRun(std::vector<int16_t>& x, int standRows, double seconds, int top = 3000)
{
    Append(x, PartsLevel(standRows, 0));
    Append(x, Ramp(static_cast<int>(seconds * 100), 1, top));
    Append(x, Ramp(200, top, top / 2));
    Append(x, Ramp(500, top / 2, 0));
}

DragSearch SpeedSearch(const std::vector<int16_t>& x, int channel = 2)
{
    DragSearch in;
    in.speed = &x;
    in.N = Last(x);
    in.period = 0.01;
    in.step = 1;
    in.channel = channel;
    return in;
}

} // namespace

TEST(DragRuns, LaunchFromStandstillWithTheDefaultOffset)
{
    std::vector<int16_t> x;
    AddDragRun(x, 300, 8);
    AddDragRun(x, 300, 8);
    Append(x, PartsLevel(300, 0));
    FakeDialogs dialogs;
    const std::vector<DragRun> runs = FindDragRuns(SpeedSearch(x), dialogs);
    ASSERT_EQ(runs.size(), 2u);
    // The launch lies 0.04 s + 0.1 x step after the last standing row, for
    // every run alike; the run starts 2 s before it.
    EXPECT_EQ(runs[0].start, -2);
    EXPECT_EQ(runs[0].first, 299 + 14 - 200);
    EXPECT_EQ(runs[1].first, 299 + 1800 + 14 - 200);
    EXPECT_GT(runs[0].last, 1100);
    EXPECT_NEAR(runs[0].end, (runs[0].last - runs[0].first) * 0.01, 1e-9);
}

TEST(DragRuns, LaunchOneSecondAfterTheStartShortensThePreRoll)
{
    std::vector<int16_t> x;
    AddDragRun(x, 87, 8);   // last standing row 86, launch at row 100
    FakeDialogs dialogs;
    const std::vector<DragRun> runs = FindDragRuns(SpeedSearch(x), dialogs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_DOUBLE_EQ(runs[0].start, -1);
    EXPECT_EQ(runs[0].first, 0);
}

TEST(DragRuns, ShortRunsAreNotAcceptedWithALongerMinimum)
{
    std::vector<int16_t> x;
    AddDragRun(x, 300, 5);
    FakeDialogs dialogs;
    DragSearch in = SpeedSearch(x);
    EXPECT_EQ(FindDragRuns(in, dialogs).size(), 1u);
    in.minRunSeconds = DragMinRunSeconds(2);
    EXPECT_DOUBLE_EQ(in.minRunSeconds, 6.5);
    EXPECT_TRUE(FindDragRuns(in, dialogs).empty());
}

TEST(DragRuns, TransBrakeLaunchIsTheLastRowWithTheSwitchOn)
{
    // Engine RPM with the trans-brake switch in column 2.
    std::vector<int16_t> rpm = PartsLevel(100, 1000), sw = PartsLevel(100, 0);
    Append(rpm, PartsLevel(300, 3000));
    Append(sw, PartsLevel(300, 1));
    Append(rpm, Ramp(700, 3000, 7000));
    Append(rpm, PartsLevel(200, 1000));
    Append(sw, PartsLevel(900, 0));
    FakeDialogs dialogs;
    DragSearch in = SpeedSearch(rpm, 1);
    in.second = &sw;
    in.mode = 2;
    const std::vector<DragRun> runs = FindDragRuns(in, dialogs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 399 - 200);
    EXPECT_GT(runs[0].last, 1100);

    // Data that ends before the lift: the run is stored all the same.
    std::vector<int16_t> cut(rpm.begin(), rpm.begin() + 900);
    in.speed = &cut;
    in.N = Last(cut);
    EXPECT_EQ(FindDragRuns(in, dialogs).size(), 1u);
}

TEST(DragRuns, GapAfterTheLiftEndsTheRun)
{
    std::vector<int16_t> x;
    AddDragRun(x, 300, 8);
    FakeDialogs dialogs;
    const int64_t full = FindDragRuns(SpeedSearch(x), dialogs).at(0).last;
    for (int64_t i = full - 20; i < full + 30 && i < Last(x); ++i) x[static_cast<size_t>(i)] = -99;
    EXPECT_EQ(FindDragRuns(SpeedSearch(x), dialogs).at(0).last, full - 20);
}

TEST(DragRuns, NoRpmAtAllIsReported)
{
    const std::vector<int16_t> x = PartsLevel(2000, 0);
    FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    EXPECT_TRUE(FindDragRuns(SpeedSearch(x), dialogs).empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 38), "RPM data = 0 for expected RPM channel ");
}

TEST(DragRuns, FactorsAndNoise)
{
    double G = 0, H = 0;
    DragLengthFactors(660, G, H);
    EXPECT_EQ(G, 1.25);
    EXPECT_EQ(H, 1.56);
    DragLengthFactors(0, G, H);
    EXPECT_EQ(G, 1);
    DragLengthFactors(1000, G, H);
    EXPECT_EQ(G, 10);
    EXPECT_TRUE(DragChannelNoisy(0.02, 0.16));
    EXPECT_TRUE(DragChannelNoisy(0.05, 0.06));
    EXPECT_FALSE(DragChannelNoisy(0.03, 0.06));
}

TEST(Laps, TimerPassesGiveLapsBetweenThem)
{
    const std::vector<float> t{0, 12.0f, 75.5f, 139.0f, 202.5f};
    const std::vector<LapSpan> laps = LapsFromTimerValues(t, 4, 100);
    ASSERT_EQ(laps.size(), 3u);
    for (const LapSpan& l : laps) EXPECT_DOUBLE_EQ(l.end, 63.5);
    EXPECT_EQ(laps[0].first, 1200);
    EXPECT_EQ(laps[0].last, 7550);
    EXPECT_EQ(laps[1].first, 7550);
    EXPECT_EQ(laps[2].last, 20250);
}

TEST(Laps, BeaconMarkRepeatedWithinThreeSecondsIsIgnored)
{
    // 100 rows per second; marks at 5 s, 6 s (repeat), 65 s, 125 s, and a
    // negative stray mark.
    std::vector<int16_t> b = PartsLevel(13000, 0);
    b[500] = 20;
    b[600] = 30;
    b[6500] = 40;
    b[9000] = -50;
    b[12500] = 10;
    const std::vector<LapSpan> laps = LapsFromBeaconColumn(b, Last(b), 0.01, 1);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_EQ(laps[0].first, 500);
    EXPECT_EQ(laps[0].last, 6500);
    EXPECT_NEAR(laps[0].end, 60.0 + 0.0040 - 0.0020, 1e-9);
    EXPECT_EQ(laps[1].last, 12500);
}

namespace {

// Two RPM peaks per lap (one per straight): laps of about `lapSeconds` at
// 20 rows per second, each a little faster or slower than the last.
std::vector<int16_t> Oval(int laps, double lapSeconds)
{
    std::vector<int16_t> x;
    double phase = 0;   // in laps
    for (int i = 0; phase < laps; ++i) {
        const double pace = 1 + 0.02 * std::sin(i / 97.0);
        phase += pace / (lapSeconds * 20);
        x.push_back(static_cast<int16_t>(5000 + 1500 * std::cos(2 * 3.14159265358979 * phase * 2)));
    }
    return x;
}

} // namespace

TEST(Laps, CircleTrackHasTwoPeaksPerLap)
{
    const std::vector<int16_t> x = Oval(12, 20);
    const int64_t W = LapPeakHalfWidth(1);
    EXPECT_EQ(W, 45);
    const std::vector<LapPeak> peaks = FindLapPeaks(x, Last(x), W);
    ASSERT_GE(peaks.size(), 20u);
    const std::vector<LapSpan> laps = CircleTrackLaps(x, Last(x), 0.05, 1, peaks);
    ASSERT_GE(laps.size(), 10u);
    for (const LapSpan& l : laps) EXPECT_NEAR(l.end, 20, 0.8);
}

// The walk back from the first boundary moves a whole lap, then a peak
// spacing at a time (it used to move whole laps only, leaving up to a lap
// of the recording before the first lap).
TEST(Laps, CircleTrackFirstLapStartsWithinOneSpacingOfTheStart)
{
    // 350 rows at the mean RPM before the laps: with the first boundary in
    // the valley after the first full peak (about row 650), the walk back
    // covers about 3.25 peak spacings of 200 rows.
    std::vector<int16_t> x(350, 5000);
    const std::vector<int16_t> oval = Oval(12, 20);
    x.insert(x.end(), oval.begin(), oval.end());
    const int64_t W = LapPeakHalfWidth(1);
    const std::vector<LapSpan> laps = CircleTrackLaps(x, Last(x), 0.05, 1, FindLapPeaks(x, Last(x), W));
    ASSERT_GE(laps.size(), 10u);
    EXPECT_LT(laps[0].first, 200);
    for (size_t i = 1; i < laps.size(); ++i) EXPECT_EQ(laps[i].first, laps[i - 1].last);
}

TEST(Laps, RoadCourseTakesThePeaksThatFitTheTypicalTime)
{
    const std::vector<int16_t> x = Oval(12, 20);   // a peak every 10 s
    const int64_t W = LapPeakHalfWidth(1);
    const std::vector<LapSpan> laps = RoadCourseLaps(x, Last(x), 0.05, 1, W, FindLapPeaks(x, Last(x), W), 30);
    ASSERT_GE(laps.size(), 6u);
    for (const LapSpan& l : laps) EXPECT_NEAR(l.end, 30, 1.2);
}

TEST(Laps, FlatTraceGivesNoPeaks)
{
    const std::vector<int16_t> x = PartsLevel(4000, 3000);
    EXPECT_TRUE(FindLapPeaks(x, Last(x), 45).empty());
}

TEST(Laps, TypicalLapTimeIsAskedUntilValid)
{
    FakeDialogs dialogs;
    dialogs.answerText("8");
    dialogs.answer(MsgAnswer::OK);
    dialogs.answerText("62.5");
    EXPECT_DOUBLE_EQ(AskTypicalLapTime(dialogs), 62.5);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].title, "adlsfj");
    EXPECT_EQ(dialogs.shown[1].text, "Enter a typical lap time in seconds between 10 and 500 seconds.");

    dialogs.answerCancel();
    EXPECT_EQ(AskTypicalLapTime(dialogs), 0);
}
