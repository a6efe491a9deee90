// The track map: dead reckoning of synthetic laps (a circle, a straight,
// a heading that ends at 0, a long lap), the automatic segments, the gauge
// channels of mode -1, the pane's fit and cursor, and MakeMap on a lap of
// the road-course example.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "calc/LapFile.h"
#include "calc/LogBookSlots.h"
#include "calc/RunFinder.h"
#include "calc/RunTypeList.h"
#include "calc/Segments.h"
#include "core/PrefIndex.h"
#include "graphs/GpsLaps.h"
#include "graphs/TrackMap.h"
#include "graphs/TrackMapPane.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

constexpr double kFeetPerSecondPerMph = 5280.0 / 3600.0;
constexpr double kPi = 3.14159265358979323846;

struct Lap {
    std::vector<double> mph, latG, distance;
};

// `points` points at constant speed and lateral acceleration over
// `feet` of track, evenly spaced.
Lap Constant(int points, double mph, double g, double feet)
{
    Lap l;
    for (int k = 0; k <= points; ++k) {
        l.mph.push_back(mph);
        l.latG.push_back(g);
        l.distance.push_back(feet * k / points);
    }
    return l;
}

TEST(TrackMapTrace, ConstantCorneringDrawsAClosedCircleOfTheTurnRadius)
{
    const double v = 60, a = 0.8;
    const double R = v * v / (15 * a);   // 300 feet
    const Lap lap = Constant(2000, v, a, 2 * kPi * R);
    TrackMapState m;
    const MapTrace t = TraceTrackMap(m, lap.mph, lap.latG, lap.distance);
    EXPECT_GT(t.firstHeading, 0);
    EXPECT_LT(t.firstHeading, 2 * kPi);
    EXPECT_NEAR(t.finalHeading, 6.28318, 6.28318 / 2001);
    CloseTrackMap(m);
    ASSERT_EQ(m.MapPointCount, 2000);
    // Turning right from heading +Y: a circle through the origin round (R, 0).
    EXPECT_NEAR(m.MapX[2000], 0, 1e-9);
    EXPECT_NEAR(m.MapY[2000], 0, 1e-9);
    for (int k : {250, 500, 1000, 1500}) EXPECT_NEAR(std::hypot(m.MapX[k] - R, m.MapY[k]), R, 0.01 * R) << k;
    EXPECT_NEAR(m.MapMaxX - m.MapMinX, 2 * R, 0.01 * R);
    EXPECT_NEAR(m.MapMaxY - m.MapMinY, 2 * R, 0.01 * R);
    EXPECT_NEAR(m.MapMaxX, 2 * R, 0.01 * R);
}

TEST(TrackMapTrace, NoCorneringIsALineAlongYThatTheClosureCollapses)
{
    const Lap lap = Constant(100, 50, 0, 1000);
    TrackMapState m;
    const MapTrace t = TraceTrackMap(m, lap.mph, lap.latG, lap.distance);
    EXPECT_EQ(t.finalHeading, 0);
    for (int k = 0; k <= 100; ++k) {
        EXPECT_EQ(m.MapX[static_cast<size_t>(k)], 0);
        EXPECT_NEAR(m.MapY[static_cast<size_t>(k)], 10.0 * k, 1e-9);
    }
    CloseTrackMap(m);
    for (int k = 1; k <= 100; ++k) EXPECT_NEAR(m.MapY[static_cast<size_t>(k)], 0, 1e-9);
    EXPECT_NEAR(m.MapMaxY - m.MapMinY, 0, 1e-9);
}

