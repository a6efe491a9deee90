/*
 * Builds the data behind three views of a lap: the track map, the friction circle and the gauges.
 * MakeMap picks the series with MapRequestFor, has the output request compute them, reads them
 * back as plain point lists and hands them to the branch of the current mode. The results gather
 * in the shared TrackMapState, where points run from 1 to MapPointCount and index 0 is the start.
 * GPS positions are placed directly; without them the track is traced from speed and lateral
 * acceleration and then pulled closed. Built flags let later calls draw without computing again.
 */
#include "graphs/TrackMap.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kTwoPi = 6.28318;                 // a whole turn, as the heading correction takes it
// 60 MPH is 88 feet per second.
constexpr double kFeetPerSecondPerMph = 5280.0 / 3600.0;
constexpr double kMphPerSecondPerG = 21.94;        // 1 g in MPH per second
constexpr double kTurnFactor = 15;                 // R = v^2 / (15 a), v in MPH, a in g, R in feet
constexpr int kSmoothHalf = 10;                    // the automatic segments' 21-point mean
// One part in 21, the weight of each point in the mean.
constexpr double kSmoothFactor = 0.047619047619047616;
constexpr double kShortSegment = 0.025;            // of the lap
constexpr double kGaugeStart = 100000;
constexpr long kTurnWindow = 50;                   // points either side, as the GPS cornering takes them

// The GPS channels of a USB box recording (25 to 27) are in its data file
// when the header holds the positions with their reference, in use or not:
// the logger specs keep those rows out of use.
bool recordedGpsChannel(const ProgramState& s, int c)
{
    const auto& a = s.dat.DatHeader2.Analog;
    return c >= 25 && c <= 27 && s.dat.DatIsV2 == 1 && s.dat.LoggerFamily == 3 && a.PPR[22] != -1 &&
           a.PPR[23] != -1 && a.Pts[22] > 0 && a.Pts[23] > 0;
}

// The sensor text of an in-use (or recorded GPS) channel begins with
// `text` (case aside).
int channelWithSensor(const ProgramState& s, const char* text)
{
    // The lowest matching channel wins. The result 0 means none, and callers use it directly as a
    // condition.
    const auto& ch = s.channels;
    for (int c = 1; c <= kMaxChannels; ++c)
        if ((ch.ChannelInUse[static_cast<size_t>(c)] == 1 || recordedGpsChannel(s, c)) &&
            InStrNoCase(Trim(ch.ChannelType[static_cast<size_t>(c)]), text) == 1)
            return c;
    return 0;
}

// Channels are requested by codes from 0 downwards: channel 1 is 0 and channel 25 is -24. This
// keeps them apart from positive codes such as the 4 of the vehicle speed.
int channelCode(int channel) { return 1 - channel; }

// The error trap of one MakeMap call: the first fault is reported, later
// ones pass silently; each failing step is skipped.
class MapTrap {
public:
    MapTrap(ProgramState& s, Dialogs& d) : s_(s), d_(d) {}
    template <class F>
    void run(F&& step)
    {
        // The specific types must stand before std::exception, which would otherwise catch them
        // and report number 5. What a step wrote before it failed stays written, and the caller
        // goes on with the next step.
        try {
            step();
        } catch (const std::bad_alloc&) {
            report(7, "Out of memory");
        } catch (const std::out_of_range&) {
            report(9, "Subscript out of range");
        } catch (const std::overflow_error&) {
            report(6, "Overflow");
        } catch (const std::exception& e) {
            report(5, e.what());
        }
    }

private:
    // The first fault also hides the track panel; the flag lives as long as the trap, so each
    // MakeMap call can report once.
    void report(int number, const std::string& description)
    {
        if (reported_) return;
        reported_ = true;
        d_.message("Make Map error, ERR = " + CStr(static_cast<double>(number)) + "  " + description);
        s_.map.TrackPanelShown = 0;
    }
    ProgramState& s_;
    Dialogs& d_;
    bool reported_ = false;
};

// An index outside the list reads as 0, so lists of different lengths can be walked together
// without a check at each use.
double pointAt(const std::vector<double>& v, long i) { return i >= 0 && i < static_cast<long>(v.size()) ? v[static_cast<size_t>(i)] : 0; }

// One element more than the points, since they are counted from 1 and index 0 holds the origin.
// Old contents are cleared.
void sizeMapArrays(TrackMapState& m, int count)
{
    const size_t n = static_cast<size_t>(std::max(count, 0)) + 1;
    m.MapX.assign(n, 0);
    m.MapY.assign(n, 0);
    m.MapDistance.assign(n, 0);
}

