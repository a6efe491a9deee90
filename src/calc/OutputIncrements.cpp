/*
 * Chooses an X-axis increment and rewrites the calculated series in place at that increment.
 * OutputIncrement supplies the step; ResampleSeries averages the points around each target on time
 * and RPM axes, interpolates at fixed speeds for a report against speed, and then shifts the later
 * series so that a row index means the same X as in series 0. TimeIncrementReport stands apart and
 * turns RPM samples into crossing times. Both work on Results, where PointsPerSeries holds last
 * indices per series but slot 10 leaves here as a row count, and where -99 marks a gap.
 */
#include "calc/OutputIncrements.h"

#include <algorithm>
#include <cmath>

#include "core/VbText.h"
#include "core/state/Results.h"

namespace zl {

namespace {

// Choice 2 breaks the row of hundreds: 0 gives 100, 1 gives 200, 2 gives 250 and 3 gives 400.
double summaryIncrement(int pref10) { return pref10 == 2 ? 250 : (pref10 + 1) * 100.0; }

} // namespace

double OutputIncrement(const IncrementInput& in)
{
    if (in.xType == 1) {
        if (in.outputKind == 1) return in.pref21 == 1 ? summaryIncrement(in.pref10) : 50;
        if (in.outputKind == -1) return summaryIncrement(in.pref10);
        if (in.pref21 == 1) return summaryIncrement(in.pref10);
    }
    return Val(in.reportSpecs[6]);
}

void TimeIncrementReport(Results& res, double increment, double start, double end, double corrFactor)
{
    auto& pps = res.PointsPerSeries;
    if (pps.size() < 11) pps.resize(11, 0);
    if (res.CalcSeries.size() < 4) res.CalcSeries.resize(4);
    const size_t size = res.CalcSeries[0].size();
    for (auto& row : res.CalcSeries)
        if (row.size() < size) row.resize(size, 0.0f);
    auto& s0 = res.CalcSeries[0];
    auto& s1 = res.CalcSeries[1];
    auto& s2 = res.CalcSeries[2];
    auto& s3 = res.CalcSeries[3];
    // The sample spacing has to be saved here, because the next statement puts the RPM increment
    // into the same slot.
    const double tp = res.SeriesXStep[0];
    res.SeriesXStep[0] = increment;
    res.SeriesXStart[0] = start;

    int count = 0;
    double target = start, elapsed = 0, t0 = 0;
    // With an increment of zero or less the target would stay below the same reading and fill the
    // table with rows, so the scan is skipped and the report has no rows.
    bool first = true, done = increment <= 0;
    const int last = std::min(pps[0], static_cast<int>(size) - 1);
    for (int k = 0; k <= last && !done; ++k) {
        elapsed += tp;
        const double r = s0[static_cast<size_t>(k)];
        // One sample can pass several targets: a rise from 3000 to 3250 with the target at 3100
        // and an increment of 100 yields rows for 3100 and 3200.
        while (r != -99.0f && r > target) {
            const double prev = k > 0 ? s0[static_cast<size_t>(k - 1)] : r;
            // f is the share of the sample step that follows the crossing: for 3000 to 3250 and
            // target 3100 it is 150 / 250 = 0.6. Without a usable previous reading the sample's
            // own time is taken.
            const double f = (prev != -99.0 && r != prev) ? (r - target) / (r - prev) : 0;
            if (first) {
                // The first crossing becomes time zero: with elapsed cleared and t0 equal to f *
                // tp, the formula below gives 0.
                elapsed = 0;
                t0 = f * tp;
                first = false;
            }
            if (count > 32759 || count >= static_cast<int>(size)) {
                done = true;
                break;
            }
            s1[static_cast<size_t>(count)] = static_cast<float>(t0 + elapsed - f * tp);
            ++count;
            target += increment;
            if (target > end) {
                done = true;
                break;
            }
        }
    }
    pps[10] = count;
    if (count > 0) {
        s0[0] = 0;
        s2[0] = 0;
        s3[0] = static_cast<float>(corrFactor * s1[0]);
    }
    for (int k = 1; k < count; ++k) {
        const size_t i = static_cast<size_t>(k);
        s0[i] = s1[i] - s1[i - 1];
        s3[i] = static_cast<float>(corrFactor * s1[i]);
        s2[i] = s3[i] - s3[i - 1];
    }
    for (int s = 0; s < 4; ++s) pps[static_cast<size_t>(s)] = count - 1;
    res.SeriesPerTest = 4;
    if (res.SeriesLabels.size() < 4) res.SeriesLabels.resize(4);
    res.SeriesLabels[0][0] = "Obs Time Dif";
    res.SeriesLabels[1][0] = "Obs Total Time";
    res.SeriesLabels[2][0] = "Corr Time Dif";
    res.SeriesLabels[3][0] = "Corr Total Time";
}

void ResampleSeries(Results& res, const IncrementInput& in, const std::vector<float>& xData)
{
    auto& pps = res.PointsPerSeries;
    if (pps.size() < 11) pps.resize(11, 0);
    const bool report = in.outputKind == 0;
    const bool rpmAxis = in.xType == 1;
    const bool speedAxis = in.xType == 2 && report;
    const double inc = OutputIncrement(in);
    const double sourceStep = res.SeriesXStep[0];
    // The step is a whole multiple of the source step, at least one: a source step of 50 and an
    // increment of 120 give Int(2.9) = 2, so 100.
    const double m = sourceStep > 0 ? std::max(Int(0.5 + inc / sourceStep), 1.0) : 1.0;
    const double outStep = sourceStep * m;
    res.SeriesXStep[0] = outStep;
    const double reportStart = Val(in.reportSpecs[4]);
    const double reportEnd = Val(in.reportSpecs[5]);
    const double reportInc = Val(in.reportSpecs[6]);
    const int n = std::min<int>(in.seriesCount, static_cast<int>(res.CalcSeries.size()));
    const int lastRpmPoint = pps[10];

    int outCount = 0;
    for (int s = 0; s < n; ++s) {
        auto& row = res.CalcSeries[static_cast<size_t>(s)];
        const std::vector<float> src = row;
        res.SeriesXStep[static_cast<size_t>(s)] = outStep;
        const double startBefore = res.SeriesXStart[static_cast<size_t>(s)];
        double half;
        if (rpmAxis) {
            if (report) {
                // A report starts at its own start RPM, on the grid of its own
                // increment or, following the main screen, of the summary's.
                double span = in.pref21 != 1 && reportInc > 0 ? reportInc : inc;
                if (!(span > 0)) span = 50;
                const double v = std::max(reportStart, startBefore);
                // Rounds to the nearest grid point, which can lie below the start asked for: 3020
                // with a span of 50 gives 50 x Int(60.9) = 3000.
                res.SeriesXStart[static_cast<size_t>(s)] = span * Int(0.5 + v / span);
                half = span / 2;
            } else {
                const double span = inc > 0 ? inc : 50;
                const double v = std::max(span, startBefore);
                res.SeriesXStart[static_cast<size_t>(s)] = span * Int(0.5 + v / span);
                half = span / 2;
            }
        } else {
            half = reportInc / 2;
            // Against speed every series is read at the report's speeds.
            if (speedAxis) res.SeriesXStart[static_cast<size_t>(s)] = reportStart;
        }
        const int lastSource = std::min(rpmAxis ? lastRpmPoint : pps[static_cast<size_t>(s)], static_cast<int>(src.size()) - 1);
        double target = res.SeriesXStart[static_cast<size_t>(s)];
        int index = 0;

        if (speedAxis) {
            res.SeriesXStart[0] = target;
            res.SeriesXStep[0] = reportInc;
            const int lastX = std::min(lastSource, static_cast<int>(xData.size()) - 1);
            double prevX = lastX >= 0 ? xData[0] : 0, prevV = lastX >= 0 ? src[0] : 0;
            for (int k = 0; k <= lastX && reportInc > 0; ++k) {
                const double xk = xData[static_cast<size_t>(k)], vk = src[static_cast<size_t>(k)];
                if (xk > target && index < static_cast<int>(row.size())) {
                    const double frac = xk != prevX ? (target - prevX) / (xk - prevX) : 0;
                    row[static_cast<size_t>(index)] = static_cast<float>(prevV + (vk - prevV) * frac);
                    ++index;
                    target += reportInc;
                    if (target > reportEnd) break;
                }
                prevX = xk;
                prevV = vk;
            }
        } else {
            double sum = 0;
            int count = 0, gaps = 0;
            bool finished = false;
            double lastX = 0;
            auto close = [&]() {
                // A window with gaps alone stores -99 and an empty one 0. The index moves on even
                // when the row is full, so the caller's target keeps advancing.
                if (index < static_cast<int>(row.size()))
                    row[static_cast<size_t>(index)] = count > 0 ? static_cast<float>(sum / count) : (gaps > 0 ? -99.0f : 0.0f);
                sum = 0;
                count = 0;
                gaps = 0;
                ++index;
            };
            auto add = [&](float v) {
                if (v == -99.0f) ++gaps;
                else {
                    sum += v;
                    ++count;
                }
            };
            for (int k = 0; k <= lastSource && !finished; ++k) {
                const double X = sourceStep * k + startBefore;
                lastX = X;
                const float v = src[static_cast<size_t>(k)];
                if (X < target - half) continue;
                // A point past the open increment closes it (and any empty
                // ones it jumps, which give 0).
                while (X >= target + half && outStep > 0) {
                    close();
                    // Computed from the index instead of added up, so rounding errors do not build
                    // up.
                    target = outStep * index + res.SeriesXStart[static_cast<size_t>(s)];
                    if (report && target > reportEnd) {
                        finished = true;
                        break;
                    }
                }
                if (finished) break;
                add(v);
            }
            // The last open window is kept when the readings went past its centre.
            if (!finished && count + gaps >= 1 && lastX > target) close();
        }
        std::fill(row.begin() + std::min<long>(index, static_cast<long>(row.size())), row.end(), 0.0f);
        pps[static_cast<size_t>(s)] = index - 1;
        outCount = index;
    }
    pps[10] = outCount;

    // Alignment on the start of series 0.
    bool anyNegative = false;
    int lastShift = 0;
    const double step0 = res.SeriesXStep[0];
    for (int s = 1; s < n; ++s) {
        // A start of 3200 against 3000 with a step of 100 gives 2: the row moves up two places and
        // its first two become 0.
        const int shift = step0 != 0 ? static_cast<int>(RoundHalfEven((res.SeriesXStart[static_cast<size_t>(s)] - res.SeriesXStart[0]) / step0)) : 0;
        lastShift = shift;
        auto& row = res.CalcSeries[static_cast<size_t>(s)];
        const int size = static_cast<int>(row.size());
        if (shift > 0) {
            // Moves from the end down, so that a value is read before its place is overwritten;
            // the negative shift runs upwards for the same reason.
            for (int k = std::min(pps[10], size - 1 - shift); k >= 0; --k) row[static_cast<size_t>(k + shift)] = row[static_cast<size_t>(k)];
            for (int k = 0; k < shift && k < size; ++k) row[static_cast<size_t>(k)] = 0;
        } else if (shift < 0) {
            anyNegative = true;
            for (int k = 0; k <= pps[10] + shift && k - shift < size; ++k) row[static_cast<size_t>(k)] = row[static_cast<size_t>(k - shift)];
        }
    }
    if (anyNegative) pps[10] += lastShift;
}

} // namespace zl