TEST(TrackMapTrace, AHeadingEndingAtZeroIsTurnedTowardAWholeTurn)
{
    // A left and a right of the same size: the first pass ends at heading 0.
    Lap lap = Constant(2, 40, 0.5, 200);
    lap.latG[2] = -0.5;
    TrackMapState m;
    const MapTrace t = TraceTrackMap(m, lap.mph, lap.latG, lap.distance);
    EXPECT_EQ(t.firstHeading, 0);
    EXPECT_DOUBLE_EQ(t.correction, 6.28318 / 3);
    EXPECT_DOUBLE_EQ(t.finalHeading, 2 * t.correction);
    // A heading below 0 is turned toward -2 pi.
    lap.latG = {0, -0.5, -0.5};
    const MapTrace left = TraceTrackMap(m, lap.mph, lap.latG, lap.distance);
    EXPECT_LT(left.firstHeading, 0);
    EXPECT_DOUBLE_EQ(left.correction, (-6.28318 - left.firstHeading) / 3);
}

TEST(TrackMapTrace, ALongLapKeepsEveryPoint)
{
    const Lap lap = Constant(50000, 80, 0.3, 20000);
    TrackMapState m;
    TraceTrackMap(m, lap.mph, lap.latG, lap.distance);
    CloseTrackMap(m);
    EXPECT_EQ(m.MapPointCount, 50000);
    ASSERT_EQ(m.MapX.size(), 50001u);
    EXPECT_EQ(m.MapDistance[50000], 20000);
    EXPECT_NEAR(m.MapX[50000], 0, 1e-6);
    // The points past 32000 are on the map, not at the origin.
    EXPECT_GT(std::hypot(m.MapX[40000], m.MapY[40000]), 100);
}

TEST(TrackMapGps, PositionsPlaceTheMapAndSignTheCornering)
{
    // An S: a right-hand half circle, then a left-hand one, radius 100 feet.
    std::vector<double> east, north, size, distance;
    const int half = 200;
    for (int k = 0; k <= 2 * half; ++k) {
        const bool first = k <= half;
        const double a = kPi * (first ? k : k - half) / half;
        east.push_back(first ? 600 - 100 * std::cos(a) : 800 - 100 * std::cos(a));
        north.push_back(first ? 100 * std::sin(a) + 700 : -100 * std::sin(a) + 700);
        size.push_back(0.4);
        distance.push_back(kPi * 100 * k / half);
    }
    const std::vector<double> g = SignedLateralG(size, east, north);
    EXPECT_EQ(g[100], 0.4);    // turning right
    EXPECT_EQ(g[300], -0.4);   // turning left
    TrackMapState m;
    PlaceTrackMap(m, east, north, distance);
    EXPECT_EQ(m.MapPointCount, 2 * half);
    EXPECT_EQ(m.MapX[0], 0);
    EXPECT_NEAR(m.MapX[half], 200, 1e-9);
    EXPECT_NEAR(m.MapY[half / 2], 100, 1e-9);
    EXPECT_NEAR(m.MapMaxX, 400, 1e-9);
    EXPECT_NEAR(m.MapMinY, -100, 1e-9);
    EXPECT_EQ(m.MapDistance[half], distance[half]);
}

TEST(TrackMapSeries, DistanceAndLongitudinalAcceleration)
{
    const std::vector<double> mph{0, 30, 60, 60};
    const std::vector<double> d = DistanceFromSpeed(mph, 0.5);
    EXPECT_DOUBLE_EQ(d[1], 7.5 * kFeetPerSecondPerMph);
    EXPECT_DOUBLE_EQ(d[3], (7.5 + 22.5 + 30) * kFeetPerSecondPerMph);
    const std::vector<double> g = LongitudinalG(mph, 0.5);
    EXPECT_DOUBLE_EQ(g[0], 60 / 21.94);
    EXPECT_DOUBLE_EQ(g[1], 60 / 21.94);
    EXPECT_DOUBLE_EQ(g[3], 0);
    // A missing value repeats the point before.
    Results r;
    r.CalcSeries = {{5, -99, 7}};
    EXPECT_EQ(MapSeriesPoints(r, 0, 4), (std::vector<double>{5, 5, 7, 7, 7}));
}

