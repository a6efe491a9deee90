/*
 * Divides a recorded test into laps, using either crossing times (timer values or a column of
 * beacon marks) or the RPM trace alone. For the trace, FindLapPeaks lists the RPM peaks with a
 * running RPM sum that stands for distance travelled. CircleTrackLaps and RoadCourseLaps work out
 * from those peaks how much of that sum makes a lap and where the first one starts. Both then hand
 * over to CutBySum, which goes through the rows and cuts the laps. The functions share no state,
 * so the peaks must come from the same trace and row limit as the later call.
 */
#include "calc/Laps.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kLapGap = -99;
constexpr size_t kMaxPeaks = 100;

// A view of the samples that may be read at any row: outside 0 to N, or past the end of the
// vector, it gives a gap. The peak and valley searches rely on this when they look a window's
// width to either side. It holds a reference, so the vector must outlive it.
struct LapTrace {
    const std::vector<int16_t>& x;
    int64_t N;
    int operator()(int64_t i) const
    {
        return (i < 0 || i > N || i >= static_cast<int64_t>(x.size())) ? kLapGap : x[static_cast<size_t>(i)];
    }
    // The value as a contribution to a distance sum: gaps add nothing.
    double distance(int64_t i) const { return std::max((*this)(i), 0); }
};

// Cuts laps from `boundary` forward: a lap ends each time the whole part of
// the running RPM sum / Z passes the next threshold (first `threshold`,
// then `threshold` + `stride`, ...).
std::vector<LapSpan> CutBySum(const LapTrace& r, int64_t boundary, double Z, int threshold, int stride, double P,
                              int64_t S)
{
    std::vector<LapSpan> laps;
    // A lap size of zero or less would make the division below meaningless, so it gives no laps.
    if (Z <= 0) return laps;
    double sum = 0;
    for (int64_t row = boundary; row <= r.N; ++row) {
        sum += r.distance(row);
        // The sum is never reset at a cut; the threshold rises instead, so the overshoot of one
        // lap does not add to the next. With Z = 10000, threshold 1 and stride 2, laps end where
        // the sum reaches 20000, 40000 and so on.
        if (std::floor(sum / Z) > threshold) {
            LapSpan lap;
            lap.start = 0;
            lap.end = static_cast<double>(row - boundary) * P;
            lap.first = boundary * S;
            lap.last = row * S;
            laps.push_back(lap);
            // The row that ends a lap also starts the next. Whatever follows the last cut is an
            // unfinished lap and is not returned.
            boundary = row;
            threshold += stride;
        }
    }
    return laps;
}

} // namespace

// Gives the first channel set up as a lap timer, or -1 when there is none or the data file is not
// version 2. Channels 30 and 31 are tried first and must hold at least one timer point; an empty
// one brings a message and the search goes on.
int ChooseLapTimerChannel(const ProgramState& s, Dialogs& dialogs)
{
    if (s.dat.DatIsV2 != 1) return -1;
    const auto& ch = s.channels;
    auto wanted = [&](int c) { return ch.ChannelInUse[c] == 1 && Val(Left(ch.ChannelType[c], 2)) == 2; };
    for (int c = 30; c <= 31; ++c) {
        if (!wanted(c)) continue;
        if (s.dat.DatHeader2.Timer.Pts[c - 29] >= 1) return c;
        dialogs.message("You've asked for a Lap Timer to be used on Timer Channel " + std::to_string(c - 29) +
                        ", but no laps have been recorded on that channel (number of timer data points is less than 1).");
    }
    // These channels are taken on their setup alone; whether they hold any marks is not checked
    // here.
    for (int c = 26; c <= 29; ++c)
        if (wanted(c)) return c;
    return -1;
}

