/*
 * Finds laps in a GPS track by watching the map pass close to a reference point. A slow spot
 * before a fast stretch becomes the beacon, and its passes bound the laps. A lap of consistent
 * pace then supplies speed peaks and dips as segment points, and a second scan times the laps
 * through them, moving the reference from one to the next. Positions are map points inside the
 * scans and samples in the results, with pointStep samples to a map point. FindLapsFromGPS gathers
 * the inputs, runs the search and copies its outcome into the lap tables and the log book text.
 */
#include "graphs/GpsLaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/CurveFit.h"
#include "calc/LogBookSlots.h"
#include "calc/Segments.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/TrackMap.h"

namespace zl {

namespace {

constexpr int kStep = 10;              // map points per scan step
constexpr int kFirstPoint = 11;
constexpr int kLeastPoints = 30;
constexpr double kLeastTrack = 20;     // feet
constexpr double kMostGate = 100;      // feet
constexpr int kClosestBack = 17;       // points looked back for the closest one
constexpr int kFitHalf = 3;
constexpr int kLeaveJump = 100;
constexpr int kEndJump = 110;
constexpr int kSegmentJump = 50;
constexpr int kPeakReach = 20;         // points either side of a peak or dip
constexpr int kBeaconJump = 20;
constexpr const char* kTimeFormat = "####0.0000";
constexpr const char* kSortFormat = "0000000.0000";

double pointValue(std::span<const double> v, long i)
{
    // The scans look back and ahead of a point without checking the ends, and an index outside the
    // data reads as 0.
    return i >= 0 && i < static_cast<long>(v.size()) ? v[static_cast<size_t>(i)] : 0;
}

std::string whole(double v) { return CStr(v); }

// The scans of the map past a reference point.
class Scanner {
public:
    Scanner(const TrackMapState& m, double gate) : m_(m), n_(m.MapPointCount), gate_(gate) {}
    // The reference point is open to change, even by the callback while run is under way; the next
    // distance taken then uses the new position.
    double xr = 0, yr = 0;

    double d(long i) const
    {
        // The sum of the x and y distances is a cheap measure for the coarse steps; r gives the
        // true distance for the fine search.
        return std::abs(pointValue(m_.MapX, i) - xr) + std::abs(pointValue(m_.MapY, i) - yr);
    }
    double r(long j) const { return std::hypot(pointValue(m_.MapX, j) - xr, pointValue(m_.MapY, j) - yr); }

    // One scan from point 11 in steps of 10. At each pass by the reference
    // `crossing(v, i, lastFit)` gets the fitted crossing point, the scan
    // point and the last point of the fit, and returns the point where the
    // scan goes on (disarmed), or a negative number to end the scan.
    template <class F>
    void run(F&& crossing) const
    {
        long i = kFirstPoint;
        bool armed = false;
        double previous = std::numeric_limits<double>::max();
        while (i <= n_ - kStep) {
            const double now = d(i);
            // The last step was inside the gate and this one is farther off, so the closest point
            // lies just behind. A disarmed scan must take one step first, because previous still
            // belongs to the earlier pass.
            if (armed && previous < gate_ && now > previous) {
                long c = -1;
                // The first rise in true distance marks c as the closest whole point. If none is
                // found, the scan simply steps on.
                for (long j = std::max(1L, i - kClosestBack); j <= i; ++j)
                    if (r(j) > r(j - 1)) {
                        c = j - 1;
                        break;
                    }
                if (c >= 0) {
                    std::vector<double> x, y;
                    long last = c;
                    // Up to seven points around c are fitted; the bounds trim the window near the
                    // ends of the map.
                    for (long j = c - kFitHalf; j <= c + kFitHalf; ++j)
                        if (j > 0 && j < n_) {
                            x.push_back(static_cast<double>(j));
                            y.push_back(r(j));
                            last = j;
                        }
                    double v = static_cast<double>(c);
                    const CurveFitResult fit = CurveFit(x, y, 0);
                    if (fit.ok && fit.C != 0) {
                        // The lowest point of the fitted parabola places the pass between map
                        // points. With c = 250 a vertex of 250.4 is taken, while 252 is too far
                        // off and 250 stands.
                        const double vertex = -fit.B / (2 * fit.C);
                        if (std::abs(vertex - static_cast<double>(c)) <= 1) v = vertex;
                    }
                    const long next = crossing(v, i, last);
                    if (next < 0) return;
                    // The callback must return a point beyond i, or the same pass could be met
                    // again without end.
                    i = next;
                    armed = false;
                    continue;
                }
            }
            previous = now;
            armed = true;
            i += kStep;
        }
    }