// A map of `lateral.size() - 1` points, 10 feet apart.
TrackMapState SegmentMap(const std::vector<double>& lateral)
{
    TrackMapState m;
    m.MapPointCount = static_cast<int>(lateral.size()) - 1;
    m.FcLatG = lateral;
    for (size_t k = 0; k < lateral.size(); ++k) m.MapDistance.push_back(10.0 * static_cast<double>(k));
    return m;
}

TEST(TrackMapSegments, NoSignChangeGivesOneBoundaryAtTheLastPoint)
{
    TrackMapState m = SegmentMap(std::vector<double>(201, 0.4));
    EXPECT_EQ(FindAutoSegments(m), 1);
    EXPECT_EQ(m.SegmentDrawPoint, (std::vector<int>{200}));
}

TEST(TrackMapSegments, SignChangesOfTheSmoothedCorneringAreBoundaries)
{
    // Right for points 1 to 100, left for 101 to 200 (the mean over 21
    // points wraps round the lap, so the change back falls at the end).
    std::vector<double> lat(201, 0.5);
    for (int k = 101; k <= 200; ++k) lat[static_cast<size_t>(k)] = -0.5;
    TrackMapState m = SegmentMap(lat);
    EXPECT_EQ(FindAutoSegments(m), 2);
    EXPECT_EQ(m.SegmentDrawPoint, (std::vector<int>{101, 200}));
}

TEST(TrackMapSegments, ShortSegmentsMergePairByPair)
{
    // 2000 points of 10 feet: 2.5 % of the lap is 500 feet. Two short
    // bends of 25 points leave segments of 250 feet: the first joins the
    // one after it (500 feet, enough), then the scan starts again and the
    // next short one joins the long last segment.
    std::vector<double> lat(2001, 1.0);
    for (int k = 601; k <= 625; ++k) lat[static_cast<size_t>(k)] = -1;
    for (int k = 651; k <= 675; ++k) lat[static_cast<size_t>(k)] = -1;
    TrackMapState m = SegmentMap(lat);
    EXPECT_EQ(FindAutoSegments(m), 3);
    EXPECT_EQ(m.SegmentDrawPoint, (std::vector<int>{601, 651, 2000}));
    // A short last segment loses its boundary.
    std::vector<double> tail(2001, 1.0);
    for (int k = 1981; k <= 2000; ++k) tail[static_cast<size_t>(k)] = -1;
    TrackMapState t2 = SegmentMap(tail);
    EXPECT_EQ(FindAutoSegments(t2), 1);
    EXPECT_EQ(t2.SegmentDrawPoint, (std::vector<int>{1981}));
}

TEST(TrackMapGauges, RangesAndScales)
{
    const int n = 5;
    std::vector<std::vector<double>> series(9, std::vector<double>(n + 1, 0.0));
    for (int k = 1; k <= n; ++k) {
        series[0][static_cast<size_t>(k)] = 7;          // constant
        series[1][static_cast<size_t>(k)] = 3 * k;      // largest 15
        series[2][static_cast<size_t>(k)] = k;          // span 4
        series[3][static_cast<size_t>(k)] = 2 * k;      // span 8
        series[4][static_cast<size_t>(k)] = 0.5 * k;    // span 2
        series[5][static_cast<size_t>(k)] = -k;         // span 4
    }
    TrackMapState m;
    FillGaugeChannels(m, series, n, false);
    EXPECT_DOUBLE_EQ(m.GaugeDataScale[0], 0.0005235983333333333);
    EXPECT_EQ(m.GaugeDataMax[1], 20);
    EXPECT_EQ(m.GaugeDataMin[1], 0);
    EXPECT_EQ(m.GaugeDataScale[1], 20);
    EXPECT_DOUBLE_EQ(m.GaugeDataScale[4], 0.7853975 / 2);
    EXPECT_EQ(m.GaugeDataScale[3], 8);
    EXPECT_EQ(m.GaugeDataScale[2], 4 * 8);
    EXPECT_EQ(m.GaugeData[3][5], 10);
    FillGaugeChannels(m, series, n, true);
    EXPECT_DOUBLE_EQ(m.GaugeDataScale[4], -0.7853975 / 2);
    // A channel of equal values: channel 0 takes pi / 6000 and channel 4
    // keeps its span of 0.
    series[4].assign(n + 1, 3);
    FillGaugeChannels(m, series, n, true);
    EXPECT_EQ(m.GaugeDataScale[4], 0);
    // Values beyond the starting limits leave them.
    series[6].assign(n + 1, -200000);
    FillGaugeChannels(m, series, n, false);
    EXPECT_EQ(m.GaugeDataMax[6], -100000);
}