// Each pair of neighbouring passes makes one lap, so fewer than two passes give none. Passes at 2,
// 14.5 and 27 s with a rate of 100 give two laps of 12.5 s, samples 200 to 1450 and 1450 to 2700.
std::vector<LapSpan> LapsFromTimerValues(const std::vector<float>& values, int count, double rate)
{
    std::vector<LapSpan> laps;
    // The passes (a damaged value is passed over), from index 1.
    std::vector<double> T{0};
    T.reserve(static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(values.size()))) + 1);
    for (int i = 1; i <= count && i < static_cast<int>(values.size()); ++i)
        if (std::isfinite(values[static_cast<size_t>(i)])) T.push_back(values[static_cast<size_t>(i)]);
    // From here on the count is that of the usable passes. Where a damaged one was dropped, the
    // laps on either side of it become one long lap.
    count = static_cast<int>(T.size()) - 1;
    if (count > 1) laps.reserve(static_cast<size_t>(count - 1));
    int64_t previousLast = 0;
    for (int i = 1; i <= count - 1; ++i) {
        LapSpan lap;
        lap.start = 0;
        lap.end = T[i + 1] - T[i];
        // The first sample is kept at 1 or more because a mark of 0 in the lap file means not
        // marked.
        lap.first = i == 1 ? std::max<int64_t>(1, CLng(T[1] * rate)) : previousLast;
        lap.last = CLng(T[i + 1] * rate);
        previousLast = lap.last;
        laps.push_back(lap);
    }
    return laps;
}

// A mark's size is the time after its row in units of 1/10000 s, and its sign tells two kinds of
// mark apart. The first pass picks the sign, the second builds laps from marks of that sign only.
std::vector<LapSpan> LapsFromBeaconColumn(const std::vector<int16_t>& marks, int64_t N, double P, int64_t S)
{
    std::vector<LapSpan> laps;
    N = std::min<int64_t>(N, static_cast<int64_t>(marks.size()) - 1);
    auto timeOf = [&](int64_t row, int v) { return static_cast<double>(row) * P + std::abs(v) / 10000.0; };

    // Which sign the beacon's marks carry: the sign of most marks that come
    // more than 3 s after the one before.
    int counted = 0, positive = 0;
    bool havePrevious = false;
    double previous = 0;
    for (int64_t row = 0; row <= N; ++row) {
        const int v = marks[static_cast<size_t>(row)];
        if (v == kLapGap) {
            havePrevious = false;
            continue;
        }
        if (v == 0) continue;
        const double t = timeOf(row, v);
        if (!havePrevious) {
            havePrevious = true;
            previous = t;
            continue;
        }
        if (t - previous > 3) {
            ++counted;
            if (v > 0) ++positive;
            previous = t;
        }
    }
    // A tie, or no counted mark at all, gives the negative sign.
    const int sign = positive * 2 > counted ? 1 : -1;

    havePrevious = false;
    int64_t p = 0;
    int vp = 0;
    for (int64_t row = 0; row <= N; ++row) {
        const int v = marks[static_cast<size_t>(row)];
        // A gap forgets the previous mark, so no lap is ever measured across missing data.
        if (v == kLapGap) {
            havePrevious = false;
            continue;
        }
        if (v == 0 || (v > 0 ? 1 : -1) != sign) continue;
        if (!havePrevious) {
            havePrevious = true;
            p = row;
            vp = v;
            continue;
        }
        // Marks within 3 s of the lap's start are ignored and do not move it, so of several close
        // together the first counts.
        if (timeOf(row, v) - timeOf(p, vp) > 3) {
            LapSpan lap;
            lap.start = 0;
            // With P = 0.05, a mark of 200 at row 100 and one of 50 at row 400 give 15 + 0.005 -
            // 0.02 = 14.985 s.
            lap.end = static_cast<double>(row - p) * P + std::abs(v) / 10000.0 - std::abs(vp) / 10000.0;
            lap.first = p * S;
            lap.last = row * S;
            laps.push_back(lap);
            p = row;
            vp = v;
        }
    }
    return laps;
}

// About 45 / step rows, rounded to a multiple of 5 so that the window ends fall on the five-row
// grid of FindLapPeaks. Step 1 gives 45, step 2 gives 25; from step 19 on it gives 0, which
// FindLapPeaks raises to 5.
int64_t LapPeakHalfWidth(int64_t step)
{
    if (step < 1) step = 1;
    return 5 * static_cast<int64_t>(std::floor(45.0 / static_cast<double>(step) / 5 + 0.5));
}

