/*
 * Finds pulls in one channel as spans of rows and fits a coastdown curve to a recording.
 * FindWotRuns reads a switch channel by its threshold. FindRpmPulls works from the shape of the
 * RPM trace: it takes the peak, steps to a trigger row, settles the top near it, measures the pull
 * from that top by kind, then skips past the high RPM before looking again. FitCoastdown starts at
 * a peak row passed in by the caller and narrows its range until the curve looks usual; the two
 * text functions put its figures into words.
 */
#include "calc/DynoPulls.h"

#include <algorithm>
#include <cmath>

#include "calc/CurveFit.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kPullGap = -99;

// Reads rows with a gap value for those outside the data, so the searches can look ahead and back
// freely. It holds a reference, so the vector must outlive it.
struct Trace {
    const std::vector<int16_t>& x;
    int64_t N;
    int operator()(int64_t i) const
    {
        return (i < 0 || i > N || i >= static_cast<int64_t>(x.size())) ? kPullGap : x[static_cast<size_t>(i)];
    }
};

} // namespace

int WotThreshold(bool datIsV2, int loggerFamily)
{
    if (!datIsV2) return 0;
    if (loggerFamily == 1) return 2000;
    if (loggerFamily == 3) return 500;
    return 0;
}

std::vector<RowSpan> FindWotRuns(const std::vector<int16_t>& x, int64_t N, double period, int threshold)
{
    std::vector<RowSpan> runs;
    N = std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1);
    // Values below a positive threshold count as 0, because a run can start only after a 0. With
    // threshold 2000 a resting level of 150 would otherwise block each start. With threshold 0 a
    // gap stays -99, so no run starts directly after it.
    auto level = [&](int v) { return threshold > 0 && v < threshold ? 0 : v; };
    int prev = 0;
    for (int64_t k = 1; k <= N - 2;) {
        const int v = x[static_cast<size_t>(k)];
        if (v > threshold && prev == 0) {
            int64_t m = k + 1;
            while (m <= N && !(x[static_cast<size_t>(m)] <= threshold && m * period > k * period + 1)) ++m;
            runs.push_back({k, m});
            // A run still open at the end has m = N + 1, so the loop must leave before x[m] is
            // read.
            if (m > N) break;
            prev = level(x[static_cast<size_t>(m)]);
            k = m + 1;
            continue;
        }
        prev = level(v);
        ++k;
    }
    return runs;
}

TracePeak FindTracePeak(const std::vector<int16_t>& x, int64_t N)
{
    TracePeak pk;
    N = std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1);
    for (int64_t k = 0; k <= N; k += 5) {
        const int v = x[static_cast<size_t>(k)];
        if (v <= pk.value) continue;
        // With a peak of 5000 so far, 5400 is passed over and 5600 replaces it. On a slowly
        // creeping top the row therefore stays at the early part, and the value can lie a little
        // under the true maximum.
        if (pk.value > 0 && std::fabs(static_cast<double>(v) / pk.value - 1) <= 0.1) continue;
        pk.value = v;
        pk.row = k;
    }
    return pk;
}