TEST(TrackMapGauges, ArraysBuiltAtASmallerStepAreTakenAtTheCurrentOne)
{
    TrackMapState m;
    m.MapPointCount = 4;
    m.FcPointStep = 1;
    for (int k = 0; k <= 8; ++k) {
        m.FcLatG.push_back(k);
        m.FcLongG.push_back(-k);
        m.MapX.push_back(10 * k);
        m.MapY.push_back(k);
        m.MapDistance.push_back(k);
    }
    ResampleMapArrays(m, 2);
    EXPECT_EQ(m.FcLatG[1], 1);
    EXPECT_EQ(m.FcLatG[2], 3);
    EXPECT_EQ(m.FcLatG[4], 7);
    EXPECT_EQ(m.MapX[3], 50);
    EXPECT_EQ(m.FcPointStep, 2);
    // Taken once: a second call at the same step changes nothing.
    ResampleMapArrays(m, 2);
    EXPECT_EQ(m.FcLatG[2], 3);
}

TEST(TrackMapPane, WideTrackIsFittedAcrossAndCentred)
{
    TrackMapState m;
    m.MapMinX = -500, m.MapMaxX = 1500, m.MapMinY = 0, m.MapMaxY = 400;
    const MapScale sc = FitMapPane(m, 800, 600);
    EXPECT_EQ(sc.width, 2100);
    EXPECT_EQ(sc.left, -550);
    EXPECT_EQ(sc.height, -2100 * 600.0 / 800);
    // Centred: as much room above the track as below it.
    const double above = sc.top - m.MapMaxY, below = (m.MapMinY) - (sc.top + sc.height);
    EXPECT_NEAR(above, below, 1e-9);

    // A tall one up and down, centred across.
    m.MapMinX = 0, m.MapMaxX = 100, m.MapMinY = -1000, m.MapMaxY = 1000;
    const MapScale tall = FitMapPane(m, 800, 600);
    EXPECT_EQ(tall.height, -2100);
    EXPECT_EQ(tall.top, 1050);
    EXPECT_NEAR(tall.left + tall.width / 2, 50, 1e-9);

    // No extent: a window of 100 feet.
    m.MapMinX = m.MapMaxX = m.MapMinY = m.MapMaxY = 0;
    const MapScale none = FitMapPane(m, 800, 600);
    EXPECT_EQ(none.height, -100);
    EXPECT_EQ(none.top, 50);
    EXPECT_NEAR(none.width, 100 * 800.0 / 600, 1e-9);
}

TEST(TrackMapPane, CursorPointAcrossPointSteps)
{
    EXPECT_EQ(MapCursorDrawPoint(40, 2, 2, 100), 40);
    EXPECT_EQ(MapCursorDrawPoint(40, 2, 0, 100), 40);   // no graph built yet
    EXPECT_EQ(MapCursorDrawPoint(40, 2, 1, 100), 20);
    EXPECT_EQ(MapCursorDrawPoint(90, 1, 2, 100), 100);  // past the map: the last point
}