std::vector<LapPeak> FindLapPeaks(const std::vector<int16_t>& x, int64_t N, int64_t W)
{
    std::vector<LapPeak> peaks;
    N = std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1);
    if (W < 5) W = 5;
    const LapTrace r{x, N};
    // The running sum over the rows W, W + 5, ... up to (and with) row `a`.
    double sum = 0;
    auto addRange = [&](int64_t from, int64_t to, double sign) {
        for (int64_t m = std::max(from, W); m <= to; m += 5) sum += sign * r.distance(m);
    };
    for (int64_t a = W; a <= N - W && peaks.size() < kMaxPeaks;) {
        sum += r.distance(a);
        // A candidate must be higher than the rows W before and after it, and no grid row up to 2
        // W ahead may be higher.
        bool candidate = r(a) > r(a - W) && r(a) > r(a + W);
        for (int64_t m = a + 5; candidate && m <= std::min(a + 2 * W, N - W); m += 5)
            if (r(m) > r(a)) candidate = false;
        if (!candidate) {
            a += 5;
            continue;
        }
        // The candidate may sit on the rising or falling side, so the highest grid row within W of
        // it is taken. The sum then has to be moved to that row, back or forward.
        int64_t d = a;
        for (int64_t m = a - W; m <= a + W; m += 5)
            if (r(m) > r(d)) d = m;
        // The sum at the peak itself.
        if (d < a) addRange(d + 5, a, -1);
        if (d > a) addRange(a + 5, d, +1);
        peaks.push_back({r(d), d, sum});
        // The search goes on beyond the peak's surroundings, and the skipped rows are added here
        // because the loop adds only the row it stands on. With W = 45 and a peak at row 500, rows
        // 505 to 590 are added and the search resumes at 595.
        const int64_t resume = d + 2 * W + 5;
        addRange(d + 5, std::min(d + 2 * W, N - W), +1);
        a = resume;
    }
    return peaks;
}