// The output request of the map: the lap (or every lap while the laps are
// still to be found from GPS) with the mode's series, against time.
void requestMapSeries(ProgramState& s, Dialogs& d, const std::vector<OutputSeries>& series)
{
    auto& runs = s.runs;
    auto& cfg = s.config;
    // The run index may have been left over from a test with more runs.
    if (runs.CurrentRun > runs.RunCount + 1) runs.CurrentRun = runs.RunCount + 1;
    const int kept = cfg.GraphRunChoice;
    OutputRequest request;
    request.OutputKind = 1;
    request.Series = series;
    if (runs.GpsLapState == 1) {
        request.RunChoiceText = "All";
        cfg.GraphRunChoice = 0;
    } else {
        request.RunChoiceText = CStr(static_cast<double>(runs.CurrentRun + 1));
        cfg.GraphRunChoice = 1;
    }
    // Puts the user's run choice back on every way out, also when MakeOutput throws into the trap.
    struct Restore {
        int& value;
        int kept;
        ~Restore() { value = kept; }
    } restore{cfg.GraphRunChoice, kept};
    MakeOutput(s, d, request);
    // SeriesCount is not set above; MakeOutput fills it in, as it does PointStep. No rows or no
    // series leaves a map of no points, which the later steps accept.
    if (s.results.OutputRowCount == -1 || request.SeriesCount == 0) {
        s.map.MapPointCount = 0;
        return;
    }
    const auto& pps = s.results.PointsPerSeries;
    s.map.MapPointCount = pps.size() > 10 ? std::max(pps[10], 0) : 0;
    // The step is remembered for ResampleMapArrays; a request that reports none leaves the former
    // one.
    if (request.PointStep > 0) s.output.MapPointStep = request.PointStep;
}

// The seconds between two points of the last request (series 0).
double secondsPerPoint(const ProgramState& s) { return s.results.SeriesXStep[0]; }

} // namespace

MapRequest MapRequestFor(const ProgramState& s, int mapMode)
{
    OutputSeries speed{4, "Veh Speed"};
    if (const int c = channelWithSensor(s, "GPS Speed")) speed = {channelCode(c), "GPS Speed"};
    // Speed stands in for a missing lateral channel so that the positions in the series list do
    // not move. The lateral flag tells whether the values are real.
    OutputSeries lateral = speed;
    const int longitude = channelWithSensor(s, "GPS Longitude"), latitude = channelWithSensor(s, "GPS Latitude");
    MapRequest r;
    // The GPS lateral acceleration is requested through the longitude's channel code, so longitude
    // alone is enough for it. Placing the map by position needs the latitude too.
    if (longitude > 0) {
        lateral = {channelCode(longitude), "GPS Lat Gs"};
        r.lateral = true;
        r.gps = latitude > 0;
    } else if (const int a = channelWithSensor(s, "L/R (lat) Accel")) {
        lateral = {channelCode(a), "Lat Accel"};
        r.lateral = true;
    }
    if (mapMode == kMapFrictionCircle) {
        r.series = {lateral, speed};
        r.lateralSeries = 0;
        r.speedSeries = 1;
    } else {
        // The series indexes keep the defaults of MapRequest here, so this order has to agree with
        // them.
        r.series = {speed, lateral, speed};
    }
    // The positions are added last and so do not shift the others: they are series 3 and 4 for the
    // track, 2 and 3 for the friction circle.
    if (r.gps) {
        r.xSeries = static_cast<int>(r.series.size());
        r.ySeries = r.xSeries + 1;
        r.series.push_back({channelCode(longitude), "GPS Longitude"});
        r.series.push_back({channelCode(latitude), "GPS Latitude"});
    }
    return r;
}

// Reads one series as count + 1 values, where -99 marks a point without data and takes the value
// before it: 50, -99, 52 becomes 50, 50, 52. Gaps at the start become 0, the end of a short row is
// filled with its last value, and a series that does not exist gives zeros.
std::vector<double> MapSeriesPoints(const Results& results, int series, int count)
{
    std::vector<double> out(static_cast<size_t>(std::max(count, 0)) + 1, 0.0);
    const std::vector<float>* row = series >= 0 && series < static_cast<int>(results.CalcSeries.size())
                                        ? &results.CalcSeries[static_cast<size_t>(series)]
                                        : nullptr;
    double previous = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        if (row && k < row->size() && (*row)[k] != -99.0f) previous = (*row)[k];
        out[k] = previous;
    }
    return out;
}