TEST(TrackMapPane, DrawsLabelStartCrossTrackAndCursor)
{
    ProgramState s;
    const Lap lap = Constant(400, 60, 0.8, 2 * kPi * 300);
    TraceTrackMap(s.map, lap.mph, lap.latG, lap.distance);
    CloseTrackMap(s.map);
    s.runs.CurrentRun = 2;
    MapPicture p;
    p.line(0, 0, 1, 1);   // what was drawn before is cleared
    DrawMapPanes(s, p, 400, 400);
    EXPECT_EQ(p.label, "Lap 3");
    ASSERT_EQ(p.figures.size(), 3u);
    EXPECT_EQ(p.figures[2].kind, MapFigure::Track);
    s.map.MapCursorPoint = 100;
    s.output.MapPointStep = 1;
    s.graph.GraphPointStep = 4;
    DrawMapPanes(s, p, 400, 400);
    ASSERT_EQ(p.figures.size(), 4u);
    const MapFigure& c = p.figures[3];
    EXPECT_EQ(c.kind, MapFigure::Circle);
    EXPECT_EQ(c.color, kMapLightBlue);
    EXPECT_EQ(c.x1, s.map.MapX[400]);   // 100 graph points of 4 samples: past the map's 400
    // A track 600 feet across: 2 % of it is below the least radius of 20 feet.
    EXPECT_EQ(c.radius, 20);
}

// ---- MakeMap on the road-course example -------------------------------------

struct RoadCourse : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    void SetUp() override
    {
        s.programFolder = folder.path();
        ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
        s.layout = dynoEditionSpecLayout();
        s.files.WorkFilePath = "EXAMPLES\\6 Road Course - GPS and Beacon.cfg";
        OpenFile(s, fake.dialogs, kOpenWorkFile);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        // Its data file's header, as the main screen and the run finder
        // read it before the track map is drawn: the GPS is found there.
        ReadDatHeader(s, fake.dialogs, NativeTestFile(s, s.test.CurrentTestPath, ".DAT"));
    }
    // The course length the example's notes give, in feet.
    double CourseFeet() const
    {
        const std::string& notes = s.specs.notes.TestNotes;
        const long at = InStr(notes, "The course is ");
        return Val(Mid(notes, at + 14)) * 5280;
    }
};

TEST_F(RoadCourse, ALapIsMappedFromGpsSpeedAndCornering)
{
    const MapRequest request = MapRequestFor(s, kMapTrack);
    ASSERT_EQ(request.series.size(), 5u);
    EXPECT_EQ(request.series[0].code, -26);   // channel 27, "GPS Speed"
    EXPECT_EQ(request.series[1].name, "GPS Lat Gs");
    EXPECT_EQ(request.series[1].code, -25);   // on the longitude, channel 26
    EXPECT_EQ(request.series[2].code, -26);
    EXPECT_TRUE(request.gps);
    EXPECT_EQ(request.series[request.xSeries].code, -25);
    EXPECT_EQ(request.series[request.ySeries].code, -24);
    s.runs.CurrentRun = 1;
    s.runs.MapMode = kMapTrack;
    int draws = 0;
    MakeMap(s, fake.dialogs, 0, 0, [&] { ++draws; });
    EXPECT_TRUE(fake.dialogs.shown.empty());
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(s.test.MapBuilt, 1);
    const TrackMapState& m = s.map;
    ASSERT_GT(m.MapPointCount, 900);
    EXPECT_EQ(s.output.MapPointStep, 1);
    // The lap is one lap of the course long, placed by the GPS positions:
    // it ends where it began, to the GPS's few feet.
    EXPECT_NEAR(m.MapDistance[static_cast<size_t>(m.MapPointCount)], CourseFeet(), 0.03 * CourseFeet());
    EXPECT_NEAR(m.MapX[static_cast<size_t>(m.MapPointCount)], 0, 10);
    EXPECT_NEAR(m.MapY[static_cast<size_t>(m.MapPointCount)], 0, 10);
    EXPECT_GT(m.MapMaxX - m.MapMinX, 1500);
    EXPECT_GT(m.MapMaxY - m.MapMinY, 1500);
    // Cached: drawn again without a request.
    s.map.MapPointCount = -5;
    MakeMap(s, fake.dialogs, 0, 0, [&] { ++draws; });
    EXPECT_EQ(s.map.MapPointCount, -5);
    EXPECT_EQ(draws, 2);
}