// Takes a lap as two peak spacings. It finds the usual spacing D, then the longest run of peaks
// that keep to it, and returns no laps when the peaks are too few or too uneven.
std::vector<LapSpan> CircleTrackLaps(const std::vector<int16_t>& x, int64_t N, double P, int64_t S,
                                     const std::vector<LapPeak>& pk)
{
    const LapTrace r{x, std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1)};
    const int n = static_cast<int>(pk.size()) - 1;   // peaks 0 .. n
    if (n < 4) return {};
    // Distance around each peak: half the distance from the peak before to the one after.
    std::vector<double> d(static_cast<size_t>(n + 1), 0);
    for (int i = 1; i <= n - 1; ++i) d[i] = (pk[i + 1].sum - pk[i - 1].sum) / 2;

    const int c = std::min(n - 3, 18);
    // Sorted from largest to smallest without repeats, so similar spacings stand side by side.
    // Fewer than four different values leave v[3] at 0 and end the search.
    std::vector<double> sorted(d.begin() + 1, d.begin() + n);
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<double> v(static_cast<size_t>(std::max(c + 1, 4)), 0);
    for (size_t i = 0; i < v.size() && i < sorted.size() && static_cast<int>(i) <= c; ++i) v[i] = sorted[i];
    if (v[0] < 10 || v[3] == 0) return {};

    double D = 0, e = 0.1;
    // With few spacings, D is the largest of the first three that v[3] comes within 10 % of, else
    // v[3] itself. For 1000, 620, 610, 600 that is 620, as 600 / 1000 is too far off.
    if (c < 6) {
        D = v[3];
        for (int i = 0; i < 3; ++i)
            if (v[i] > 0 && v[3] / v[i] > 0.9) {
                D = v[i];
                break;
            }
    } else {
        // With more spacings, D is the middle of the first stretch of 2 h + 1 sorted values whose
        // ends agree within e. The tolerance grows from 1 % to 15 %, so the tightest group wins,
        // and e then sets the width of the band below.
        const int h = c >= 16 ? 4 : c >= 11 ? 3 : c >= 8 ? 2 : 1;
        bool found = false;
        for (int step = 1; step <= 15 && !found; ++step) {
            e = step / 100.0;
            for (int j = h; j <= c - h; ++j)
                if (v[j - h] != 0 && std::fabs(v[j + h] / v[j - h] - 1) < e) {
                    D = v[j];
                    found = true;
                    break;
                }
        }
        if (!found) return {};
    }

    int maxRpm = 0;
    for (const LapPeak& p : pk) maxRpm = std::max(maxRpm, p.rpm);
    int high = 0;
    for (const LapPeak& p : pk)
        if (p.rpm > 0.7 * maxRpm) ++high;
    double L = 1 - 3 * e;
    const double upper = D * (1 + 1.5 * e);
    double lower = 0;
    auto matches = [&](int i) { return lower < d[i] && d[i] <= upper && pk[i].rpm > 0.7 * maxRpm; };
    // Only the lower limit gives way, by 5 % a round, until enough of the high peaks match. With D
    // = 600 and e = 0.02 the band starts at about 581 to 618. It may not fall below 0.6 D.
    for (;;) {
        lower = L * upper;
        int count = 0;
        for (int i = 1; i <= n - 1; ++i)
            if (matches(i)) ++count;
        if (count < 3) return {};
        if (count > 0.9 * L * high) break;
        if (lower < 0.6 * D) return {};
        L *= 0.95;
    }

    // The longest run of consecutive matching peaks.
    int s = 0, k = 0;
    for (int i = 1; i <= n - 1;) {
        if (!matches(i)) {
            ++i;
            continue;
        }
        int j = i;
        while (j <= n - 1 && matches(j)) ++j;
        if (j - i > k) {
            s = i;
            k = j - i;
        }
        i = j;
    }
    if (k < 2) return {};
    // The peak sums hold only every fifth row while CutBySum adds every row, hence the factor 5. A
    // run too short to be typical of the recording is not averaged; D is used instead.
    const double Z = k > 0.6 * high ? (pk[s + k].sum - pk[s].sum) / k * 5 : 5 * D;

    // Where the laps start: the mean distance from a peak to the valley after it.
    double offsets = 0;
    // The k - 1 valleys inside the run are averaged, which is why a run of at least 2 is needed
    // above. Gaps are left out, since -99 would pass for the lowest value.
    for (int i = s; i <= s + k - 2; ++i) {
        int64_t low = pk[i].row;
        for (int64_t row = pk[i].row; row <= pk[i + 1].row; ++row)
            if (r(row) != kLapGap && r(row) < r(low)) low = row;
        offsets += static_cast<double>(low - pk[i].row);
    }
    int64_t boundary = pk[s].row + static_cast<int64_t>(RoundHalfEven(offsets / (k - 1)));

    // Back towards the start of the recording: a whole lap (two peak
    // spacings), then a peak spacing at a time, so the first lap starts
    // within one spacing of the start.
    double sum = 0;
    int moves = 0;
    for (int64_t row = boundary - 1; row >= 1; --row) {
        sum += r.distance(row);
        if (std::floor(sum / Z) > moves + 1) {
            boundary = row;
            ++moves;
        }
    }
    // Z is one peak spacing here, so the thresholds 1, 3, 5 end a lap at every second spacing.
    return CutBySum(r, boundary, Z, 1, 2, P, S);
}