// Sums the mean speed of each pair of neighbouring points times the time between them. A steady 60
// MPH at 0.1 s a point adds 8.8 feet each time; the first point is at 0.
std::vector<double> DistanceFromSpeed(std::span<const double> mph, double secondsPerPoint)
{
    std::vector<double> d(mph.size(), 0.0);
    for (size_t k = 1; k < mph.size(); ++k)
        d[k] = d[k - 1] + 0.5 * (mph[k - 1] + mph[k]) * kFeetPerSecondPerMph * secondsPerPoint;
    return d;
}

std::vector<double> LongitudinalG(std::span<const double> mph, double secondsPerPoint)
{
    const size_t n = mph.size();
    std::vector<double> g(n, 0.0);
    if (n < 2 || secondsPerPoint <= 0) return g;
    for (size_t k = 0; k < n; ++k) {
        // The slope is taken across both neighbours, and across one interval at the ends. A gain
        // of 4.388 MPH over two intervals of 0.1 s is 21.94 MPH per second, or 1 g.
        const size_t a = k == 0 ? 0 : k - 1, b = k + 1 < n ? k + 1 : n - 1;
        g[k] = (mph[b] - mph[a]) / (static_cast<double>(b - a) * secondsPerPoint) / kMphPerSecondPerG;
    }
    return g;
}

// Finds the path by dead reckoning in two passes. The first measures how far the heading turns
// over the lap, and the second starts again from the origin with the missing part of a whole turn
// spread over the points. The extremes are not set here; CloseTrackMap does that.
MapTrace TraceTrackMap(TrackMapState& m, std::span<const double> mph, std::span<const double> latG,
                       std::span<const double> distance)
{
    const int count = static_cast<int>(std::min({mph.size(), latG.size(), distance.size()})) - 1;
    m.MapPointCount = std::max(count, 0);
    sizeMapArrays(m, m.MapPointCount);
    MapTrace trace;
    auto pass = [&](double c) {
        double heading = 0, s = 0;
        m.MapX[0] = m.MapY[0] = 0;
        for (int j = 1; j <= count; ++j) {
            const size_t k = static_cast<size_t>(j);
            const double v = mph[k], a = latG[k], d = distance[k];
            m.MapDistance[k] = d;
            // 60 MPH at 1 g gives a radius of 240 feet, and 8.8 feet along it turns the heading by
            // about 0.037 radians. R keeps the sign of the acceleration, so it also gives the
            // direction. R = 0 stands for no turn, at zero acceleration or standstill, and then
            // neither turn nor correction is added.
            const double R = a != 0 ? v * v / (kTurnFactor * a) : 0;
            const double ds = d - s;
            if (R != 0) heading += std::atan(ds / R) + c;
            // Heading 0 points along +Y, and a growing heading turns towards +X.
            m.MapX[k] = m.MapX[k - 1] + ds * std::sin(heading);
            m.MapY[k] = m.MapY[k - 1] + ds * std::cos(heading);
            s = d;
        }
        return heading;
    };
    trace.firstHeading = pass(0);
    const double N = m.MapPointCount + 1;
    // The sign of the first heading tells which way round the lap goes, and so whether the target
    // is plus or minus a whole turn. A first heading of 5.78318 over 99 points gives 0.5 / 100 =
    // 0.005 a point.
    trace.correction = trace.firstHeading >= 0 ? (kTwoPi - trace.firstHeading) / N : (-kTwoPi - trace.firstHeading) / N;
    trace.finalHeading = pass(trace.correction);
    return trace;
}

// Shifts the positions so that the first one is the origin. The extremes are taken from point 1 on
// and stay 0 when there are no points.
void PlaceTrackMap(TrackMapState& m, std::span<const double> east, std::span<const double> north,
                   std::span<const double> distance)
{
    const int count = static_cast<int>(std::min({east.size(), north.size(), distance.size()})) - 1;
    m.MapPointCount = std::max(count, 0);
    sizeMapArrays(m, m.MapPointCount);
    m.MapMaxX = m.MapMaxY = m.MapMinX = m.MapMinY = 0;
    for (int j = 1; j <= count; ++j) {
        const size_t k = static_cast<size_t>(j);
        m.MapX[k] = east[k] - east[0];
        m.MapY[k] = north[k] - north[0];
        m.MapDistance[k] = distance[k];
        if (j == 1 || m.MapX[k] > m.MapMaxX) m.MapMaxX = m.MapX[k];
        if (j == 1 || m.MapX[k] < m.MapMinX) m.MapMinX = m.MapX[k];
        if (j == 1 || m.MapY[k] > m.MapMaxY) m.MapMaxY = m.MapY[k];
        if (j == 1 || m.MapY[k] < m.MapMinY) m.MapMinY = m.MapY[k];
    }
}