TEST_F(RoadCourse, AutomaticSegmentsAndTheFrictionCircle)
{
    s.runs.CurrentRun = 1;
    s.runs.MapMode = kMapFrictionCircle;
    MakeMap(s, fake.dialogs, 1, 0);
    EXPECT_EQ(s.test.FcBuilt, 1);
    const int n = s.map.MapPointCount;
    ASSERT_EQ(s.map.FcLatG.size(), static_cast<size_t>(n) + 2);
    const auto [lo, hi] = std::minmax_element(s.map.FcLongG.begin(), s.map.FcLongG.end());
    EXPECT_LT(*lo, -0.5);   // braking
    EXPECT_GT(*hi, 0.2);    // accelerating
    s.runs.MapMode = kMapTrack;
    MakeMap(s, fake.dialogs, 1, 1);
    EXPECT_EQ(s.test.MapBuilt, 0);   // computed only
    // The course bends both ways: the cornering, signed by the positions,
    // changes sign, and every segment is at least 2.5 % of the lap.
    EXPECT_EQ(s.runs.SegmentCount, static_cast<int>(s.map.SegmentDrawPoint.size()));
    ASSERT_GT(s.runs.SegmentCount, 2);
    EXPECT_EQ(s.map.SegmentDrawPoint.back(), n);
    const double lap = s.map.MapDistance[static_cast<size_t>(n)];
    double before = 0;
    for (int b : s.map.SegmentDrawPoint) {
        EXPECT_GE(s.map.MapDistance[static_cast<size_t>(b)] - before, 0.025 * lap);
        before = s.map.MapDistance[static_cast<size_t>(b)];
    }
    EXPECT_TRUE(fake.dialogs.shown.empty());
}

TEST_F(RoadCourse, GaugeModeTakesTheCallersNineSeries)
{
    s.runs.MapMode = kMapGauges;
    std::vector<OutputSeries> nine;
    for (int k = 0; k < 9; ++k) nine.push_back({k == 1 ? -26 : 1 - 7, k == 1 ? "GPS Speed" : "Water Temp"});
    MakeMap(s, fake.dialogs, 1, 0, {}, nine);
    EXPECT_TRUE(fake.dialogs.shown.empty());
    ASSERT_GT(s.map.MapPointCount, 0);
    EXPECT_EQ(s.map.GaugeData[1].size(), static_cast<size_t>(s.map.MapPointCount) + 2);
    EXPECT_EQ(s.map.GaugeDataMin[1], 0);
    EXPECT_GT(s.map.GaugeDataMax[1], 100);   // MPH, to the next 10
    EXPECT_EQ(std::fmod(s.map.GaugeDataMax[1], 10), 0);
}

TEST_F(RoadCourse, TheFirstFaultOfACallIsReported)
{
    s.runs.MapMode = kMapTrack;
    s.map.TrackPanelShown = 1;
    fake.dialogs.autoOk = true;
    MakeMap(s, fake.dialogs, 0, 0, [] { throw std::out_of_range("point"); });
    ASSERT_EQ(fake.dialogs.texts().size(), 1u);
    EXPECT_EQ(fake.dialogs.texts()[0], "Make Map error, ERR = 9  Subscript out of range");
    EXPECT_EQ(s.map.TrackPanelShown, 0);
    EXPECT_EQ(s.test.MapBuilt, 1);
}