// Finds one lap that best fits the typical time in seconds, then follows laps of about the same
// distance both ways from it. A typical time of 0, as from a cancelled AskTypicalLapTime, gives no
// laps.
std::vector<LapSpan> RoadCourseLaps(const std::vector<int16_t>& x, int64_t N, double P, int64_t S, int64_t W,
                                    const std::vector<LapPeak>& all, double typical)
{
    const LapTrace r{x, std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1)};
    if (all.empty() || typical <= 0) return {};
    // The peaks high enough to be the fast points of the course.
    double threshold = 0;
    for (const LapPeak& p : all) threshold = std::max<double>(threshold, p.rpm);
    std::vector<LapPeak> pk;
    // The bar starts at the highest peak, which nothing exceeds, and drops 5 % a round until at
    // least four peaks pass.
    for (;;) {
        pk.clear();
        for (const LapPeak& p : all)
            if (p.rpm > threshold) pk.push_back(p);
        if (pk.size() >= 4) break;
        threshold *= 0.95;
        if (threshold < 10) return {};
    }
    const int m = static_cast<int>(pk.size()) - 1;

    // How many peak intervals make one lap, and the peak that ends it.
    int bestJ = 0, q = 0;
    double bestErr = 0;
    // The smallest number of intervals that comes within 10 % of the typical time is taken, else
    // the closest of up to four. With peaks 45 s apart and a typical time of 90 s, one interval is
    // 45 s off and two fit.
    for (int j = 1; j <= 4 && j <= m; ++j) {
        double err = -1;
        int at = 0;
        for (int i = j; i <= m; ++i) {
            const double e = std::fabs(typical - static_cast<double>(pk[i].row - pk[i - j].row) * P);
            if (err < 0 || e < err) {
                err = e;
                at = i;
            }
        }
        if (bestJ == 0 || err < bestErr) {
            bestJ = j;
            bestErr = err;
            q = at;
        }
        if (err <= 0.1 * typical) break;
    }
    if (bestJ == 0) return {};
    const int j = bestJ;
    const double G = pk[q].sum - pk[q - j].sum;
    if (G <= 0) return {};

    // The valley before the lap's end peak.
    int64_t offset = 0;
    {
        // Searches back from the end peak for a row lower than those 2 W to either side. If none
        // is found the offset stays 0 and laps are cut at the peaks.
        const int64_t from = std::min(pk[q].row, N - W);
        const int64_t down = std::max(W, q >= 1 ? pk[q - 1].row : W);
        for (int64_t row = from; row >= down; row -= 5)
            if (r(row) < r(row - 2 * W) && r(row) < r(row + 2 * W) && r(row) != kLapGap) {
                offset = pk[q].row - row;
                break;
            }
    }

    std::vector<bool> marked(static_cast<size_t>(m + 1), false);
    for (int i = q - j + 1; i <= q - 1; ++i) marked[i] = true;
    // Marks as lap ends the peaks whose distance from the last lap end lies between lo and hi
    // times G. Once no peak falls in that band, later ones are further off still, so the chain
    // stops there. Only a call with `mark` set changes `marked`.
    auto walk = [&](double lo, double hi, bool mark) {
        std::vector<bool> boundary(static_cast<size_t>(m + 1), false);
        boundary[q - j] = boundary[q] = true;
        int last = q;
        for (int i = q + 1; i <= m; ++i) {
            const double d = pk[i].sum - pk[last].sum;
            if (d >= lo * G && d <= hi * G) {
                boundary[i] = true;
                last = i;
            }
        }
        last = q - j;
        for (int i = q - j - 1; i >= 0; --i) {
            const double d = pk[last].sum - pk[i].sum;
            if (d >= lo * G && d <= hi * G) {
                boundary[i] = true;
                last = i;
            }
        }
        int count = 0;
        for (int i = 0; i <= m; ++i) {
            if (boundary[i]) ++count;
            else if (mark) marked[i] = true;
        }
        return count;
    };
    const int narrow = walk(0.925, 1.075, false);
    const int wide = walk(0.85, 1.15, false);
    // The narrow band is preferred unless it loses too many lap ends: 6 against 10 is below 70 %,
    // so the wide one is used.
    if (narrow < 0.7 * wide) walk(0.85, 1.15, true);
    else walk(0.925, 1.075, true);

    std::vector<LapPeak> kept;
    for (int i = 0; i <= m; ++i)
        if (!marked[i]) kept.push_back(pk[i]);
    if (kept.size() < 2) return {};
    // The mean distance of the kept laps, times 5 for the rows the peak sums skip.
    const double Z = (kept.back().sum - kept.front().sum) / static_cast<double>(kept.size() - 1) * 5;
    int64_t boundary = kept[0].row - offset;
    // If the valley before the first kept peak would lie ahead of the recording, the laps start
    // one peak later.
    if (boundary < 0) boundary = kept[1].row - offset;
    if (boundary < 0) boundary = 0;
    return CutBySum(r, boundary, Z, 0, 1, P, S);
}

// Asks until the answer is from 10 to 500 seconds; a cancelled input gives 0, which RoadCourseLaps
// takes as no laps.
double AskTypicalLapTime(Dialogs& dialogs)
{
    for (;;) {
        const std::optional<std::string> answer =
            dialogs.input("Enter the typical lap time for this data set.\r\n\r\nEnter a time between 10 and 500 seconds.",
                          "adlsfj", " ");
        if (!answer) return 0;
        const double t = Val(*answer);
        if (t >= 10 && t <= 500) return t;
        dialogs.message("Enter a typical lap time in seconds between 10 and 500 seconds.");
    }
}

} // namespace zl