// Keeps the size of each acceleration and takes its sign from the path, comparing the direction
// from 50 points before with the direction to 50 points after. The window is cut off at the ends
// of the lap and does not wrap round.
std::vector<double> SignedLateralG(std::span<const double> latG, std::span<const double> east,
                                   std::span<const double> north)
{
    const long n = static_cast<long>(std::min({latG.size(), east.size(), north.size()}));
    std::vector<double> out(latG.begin(), latG.end());
    for (long j = 0; j < n; ++j) {
        const size_t a = static_cast<size_t>(std::max(j - kTurnWindow, 0L)), b = static_cast<size_t>(j),
                     c = static_cast<size_t>(std::min(j + kTurnWindow, n - 1));
        // Positive for a left turn, which is stored as negative: 10 east and then 10 north gives
        // 100. A right turn or a straight gives a positive value.
        const double cross = (east[b] - east[a]) * (north[c] - north[b]) - (north[b] - north[a]) * (east[c] - east[b]);
        const double size = std::abs(out[b]);
        out[b] = cross > 0 ? -size : size;
    }
    return out;
}

void CloseTrackMap(TrackMapState& m)
{
    const int n = std::min(m.MapPointCount, static_cast<int>(std::min(m.MapX.size(), m.MapY.size())) - 1);
    if (n < 1) {
        m.MapMaxX = m.MapMaxY = m.MapMinX = m.MapMinY = 0;
        return;
    }
    m.MapMaxX = m.MapMaxY = -10000;
    m.MapMinX = m.MapMinY = 10000;
    // Taken before the loop moves the last point. Each point is shifted by its share of the gap:
    // with X ending at 30 after 300 points, point 150 moves by -15 and point 300 lands on 0.
    const double dx = -m.MapX[static_cast<size_t>(n)] / n, dy = -m.MapY[static_cast<size_t>(n)] / n;
    for (int k = 1; k <= n; ++k) {
        const size_t i = static_cast<size_t>(k);
        m.MapX[i] += k * dx;
        m.MapY[i] += k * dy;
        m.MapMaxX = std::max(m.MapMaxX, m.MapX[i]);
        m.MapMinX = std::min(m.MapMinX, m.MapX[i]);
        m.MapMaxY = std::max(m.MapMaxY, m.MapY[i]);
        m.MapMinY = std::min(m.MapMinY, m.MapY[i]);
    }
}

// Cuts the lap where the smoothed lateral acceleration changes sign, then merges segments that are
// too short. SegmentDrawPoint receives the point at which each segment ends. Where FcLatG has no
// values they read as 0, no sign changes, and the lap stays one segment.
int FindAutoSegments(TrackMapState& m)
{
    const long n = m.MapPointCount;
    m.SegmentDrawPoint.clear();
    if (n < 1) return 0;
    // The lateral acceleration smoothed over 21 points round the lap.
    std::vector<double> smooth(static_cast<size_t>(n) + 1, 0.0);
    for (long k = 1; k <= n; ++k) {
        double sum = 0;
        for (long i = k - kSmoothHalf; i <= k + kSmoothHalf; ++i) {
            long w = i;
            // The lap is a ring, so point 0 is point n and point n + 1 is point 1.
            if (w < 1) w += n;
            else if (w > n) w -= n;
            sum += pointAt(m.FcLatG, w);
        }
        smooth[static_cast<size_t>(k)] = sum * kSmoothFactor;
    }
    std::vector<int> bounds;
    std::vector<double> lengths;
    // The two lists run in step: lengths[i] is the distance from the boundary before, or from the
    // start, to bounds[i].
    auto add = [&](long point) {
        const double before = bounds.empty() ? 0 : pointAt(m.MapDistance, bounds.back());
        bounds.push_back(static_cast<int>(point));
        lengths.push_back(pointAt(m.MapDistance, point) - before);
    };
    for (long k = 1; k <= n - 1; ++k) {
        const double a = smooth[static_cast<size_t>(k)], b = smooth[static_cast<size_t>(k + 1)];
        // The boundary is the first point on the new side: a change between points 40 and 41 gives
        // 41, and the next pair looked at is 42 and 43. The last pair always ends a segment.
        if ((a > 0 && b <= 0) || (a < 0 && b >= 0) || k == n - 1) {
            add(k + 1);
            ++k;   // the point after a boundary is passed over
        }
    }
    // Passing over a point can skip the last pair, so the end of the lap is added here if it is
    // not there yet.
    if (bounds.empty() || bounds.back() != n) add(n);

    const double threshold = kShortSegment * pointAt(m.MapDistance, n);
    // The search starts over after each merge, because a merged segment can still be too short.
    // Each turn removes one entry from both lists, so the loop ends.
    for (;;) {
        const auto shortOne = std::find_if(lengths.begin(), lengths.end(), [&](double l) { return l < threshold; });
        if (shortOne == lengths.end()) break;
        const size_t i = static_cast<size_t>(shortOne - lengths.begin());
        // A short segment takes in the one after it and loses the boundary between them: with a
        // limit of 250 feet, lengths of 100 and 600 become 700.
        if (i + 1 < lengths.size()) {
            lengths[i] += lengths[i + 1];
            lengths.erase(lengths.begin() + static_cast<long>(i) + 1);
        } else {
            lengths.erase(lengths.begin() + static_cast<long>(i));
        }
        bounds.erase(bounds.begin() + static_cast<long>(i));
    }
    m.SegmentDrawPoint = bounds;
    return static_cast<int>(bounds.size());
}