std::vector<RowSpan> FindRpmPulls(const std::vector<int16_t>& x, int64_t N, double P, const PullSearch& ps)
{
    std::vector<RowSpan> pulls;
    N = std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1);
    if (N < 1 || !(P >= 1e-6 && P <= 1e6)) return pulls;
    const Trace r{x, N};
    // One second as rows, in multiples of 5 to match the stride of the searches: P = 0.03 gives
    // 33.3 rows, rounded to 35. The minimum of 5 keeps the loops moving when a row lasts long.
    int64_t W = 5 * static_cast<int64_t>(std::floor(0.5 + (1.0 / P) / 5));
    if (W < 5) W = 5;
    const int K = std::clamp(ps.kind, 0, 3);
    const double Pk = FindTracePeak(x, N).value;
    const double D = K > 0 ? 0.05 : 0.02, F = K > 0 ? 0.9 : 0.7;
    const double Max = ps.maxRpm, Min = ps.minRpm;
    // The 1 only avoids a division by zero when the two limits are equal.
    const double span = Max - Min != 0 ? Max - Min : 1;
    auto seconds = [&](int64_t rows) { return static_cast<double>(rows) * P; };

    // The search window before a trigger row k.
    auto window = [&](int64_t k, int64_t lastEnd, int64_t& lo, int64_t& hi) {
        const int64_t lo0 = k - 4 * W;
        // The window runs from 4 s before k to 1 s after it, but stays a second clear of the
        // previous pull and of the start. What is cut off in front is added behind: W = 20, k = 50
        // and no pull yet give lo = 20 instead of -30, and hi = 50 + 20 + 50 = 120.
        lo = std::max({lo0, lastEnd + W, W});
        hi = std::min(N, k + W + (lo > lo0 ? lo - lo0 : 0));
    };
    auto highest = [&](int64_t lo, int64_t hi) {
        int64_t best = lo;
        for (int64_t m = lo; m <= hi; m += 5)
            if (r(m) > r(best)) best = m;
        return best;
    };

    int64_t lastEnd = 0;
    for (int64_t k = 0; k <= N - W;) {
        // A trigger is a fall of D x Pk within a second from above F x Pk, a value close to the
        // peak, or one above the RPM window. The last rows trigger regardless of RPM, so a pull
        // cut off by the end of the recording is still looked at.
        const bool trigger = ps.wholeRecording || k >= N - W - 5 || (K > 0 && r(k) > Max) ||
                             (r(k) > r(k + W) + D * Pk && r(k) > F * Pk) || r(k) > 0.98 * Pk;
        if (!trigger) {
            k += 5;
            continue;
        }

        int64_t top = k;
        if (!ps.wholeRecording) {
            int64_t lo, hi;
            window(k, lastEnd, lo, hi);
            if (lo <= hi) {
                if (K > 0) {
                    top = highest(lo, hi);
                    // k moves up to the top as well, since kind 3 starts its span at k and the
                    // skip at the end of the loop counts from it.
                    if (top > k) k = top;
                    if (r(top) > Max) {
                        // Above the window a falling pull starts where the RPM has come down to
                        // Max, while a rising pull ends where it first reached Max, so the first
                        // searches forward and the second back.
                        if (K == 1) {
                            for (int64_t m = k; m <= N - W - 5; m += 5)
                                if (r(m) <= Max) {
                                    top = m;
                                    break;
                                }
                        } else if (r(k) >= Max) {
                            int64_t m = k;
                            while (m - 5 >= lastEnd + W && r(m - 5) >= Max) m -= 5;
                            top = m;
                        }
                    }
                } else {
                    // Walks back over the plateau of rows within 1 % of the highest, then one step
                    // further if the window allows. With a highest of 6000, rows from 5940 up
                    // belong to the plateau, and the pull ends just before it.
                    const int64_t mx = highest(lo, hi);
                    int64_t m = mx;
                    while (m - 5 >= lo && r(m - 5) >= 0.99 * r(mx)) m -= 5;
                    top = m - 5 >= lo ? m - 5 : m;
                }
            }
        }

        int64_t first = -1, last = -1;
        bool endSearch = false;
        if (K == 3 || ps.wholeRecording) {
            int64_t m = k;
            while (m < N - W - 10 && r(m) != kPullGap) ++m;
            first = k;
            last = m;
        } else if (K == 1) {
            if (r(top) < 0.7 * Pk) {
                // A top under 70 % of the peak ends the whole search, not just this trigger.
                endSearch = true;
            } else {
                int64_t m = top;
                // Detects the RPM climbing again after the fall. State 1 needs a clear rise, state
                // 2 a further rise at least 2 s after the top, and a step without a rise goes back
                // to 0. With limits 1000 and 5000, a first rise at 3000 RPM must exceed 20 + 50 =
                // 70 RPM in 5 rows.
                int state = 0;
                for (;;) {
                    m += 5;
                    if (m >= N - W - 10 || r(m) == kPullGap || r(m) < Min) break;
                    const int d = r(m) - r(m - 5);
                    if (r(m) < r(top) - 1000 && d > 20) {
                        if (state == 0 && d > 20 + 100 * (r(m) - Min) / span) state = 1;
                        else if (state == 1 && seconds(m - top) >= 2) state = 2;
                    } else {
                        state = 0;
                    }
                    if (state == 2) break;
                }
                first = top;
                last = std::min(m, N);
            }
        } else if (K == 2) {
            if (r(top) < 0.7 * Pk) {
                endSearch = true;
            } else {
                int64_t m = top;
                int state = 0;
                for (;;) {
                    m -= 5;
                    if (m <= lastEnd || r(m) == kPullGap || r(m) < Min) break;
                    // Seen backwards, a higher value at m means the RPM was falling there, so the
                    // pull must have begun after it. The 70 % limit keeps small dips near the top
                    // from counting.
                    if (r(m) < 0.7 * r(top) && r(m) > r(m + 5) + 5) {
                        if (state == 0) state = 1;
                        else if (state == 1 && seconds(top - m) >= 2) state = 2;
                    } else {
                        state = 0;
                    }
                    if (state == 2) break;
                }
                first = std::max<int64_t>(m, 0);
                last = top;
            }
        } else {
            // Acceleration pull: back from one second before the top while
            // the one-second rise holds up.
            int64_t m = std::max(top - W, W);
            // R holds the steepest one-second rise met so far. Once it has grown past 25, the pull
            // starts where the rise drops below a fifth of it: after 800 RPM in a second, below
            // 160.
            double R = 25, rise = 0;
            bool reachedStart = false;
            for (;;) {
                if (r(m) == kPullGap || r(m - W) == kPullGap) break;
                rise = r(m) - r(m - W);
                if (rise > R) R = rise;
                if (R > 25 && rise < 0.2 * R) break;
                if (m - 5 < W) {
                    reachedStart = true;
                    break;
                }
                m -= 5;
            }
            first = m;
            // Still climbing at 75 % of the top when the data runs out means the recording began
            // during the pull, so it starts at the first rows, or just after the last gap among
            // them in version-1 files.
            if (reachedStart && rise > 0.3 * R && r(m) >= 0.75 * r(top)) {
                first = 1;
                if (ps.datIsV1)
                    for (int64_t g = W; g >= 0; --g)
                        if (r(g) == kPullGap) {
                            first = g + 5;
                            break;
                        }
            }
            last = top;
            if (seconds(last - first) < 1) first = -1;
        }
        if (endSearch) break;

        const bool tooShort = (K == 1 || K == 2) && first >= 0 && seconds(last - first) < 2;
        // The test against lastEnd keeps pulls in order and without overlap, also when the same
        // top is found again from a later trigger.
        if (first >= 0 && last > first && !tooShort && first >= lastEnd) {
            pulls.push_back({first, last});
            lastEnd = last;
        }

        // Past the pull: one-second steps while the RPM stays high.
        int64_t pos = K == 0 ? k : std::max(lastEnd, k);
        auto gapWithin = [&](int64_t at) {
            for (int64_t g = std::max<int64_t>(0, at - W); g <= at; ++g)
                if (r(g) == kPullGap) return true;
            return false;
        };
        while (pos + W <= N && r(pos) >= 0.6 * Pk && !gapWithin(pos)) pos += W;
        // At least one step forward, so the loop ends even when the skip above did not move.
        k = std::max(pos, k + 5);
    }
    return pulls;
}