    long count() const { return n_; }

private:
    const TrackMapState& m_;
    long n_;
    double gate_;
};

// The beacon: the slowest point before the first stretch at 95 % of the
// best peaks' speed.
int findBeacon(std::span<const double> S, long n)
{
    double b1 = 0, b2 = 0, b3 = 0, best = -1000;
    bool found = false;
    for (long i = kFirstPoint; i <= n - 1;) {
        const double a = pointValue(S, i - 2), b = pointValue(S, i - 1), c = pointValue(S, i);
        // Only a peak above the best so far counts, so b2 holds the previous record and b1 and b3
        // the two points at the latest one. The jump below can step back near the end of the data,
        // and the strict test against best keeps that from looping.
        if (b > a && c <= b && c > best) {
            b2 = found ? b1 : 0;
            b3 = b;
            b1 = c;
            best = c;
            found = true;
            i = std::min(i + kBeaconJump, n - 2);
            continue;
        }
        ++i;
    }
    // With 98 and 100 at the latest peak and 90 at the one before, the mean is 96 and the
    // threshold 91.2.
    const double h = 0.95 * (b1 + b2 + b3) / 3;
    long f = 0;
    for (long i = kFirstPoint; i <= n; ++i)
        if (pointValue(S, i) > h) {
            f = i;
            break;
        }
    if (f == 0) return 0;
    double smallest = std::numeric_limits<double>::max();
    long at = 0;
    // Walks back from the fast stretch into the slow part before it and stops once the speed is 5
    // % above the smallest seen. Going back through 90, 60, 40, 41 and 43, it stops at 43, above
    // 42, and returns the point of 40. Reaching point 11 without such a rise gives 0.
    for (long j = f; j >= kFirstPoint; --j) {
        const double v = pointValue(S, j);
        if (v < smallest) {
            smallest = v;
            at = j;
        }
        if (v > 1.05 * smallest) return static_cast<int>(at);
    }
    return 0;
}

// Segment points on the chosen lap: alternately a peak and a dip of the
// speed, each higher (lower) than the speed 20 points either side.
std::vector<int> findSegmentPoints(std::span<const double> S, long n, long s, long e)
{
    std::vector<int> points;
    // After a hit about 3 % of the lap is skipped, so one broad peak or ripple does not give a
    // cluster of points: a lap of 1000 points moves on by 31.
    const long q = CLng(0.03 * static_cast<double>(e - s));
    bool peak = true;
    for (long i = s; i <= e;) {
        if (i - kPeakReach >= 0 && i + kPeakReach <= n) {
            const double v = pointValue(S, i), before = pointValue(S, i - kPeakReach), after = pointValue(S, i + kPeakReach);
            if (peak ? (v > before && v > after) : (v < before && v < after)) {
                points.push_back(static_cast<int>(i));
                peak = !peak;
                i += q + 1;
                continue;
            }
        }
        ++i;
    }
    return points;
}

} // namespace

int ChooseConsistentLap(std::span<const double> lapTimes)
{
    struct Entry {
        std::string key;
        double time;
        int lap;
    };
    std::vector<Entry> list;
    // Index 0 is unused, so k is the lap number. The zero-padded key makes text order equal to
    // time order, with the lap number settling equal times.
    for (size_t k = 1; k < lapTimes.size(); ++k)
        list.push_back({Format(lapTimes[k], kSortFormat) + " ~ " + CStr(static_cast<double>(k)), lapTimes[k],
                        static_cast<int>(k)});
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (int step = 1; step <= 10; ++step) {
        const double tolerance = 0.05 * step;
        // Neighbours in time order are compared, under a tolerance that grows from 5 to 50 %.
        // Times of 80, 95 and 97 pass over 80, which is 16 % off, and choose the lap of 95, 2 %
        // from 97. Without a match, as with a single lap, lap 1 is taken.
        for (size_t m = 0; m + 1 < list.size(); ++m) {
            const double a = list[m].time, b = list[m + 1].time;
            if (b != 0 && std::abs(1 - a / b) < tolerance) return list[m].lap;
        }
    }
    return 1;
}

void FindGpsLaps(GpsLapSearch& g, const TrackMapState& m, std::span<const double> S,
                 const std::function<void(const std::string&)>& status)
{
    const long n = m.MapPointCount;
    const int step = std::max(g.pointStep, 1);
    // Seconds per map point: 0.02 s per sample and a step of 5 give 0.1 s.
    const double tp = g.secondsPerSample * step;
    if (n < kLeastPoints) {
        g.tooFewPoints = true;
        g.lapCount = 1;
        return;
    }

    // The size of the track.
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    // The size is the spread of |x| + |y| over every tenth point, a rough figure that serves the
    // smallness check and the gate.
    for (long i = kStep; i <= n - kStep; i += kStep) {
        const double v = std::abs(pointValue(m.MapX, i)) + std::abs(pointValue(m.MapY, i));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    g.trackSize = hi >= lo ? hi - lo : 0;
    if (g.trackSize < kLeastTrack) {
        g.tooSmall = true;
        return;
    }

    g.beacon = findBeacon(S, n);
    // A track size of 600 gives a gate of 60, and from 1000 upwards it stays at 100.
    g.gate = std::min(0.1 * g.trackSize, kMostGate);

    // The laps: each pass by the beacon.
    Scanner scan(m, g.gate);
    scan.xr = pointValue(m.MapX, g.beacon);
    scan.yr = pointValue(m.MapY, g.beacon);
    auto sampleOf = [&](double v) {
        return step < 2 ? static_cast<int64_t>(std::floor(v + 0.5)) : static_cast<int64_t>(RoundHalfEven(step * v + 0.5));
    };
    scan.run([&](double v, long i, long lastFit) -> long {
        g.crossings.push_back(v);
        g.crossingTimes.push_back(tp * v);
        g.crossingSamples.push_back(sampleOf(v));
        // Away from the beacon before looking again.
        const double exit = g.gate + scan.r(lastFit);
        for (long j = i + kLeaveJump; j <= n - kStep; j += kStep)
            if (scan.d(j) > exit) return j;
        return i + kEndJump;
    });
    // A lap needs a crossing at both ends, so five crossings make four laps.
    g.lapCount = std::max(static_cast<int>(g.crossings.size()) - 1, 0);
    if (g.lapCount < 1) return;

    // The lap of consistent pace and its segment points.
    std::vector<double> times(static_cast<size_t>(g.lapCount) + 1, 0.0);
    // Lap k is the time from crossing k - 1 to crossing k; entry 0 stays unused, as
    // ChooseConsistentLap expects.
    for (int k = 1; k <= g.lapCount; ++k)
        times[static_cast<size_t>(k)] = g.crossingTimes[static_cast<size_t>(k)] - g.crossingTimes[static_cast<size_t>(k - 1)];
    g.chosenLap = ChooseConsistentLap(times);
    if (status) status(kGpsFindingSegments);
    const auto mapPoint = [&](int64_t sample) { return static_cast<long>(RoundHalfEven(static_cast<double>(sample) / step)); };
    const size_t L = static_cast<size_t>(g.chosenLap);
    // Both ends are moved 20 points on, so the first look back reaches no farther than the
    // crossing that starts the lap.
    g.segmentPoints = findSegmentPoints(S, n, mapPoint(g.crossingSamples[L - 1]) + kPeakReach,
                                        mapPoint(g.crossingSamples[L]) + kPeakReach);
    const size_t perLap = g.segmentPoints.size();

    // Every lap timed through the segment points.
    std::string text = "GPS L1";
    int lap = 1;
    size_t seg = 0;
    auto lapEnd = [&](int k) -> double {   // the lap's last mark in map points; 0 past the last lap
        return k >= 1 && k <= g.lapCount ? static_cast<double>(g.crossingSamples[static_cast<size_t>(k)]) / step : 0;
    };
    if (perLap > 0) {
        scan.xr = pointValue(m.MapX, g.segmentPoints[0]);
        scan.yr = pointValue(m.MapY, g.segmentPoints[0]);
        scan.run([&](double v, long i, long) -> long {
            const double p = std::floor(v + 0.5);
            // Catches up when the pass lies beyond the current lap. Past the last lap lapEnd gives
            // 0, which keeps the condition true until the lap number exceeds lapCount + 1 and the
            // scan ends.
            while (p >= lapEnd(lap)) {
                if (lap > g.lapCount + 1) return -1;
                ++lap;
                text += " L" + whole(lap);
                seg = 0;
            }
            // The first segment of a lap is preceded by S0, the beacon crossing that starts it.
            if (seg == 0) {
                const double start = lap <= g.lapCount ? static_cast<double>(g.crossingSamples[static_cast<size_t>(lap - 1)]) : 0;
                const double startTime = lap <= g.lapCount ? g.crossingTimes[static_cast<size_t>(lap - 1)] : 0;
                text += " S0 P" + whole(start) + " T" + Format(startTime, kTimeFormat);
            }
            ++seg;
            // With a step of 1 and 0.02 s per sample, a pass at 620.3 is written as P620 T12.4060:
            // the position is rounded, the time is not.
            text += " S" + whole(static_cast<double>(seg)) + " P" + whole(p * step) + " T" + Format(tp * v, kTimeFormat);
            // Returning seg to 0 aims the scan at the first segment point again and keeps the
            // index below inside segmentPoints.
            if (seg == perLap) {
                ++lap;
                text += " L" + whole(lap);
                seg = 0;
            }
            scan.xr = pointValue(m.MapX, g.segmentPoints[seg]);
            scan.yr = pointValue(m.MapY, g.segmentPoints[seg]);
            return i + kSegmentJump;
        });
    }
    g.segmentText = text;
}

double GpsSecondsPerSample(const ProgramState& s)
{
    const auto& h = s.dat.DatHeader2;
    // The analog rate comes first, then the RPM rate; both numbers must be positive, which also
    // rules out a division by zero. Otherwise 0.02 s is assumed.
    if (h.Analog.Freq[1] > 0 && h.Analog.Clock[1] > 0) return static_cast<double>(h.Analog.Freq[1]) / h.Analog.Clock[1];
    if (h.Rpm.Freq[1] > 0 && h.Rpm.Clock[1] > 0) return static_cast<double>(h.Rpm.Freq[1]) / h.Rpm.Clock[1];
    return 0.02;
}

void FindLapsFromGPS(ProgramState& s, Dialogs& dialogs, const std::function<void(const std::string&)>& status)
{
    auto& runs = s.runs;
    runs.GpsLapState = 2;
    GpsLapSearch g;
    g.pointStep = std::max(s.output.MapPointStep, 1);
    g.secondsPerSample = GpsSecondsPerSample(s);
    // Speed is taken per map point, so one index serves it and the map coordinates alike.
    const std::vector<double> speed = MapSeriesPoints(s.results, kMapSpeedAgain, s.map.MapPointCount);
    FindGpsLaps(g, s.map, speed, status);
    if (g.tooFewPoints) {
        runs.GpsLapCount = 1;
        return;
    }
    runs.GpsLapCount = 0;
    if (g.tooSmall) {
        dialogs.message(kGpsTrackTooSmall);
        return;
    }

    // The lap tables: lap k runs from crossing k - 1 to crossing k.
    const size_t crossings = g.crossings.size();
    auto grow = [&](auto& table) {
        // Tables grow but do not shrink, so older entries can remain behind the new ones;
        // GpsLapCount tells how many laps are valid.
        if (table.size() < crossings) table.resize(crossings);
    };
    grow(runs.LapStartTime);
    grow(runs.LapEndTime);
    grow(runs.LapSegmentsA);
    grow(runs.LapSegmentsB);
    // Crossing k ends lap k, and crossing k - 1 starts it. Times count from the lap's own start,
    // so LapEndTime is the lap's duration. Entry 0 gets no start sample, since no lap ends at the
    // first crossing.
    for (size_t k = 0; k < crossings; ++k) {
        runs.LapStartTime[k] = 0;
        runs.LapSegmentsB[k] = {static_cast<int32_t>(g.crossingSamples[k]), 0, 0};
        if (k > 0) {
            runs.LapEndTime[k] = g.crossingTimes[k] - g.crossingTimes[k - 1];
            runs.LapSegmentsA[k] = {static_cast<int32_t>(g.crossingSamples[k - 1]), 0, 0};
        }
    }
    runs.GpsLapCount = g.lapCount;
    // The text stays empty when no lap was found, and the log book then keeps its earlier segment
    // list.
    if (!g.segmentText.empty())
        s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)] = g.segmentText;
    if (status) status(kGpsLapsDone);
}

} // namespace zl