// Copies nine series into the gauge rows, finds their extremes over points 1 to count, and turns
// these into scales. A missing series or point counts as 0.
void FillGaugeChannels(TrackMapState& m, const std::vector<std::vector<double>>& series, int count, bool reverseChannel4)
{
    count = std::max(count, 0);
    for (auto& row : m.GaugeData) row.assign(static_cast<size_t>(count) + 2, 0.0);
    auto& mx = m.GaugeDataMax;
    auto& mn = m.GaugeDataMin;
    auto& sc = m.GaugeDataScale;
    mx.fill(0);
    mn.fill(0);
    sc.fill(0);
    for (size_t l = 0; l <= 8; ++l) {
        mx[l] = -kGaugeStart;
        mn[l] = kGaugeStart;
        for (int k = 1; k <= count; ++k) {
            const double v = l < series.size() && static_cast<size_t>(k) < series[l].size() ? series[l][static_cast<size_t>(k)] : 0;
            m.GaugeData[l][static_cast<size_t>(k)] = v;
            if (v > mx[l]) mx[l] = v;
            if (v < mn[l]) mn[l] = v;
        }
    }
    auto span = [&](size_t l) { return mx[l] - mn[l]; };
    // Half a turn over the whole range of values; a channel that never changes gets the scale of a
    // range of 6000.
    sc[0] = span(0) != 0 ? 3.14159 / span(0) : 0.0005235983333333333;
    mn[1] = 0;
    // The top is rounded up to a ten and always lies above the largest value: 63 gives 70, and 70
    // gives 80. It has to be set before the span is read on the next line.
    mx[1] = 10 * Int(1 + 0.1 * mx[1]);
    sc[1] = span(1);
    for (size_t l : {7, 8, 2, 3, 4, 5, 6}) sc[l] = span(l);
    if (span(4) != 0) {
        // An eighth of a turn over the range; the reversal only changes the sign.
        sc[4] = 0.7853975 / span(4);
        if (reverseChannel4) sc[4] = -sc[4];
    }
    double widest = -1000;
    for (size_t l : {2, 3, 5, 6}) widest = std::max(widest, span(l));
    // Replaces channel 2's own span, set above, with one scale taken from the widest of the four
    // channels.
    sc[2] = 4 * widest;
}