TEST_F(RoadCourse, TheRunFinderWithTheTrackMapFindsTheLapsFromGps)
{
    // The laps the beacon gave, as the example ships them.
    int beaconLaps = 0;
    const RunsAndLaps beacon = [&] {
        ProgramState copy = s;
        ReadLapFile(copy, fake.dialogs, beaconLaps);
        return copy.runs;
    }();
    ASSERT_EQ(beaconLaps, 4);

    s.prefs.Pref[kPrefRunSummary] = 1;
    RunFinderWindows w;
    int opened = 0;
    w.showTrackMapLaps = [&] {
        ++opened;
        EXPECT_EQ(s.runs.GpsLapState, 1);
        s.runs.MapMode = kMapTrack;
        MakeMap(s, fake.dialogs, 0, 0);
        FindLapsFromGPS(s, fake.dialogs);
    };
    fake.dialogs.answer(MsgAnswer::OK);   // the laps found go into the example's own copy
    fake.dialogs.answer(MsgAnswer::No);   // not split into one test per lap
    const RunFinderResult found = FindRunsAndLaps(s, fake.dialogs, WithRunTypeList(s, fake.dialogs, w));
    ASSERT_EQ(fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(fake.dialogs.shown[0].title, "Example Saved in My-Tests");
    EXPECT_EQ(Left(fake.dialogs.shown[1].title, 21), "Break Up Test File in");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(s.runs.GpsLapState, 2);
    EXPECT_EQ(found.kind, kRoadLaps);
    ASSERT_GE(found.runCount, 4);
    EXPECT_EQ(found.runCount, s.runs.GpsLapCount);
    EXPECT_EQ(Left(s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)], 6), "GPS L1");

    // The lap file now holds the GPS laps; each timed lap of the session
    // matches a beacon lap to a few tenths (the GPS beacon stands elsewhere
    // on the course, so a lap is timed from another point).
    ProgramState back = s;
    int count = 0;
    ReadLapFile(back, fake.dialogs, count);
    ASSERT_EQ(count, found.runCount);
    for (int k = 1; k <= count; ++k) {
        const double gps = back.runs.LapEndTime[static_cast<size_t>(k)] - back.runs.LapStartTime[static_cast<size_t>(k)];
        std::string line = "GPS lap " + CStr(k) + ": " + Format(gps, "0.00") + " s, samples " +
                           CStr(back.runs.LapSegmentsA[static_cast<size_t>(k)][0]) + " to " +
                           CStr(back.runs.LapSegmentsB[static_cast<size_t>(k)][0]);
        if (k <= beaconLaps)
            line += "; beacon lap " + CStr(k) + ": " + Format(beacon.LapEndTime[static_cast<size_t>(k)], "0.00") +
                    " s, samples " + CStr(beacon.LapSegmentsA[static_cast<size_t>(k)][0]) + " to " +
                    CStr(beacon.LapSegmentsB[static_cast<size_t>(k)][0]);
        RecordProperty("lap" + std::to_string(k), line);
        std::printf("%s\n", line.c_str());
    }
    for (int k = 2; k <= 4; ++k) {
        const double gps = back.runs.LapEndTime[static_cast<size_t>(k)];
        double nearest = 1e9;
        for (int b = 1; b <= beaconLaps; ++b)
            nearest = std::min(nearest, std::abs(gps - beacon.LapEndTime[static_cast<size_t>(b)]));
        EXPECT_LT(nearest, 0.5) << k;
    }
}

// The laps found from GPS are those of the recording: the graph's smoothing
// choice (None, Light, Medium, Heavy) changes neither where the laps begin
// nor how long they take.
TEST_F(RoadCourse, GpsLapsDoNotFollowTheGraphsSmoothing)
{
    auto lapsWith = [&](int smoothing) {
        ProgramState c = s;
        c.config.GraphChoice3 = smoothing;
        c.runs.GpsLapState = 1;
        c.runs.MapMode = kMapTrack;
        MakeMap(c, fake.dialogs, 0, 0);
        FindLapsFromGPS(c, fake.dialogs);
        std::vector<std::string> laps;
        for (int k = 1; k <= c.runs.GpsLapCount; ++k)
            laps.push_back(CStr(c.runs.LapSegmentsA[static_cast<size_t>(k)][0]) + " " +
                           Format(c.runs.LapEndTime[static_cast<size_t>(k)], "0.00"));
        return laps;
    };
    const std::vector<std::string> recorded = lapsWith(0);
    ASSERT_GE(recorded.size(), 4u);
    for (int smoothing : {1, 2, 3}) EXPECT_EQ(lapsWith(smoothing), recorded) << "smoothing " << smoothing;
}

} // namespace
} // namespace zl
