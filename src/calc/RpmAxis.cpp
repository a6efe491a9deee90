/*
 * Rewrites the series rows so that index j stands for the start RPM plus j bin widths.
 * AlignOnRpmAxis works in an order that matters: torque and power rows, already binned, move onto
 * the start of the first of them; the other rows, still one value per sample, are then averaged
 * into bins from that same start; smoothing comes last because it needs neighbouring bins.
 * RisingRpmEnd limits which samples count, and -99 marks a gap. Slot 10 of PointsPerSeries carries
 * the last bin to the smoothing.
 */
#include "calc/RpmAxis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/VbText.h"
#include "core/state/Results.h"

namespace zl {

namespace {

constexpr int16_t kRpmGap = -99;

} // namespace

// With 400 points the count is 200 and the width 5 x Int(25.5) = 125 RPM; with 1000 points it is
// 500 and the width 50. A count below 1 becomes 1 before it is divided by.
RpmBins RpmBinsFor(int pointsOut)
{
    RpmBins b;
    b.count = std::min(static_cast<int>(RoundHalfEven(pointsOut * 0.5)), 1000);
    if (b.count < 1) b.count = 1;
    b.width = std::max(Int(25000.0 / b.count / 5 + 0.5) * 5, 50.0);
    b.inverse = 1 / b.width;
    return b;
}

bool IsTorqueCode(int code) { return code == 5 || code == 6 || code == 7 || code == 23; }

int RisingRpmEnd(std::span<const int16_t> rpm, int last)
{
    if (!(last - 5 > 4)) return last;
    double A = 0, B = 0, C = 0;
    for (int k = last - 5; k >= 5; k -= 5) {
        double sum = 0;
        bool gap = false;
        for (int j = k; j <= k + 2; ++j) {
            if (j >= static_cast<int>(rpm.size()) || rpm[static_cast<size_t>(j)] == kRpmGap) {
                gap = true;
                break;
            }
            sum += rpm[static_cast<size_t>(j)];
        }
        if (gap) continue;
        // A, B and C hold the three places looked at before, later in time, and start at 0, so
        // with positive RPM a match needs three real sums first. When k + 20 is last, A was the
        // first place tried and nothing after it is cut.
        if (sum < C && C < B && B < A) return k + 20 == last ? last : k + 15;
        A = B;
        B = C;
        C = sum;
    }
    return last;
}

void AlignOnRpmAxis(Results& res, const RpmAxisInput& in)
{
    auto& pps = res.PointsPerSeries;
    if (pps.size() < 11) pps.resize(11, 0);
    const int n = std::min<int>(in.seriesCount, static_cast<int>(res.CalcSeries.size()));
    const int fts = in.firstTorqueSeries;
    const double width = in.binWidth > 0 ? in.binWidth : 50;

    // Torque and power series start where the first of them starts.
    for (int s = 0; s < n && fts >= 0; ++s) {
        if (!IsTorqueCode(res.SeriesCodes[static_cast<size_t>(s)]) || s == fts) continue;
        const double diff = res.SeriesXStart[static_cast<size_t>(s)] - res.SeriesXStart[static_cast<size_t>(fts)];
        if (diff == 0) continue;
        const int shift = static_cast<int>(Int(0.5 + diff / width));
        auto& row = res.CalcSeries[static_cast<size_t>(s)];
        const int size = static_cast<int>(row.size());
        const int last = pps[static_cast<size_t>(s)];
        if (shift < 0) {
            // Copying upwards reads each value before it is overwritten; the positive shift below
            // goes downwards for the same reason.
            for (int k = -shift; k <= last && k < size; ++k) row[static_cast<size_t>(k + shift)] = row[static_cast<size_t>(k)];
            for (int k = std::max(last + shift + 1, 0); k <= last && k < size; ++k) row[static_cast<size_t>(k)] = 0;
        } else if (shift > 0) {
            for (int k = std::min(last, size - 1 - shift); k >= 0; --k) row[static_cast<size_t>(k + shift)] = row[static_cast<size_t>(k)];
            for (int k = 0; k < shift && k < size; ++k) row[static_cast<size_t>(k)] = 0;
        }
        pps[static_cast<size_t>(s)] = std::min(last + shift, size - 1);
        res.SeriesXStart[static_cast<size_t>(s)] = res.SeriesXStart[static_cast<size_t>(fts)];
    }

    pps[10] = pps[0];
    int rpmEnd = in.lastSample;
    if (!in.torqueArmUsed) rpmEnd = RisingRpmEnd(in.engineRpm, in.lastSample);
    rpmEnd = std::min(rpmEnd, static_cast<int>(in.engineRpm.size()) - 1);

    // Every other series averaged into RPM bins.
    for (int s = 0; s < n; ++s) {
        if (IsTorqueCode(res.SeriesCodes[static_cast<size_t>(s)])) continue;
        auto& row = res.CalcSeries[static_cast<size_t>(s)];
        if (row.size() < 1000) row.resize(1000, 0.0f);
        double start;
        if (fts < 0) {
            int lowest = 0;
            for (int k = 0; k <= rpmEnd; ++k) {
                const int r = in.engineRpm[static_cast<size_t>(k)];
                if (r == kRpmGap) continue;
                if ((lowest == 0 && r > 0) || r < lowest) lowest = r;
            }
            // The nearest hundred to the lowest reading: 2340 gives 100 x Int(23.9) = 2300.
            start = 100 * Int(0.5 + 0.01 * lowest);
        } else {
            start = res.SeriesXStart[static_cast<size_t>(fts)];
        }
        res.SeriesXStart[static_cast<size_t>(s)] = start;
        res.SeriesXStep[static_cast<size_t>(s)] = width;

        std::vector<double> sums(1000, 0.0);
        std::vector<int> counts(1000, 0);
        for (int k = 0; k <= rpmEnd && k < static_cast<int>(row.size()); ++k) {
            const int r = in.engineRpm[static_cast<size_t>(k)];
            const float value = row[static_cast<size_t>(k)];
            if (r == kRpmGap || value == -99.0f) continue;
            const double rpm = in.doubleRpm ? 2.0 * r : r;
            // Bins are centred on their RPM: with start 2300 and width 50, 2340 gives 0.8 and goes
            // to bin 1. Readings below bin 0 or past bin 998 are dropped.
            const double bin = RoundHalfEven((rpm - start) / width);
            if (bin < 0 || bin > 998) continue;
            sums[static_cast<size_t>(bin)] += value;
            counts[static_cast<size_t>(bin)] += 1;
            row[static_cast<size_t>(k)] = 0;
        }
        int lastBin = -1;
        for (int j = 0; j < 1000; ++j) {
            if (counts[static_cast<size_t>(j)] > 0) {
                row[static_cast<size_t>(j)] = static_cast<float>(sums[static_cast<size_t>(j)] / counts[static_cast<size_t>(j)]);
                lastBin = j;
            } else {
                row[static_cast<size_t>(j)] = 0;
            }
        }
        int firstBin = lastBin + 1;
        for (int j = 0; j <= lastBin; ++j) {
            if (row[static_cast<size_t>(j)] > 0) {
                firstBin = j;
                break;
            }
        }
        for (int m = firstBin + 1; m <= lastBin; ++m) {
            // A value of 0 means an empty bin. For 100, 0, 0, 130 the two empty ones become 110
            // and 120; empty bins with no positive value after them keep their 0.
            if (row[static_cast<size_t>(m)] != 0) continue;
            int j2 = -1;
            for (int j = m; j <= lastBin; ++j) {
                if (row[static_cast<size_t>(j)] > 0) {
                    j2 = j;
                    break;
                }
            }
            if (j2 < 0) break;
            const double a = row[static_cast<size_t>(m - 1)], b = row[static_cast<size_t>(j2)];
            const int len = j2 - m;
            for (int i = 1; i <= len; ++i) row[static_cast<size_t>(m + i - 1)] = static_cast<float>(a + (b - a) * i / (len + 1));
            m = j2;
        }
        pps[static_cast<size_t>(s)] = lastBin;
        pps[10] = lastBin;
    }

    // Smoothing along the RPM axis.
    if (in.filtering < 1) return;
    const int last = pps[10];
    for (int s = 0; s < n; ++s) {
        auto& row = res.CalcSeries[static_cast<size_t>(s)];
        if (row.size() < 2) continue;
        row[0] = row[1];
        const double step = res.SeriesXStep[static_cast<size_t>(s)];
        // Up to 200 RPM either side, at most 4 bins, times the filtering level: width 50 at level
        // 2 gives 4 x 2 = 8 bins.
        const int w = static_cast<int>(std::min(step > 0 ? Int(0.1 + 200 / step) : 0.0, 4.0)) * in.filtering;
        const int end = std::min(last, static_cast<int>(row.size()) - 1);
        const int nn = end - 1;
        for (int k = 1; k <= nn; ++k) {
            // The window shrinks near both ends so that it stays symmetric around k.
            int h = k < w ? k : (nn - k < w ? nn - k : w);
            h = std::min(h, end - k);
            double sum = 0;
            for (int j = k - h; j <= k + h; ++j) sum += row[static_cast<size_t>(j)];
            // Stored at once, so the windows that follow average over already smoothed values on
            // their left.
            row[static_cast<size_t>(k)] = static_cast<float>(sum / (2 * h + 1));
        }
    }
}

} // namespace zl