void ResampleMapArrays(TrackMapState& m, int mapPointStep)
{
    // Only arrays built at a finer step than the new one are thinned. Storing the new step at the
    // end makes a second call return here.
    if (m.FcPointStep <= 0 || m.FcPointStep >= mapPointStep) return;
    const double g = static_cast<double>(mapPointStep) / m.FcPointStep;
    const int n = m.MapPointCount;
    // Enough source points for n steps: 100 points at a ratio of 2 need 201.
    const long copyLength = CLng(n * g + 1);
    for (std::vector<double>* a : {&m.FcLatG, &m.FcLongG, &m.MapX, &m.MapY, &m.MapDistance}) {
        const std::vector<double> copy(a->begin(), a->begin() + std::min<long>(copyLength, static_cast<long>(a->size())));
        if (a->size() < static_cast<size_t>(n) + 1) a->resize(static_cast<size_t>(n) + 1, 0.0);
        double w = 1;
        for (int k = 1; k <= n; ++k) {
            (*a)[static_cast<size_t>(k)] = pointAt(copy, static_cast<long>(w));
            // With steps of 10 and 20 the ratio is 2, and points 1, 2, 3 take the old points 1, 3,
            // 5. Reading from the copy matters because the array is overwritten in the same pass.
            w = CLng(w + g);
        }
    }
    m.FcPointStep = mapPointStep;
}

void MakeMap(ProgramState& s, Dialogs& dialogs, int noDraw, int autoSegments, const std::function<void()>& draw,
             const std::vector<OutputSeries>& gaugeSeries)
{
    auto& m = s.map;
    const int mode = s.runs.MapMode;
    MapTrap trap(s, dialogs);
    // Mode 0 goes by MapBuilt and the higher modes by FcBuilt. Asking for automatic segments
    // always computes again.
    const bool cached = autoSegments != 1 && ((mode > 0 && s.test.FcBuilt > 0) || (mode == 0 && s.test.MapBuilt > 0));
    if (!cached) {
        const MapRequest request = MapRequestFor(s, mode);
        trap.run([&] { requestMapSeries(s, dialogs, mode == kMapGauges ? gaugeSeries : request.series); });
        // Read after the request, which sets the count; the series read back below are sized by
        // it.
        const int n = m.MapPointCount;
        auto series = [&](int k) { return MapSeriesPoints(s.results, k, n); };
        auto lateral = [&](size_t size) {
            // Without a lateral channel the values are zeros, which trace as a straight line.
            return request.lateral ? series(request.lateralSeries) : std::vector<double>(size, 0.0);
        };
        if (mode == kMapGauges) {
            trap.run([&] {
                std::vector<std::vector<double>> gauges;
                for (int l = 0; l <= 8; ++l) gauges.push_back(series(l));
                FillGaugeChannels(m, gauges, n, Trim(s.config.TrackMapOptions[3]) == "1");
            });
            // Comes after the request, so the step compared with is that of the new gauge data;
            // the map and friction circle arrays then match it point for point.
            trap.run([&] { ResampleMapArrays(m, s.output.MapPointStep); });
        } else if (mode == kMapTrack) {
            trap.run([&] {
                const std::vector<double> speed = series(request.speedSeries);
                const std::vector<double> distance = DistanceFromSpeed(speed, secondsPerPoint(s));
                // Distance in feet replaces the request's time as the X values.
                s.results.XData.assign(distance.begin(), distance.end());
                if (request.gps) PlaceTrackMap(m, series(request.xSeries), series(request.ySeries), distance);
                else TraceTrackMap(m, speed, lateral(speed.size()), distance);
            });
            if (autoSegments == 1) {
                trap.run([&] {
                    // Needs the distances just stored. The lateral values come from FcLatG, which
                    // the friction circle branch fills and this one does not.
                    s.runs.SegmentCount = FindAutoSegments(m);
                    s.runs.SegmentBounds.assign(static_cast<size_t>(n) + 2, 0.0);
                });
            }
            // Positions from GPS are left as recorded, and their extremes are already known.
            if (!request.gps) trap.run([&] { CloseTrackMap(m); });
        } else {
            trap.run([&] {
                const std::vector<double> speed = series(request.speedSeries);
                m.FcLatG = lateral(speed.size());
                if (request.gps) m.FcLatG = SignedLateralG(m.FcLatG, series(request.xSeries), series(request.ySeries));
                m.FcLatG.push_back(0);
                m.FcLongG = LongitudinalG(speed, secondsPerPoint(s));
                m.FcLongG.push_back(0);
                s.test.FcBuilt = 1;
                // Remembers the step these arrays were built at, so that the gauges can tell
                // whether they need thinning.
                m.FcPointStep = s.output.MapPointStep;
            });
        }
    }
    // Without drawing, a track map is not marked as built and the next call computes it again; the
    // friction circle was marked in its own step.
    if (noDraw == 0) {
        if (draw) trap.run(draw);
        if (mode == kMapTrack) s.test.MapBuilt = 1;
        else if (mode == kMapFrictionCircle) s.test.FcBuilt = 1;
    }
}

} // namespace zl