CoastdownFit FitCoastdown(const std::vector<int16_t>& x, int64_t N, double P, const TracePeak& peak)
{
    CoastdownFit fit;
    N = std::min<int64_t>(N, static_cast<int64_t>(x.size()) - 1);
    const Trace r{x, N};
    const int64_t p = peak.row;
    fit.peakRpm = peak.value;
    // About 2 % of the rows after the peak, used both as the sampling step and as the amount
    // trimmed: 1000 rows give h = 20.
    int64_t h = static_cast<int64_t>(RoundHalfEven(static_cast<double>(N - p) * 0.0199));
    if (h < 1) h = 1;
    fit.lastRpm = r(N - h);
    // Each try drops another h rows at both ends, and the first usual one wins. With 1000 rows
    // after a peak at row 0, the first try covers rows 20 to 980 and the tenth 200 to 800.
    for (int n = 1; n <= 10; ++n) {
        std::vector<double> t, v;
        // A short recording can make the span negative, which would turn into a huge size in
        // reserve.
        if (const int64_t span = (N - n * h) - (p + n * h); span >= 0) {
            t.reserve(static_cast<size_t>(span / h + 1));
            v.reserve(static_cast<size_t>(span / h + 1));
        }
        for (int64_t row = p + n * h; row <= N - n * h; row += h) {
            if (r(row) == kPullGap) continue;
            t.push_back(static_cast<double>(row) * P);
            v.push_back(r(row));
        }
        bool unusual = t.size() < 3;
        if (!unusual) {
            const double a = (v.front() - v.back()) / (t.back() - t.front());
            const CurveFitResult lin = CurveFit(t, v, 1);
            const CurveFitResult quad = CurveFit(t, v, 0);
            // These zeros are ruled out first because the figures below divide by a, lin.B and
            // quad.C.
            unusual = a == 0 || !std::isfinite(a) || !lin.ok || lin.B == 0 || !quad.ok || quad.C == 0;
            if (!unusual) {
                fit.zeroSlope = t.back() + v.back() / a;
                fit.zeroLinear = -lin.A / lin.B;
                // This is the turning point of the quadratic, where its slope is zero, not a root
                // of it.
                fit.zeroQuadratic = -quad.B / (2 * quad.C);
                fit.stdError = quad.StdError;
                // A tenth of the time from the last reading to standstill at the mean slope: 1000
                // RPM falling 50 RPM/s takes 20 s, so the turning point may lie up to 2 s before
                // the other two estimates.
                const double margin = 0.1 * (v.back() / a);
                unusual = fit.stdError > 3 || fit.zeroQuadratic < fit.zeroLinear - margin ||
                          fit.zeroQuadratic < fit.zeroSlope - margin;
            }
        }
        if (!unusual) {
            const size_t mid = t.size() / 2;
            fit.usual = true;
            fit.rpm = {0, v.front(), v[mid], v.back()};
            // Times from the first reading: the loss fit takes the first time as 0.
            fit.time = {0, 0, t[mid] - t.front(), t.back() - t.front()};
            return fit;
        }
    }
    // After ten failed tries the figures are those of the last try that got as far as computing
    // them, and the readings stay 0.
    return fit;
}

std::string CoastdownUnusualText(const CoastdownFit& f)
{
    return "Coastdown data does not look as expected.\r\n"
           "You should start recording at a high dyno wheel RPM (" + Format(f.peakRpm, "####0") +
           " RPM in this case), after it has started to coast down.  You should then Stop recording after the RPM has "
           "fallen below half of the starting RPM (in this case " + Format(f.peakRpm / 2.0, "####0") + " RPM).\r\n\r\n"
           "  Std Error = " + Format(f.stdError, "##0.##") + "\r\n"
           "  Expected Zero RPM (2nd order curve) = " + Format(f.zeroQuadratic, "#####0") + "\r\n"
           "  Expected Zero RPM (first order curve) = " + Format(f.zeroLinear, "#####0") + "\r\n"
           "  Expected Zero RPM (simple slope) = " + Format(f.zeroSlope, "#####0") + "\r\n"
           "  Your last recorded RPM = " + Format(f.lastRpm, "#####0");
}

// Element 0 of `current` is not used: reading i has its RPM at 2i - 1 and its time at 2i.
std::string CoastdownQuestionText(const CoastdownFit& f, const std::array<std::string, 7>& current)
{
    auto right = [](std::string s, size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; };
    static constexpr const char* kOrdinal[4] = {"", "First ", "Second", "Third "};
    std::string text = "The results from your Coastdown Test are:\r\n\r\n";
    for (int i = 1; i <= 3; ++i)
        text += std::string("  ") + kOrdinal[i] + " RPM" + right(Format(f.rpm[i], "#####0"), 7) + " at " +
                right(Format(f.time[i], "#####.00"), 7) + " sec" + "    (currently " + current[2 * i - 1] + " at " +
                current[2 * i] + " sec)\r\n";
    return text + "\r\nDo you want to use these new results for your Coastdown data?";
}

} // namespace zl
