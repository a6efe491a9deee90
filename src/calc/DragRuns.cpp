/*
 * Cuts a recording into drag runs: the search works on table rows, the results are marks in raw
 * samples. FindDragRuns first settles X, the largest believable RPM, because its RPM tests for the
 * finish are fractions of X. It then looks for launches, in mode 2 from the switch in the second
 * column and otherwise from the channel leaving zero, and follows the rows forward to the finish.
 * Both paths hand a launch row and a finish row to the `store` lambda, which adds the pre-roll and
 * the run-out.
 */
#include "calc/DragRuns.h"

#include <algorithm>
#include <cmath>

#include "core/Services.h"

namespace zl {

namespace {

constexpr int kGap = -99;

} // namespace

void DragLengthFactors(double feet, double& G, double& H)
{
    if (feet == 660) {
        G = 1.25;
        H = 1.56;
    } else if (feet == 1320 || feet == 0) {
        G = H = 1;
    } else {
        // G multiplies the speed in the launch offset of FindDragRuns, so 10 pushes the offset to
        // its lower limit: 20 s at 100 mph gives 0.5 x (28.4 / 1000 + 0.02) = 0.024, clamped to
        // 0.04 s.
        G = 10;
        H = 1;
    }
}

double DragMinRunSeconds(int pref29) { return pref29 == 0 ? 1.0 : 4.5 + pref29; }

bool DragChannelNoisy(double f, double g)
{
    // The larger g is, the smaller the f that suffices: g = 0.08 with f = 0.03 is not noisy, with
    // f = 0.05 it is.
    return (g > 0.15 && f > 0.01) || (g > 0.1 && f > 0.02) || (g > 0.05 && f > 0.04);
}

std::vector<DragRun> FindDragRuns(const DragSearch& in, Dialogs& dialogs)
{
    std::vector<DragRun> runs;
    if (!in.speed || !(in.period >= 1e-6 && in.period <= 1e6) || in.step < 1 || in.step > 1000000) return runs;
    const std::vector<int16_t>& x = *in.speed;
    const int64_t N = std::min<int64_t>(in.N, static_cast<int64_t>(x.size()) - 1);
    const bool haveSecond = in.second && !in.second->empty();
    // Rows outside the table read as a gap, so look-ahead such as v(b + A) needs no bounds check
    // and counts as a drop in RPM.
    auto v = [&](int64_t i) { return (i < 0 || i > N) ? kGap : static_cast<int>(x[static_cast<size_t>(i)]); };
    auto c2 = [&](int64_t i) {
        if (!haveSecond || i < 0 || i >= static_cast<int64_t>(in.second->size())) return 0;
        return static_cast<int>((*in.second)[static_cast<size_t>(i)]);
    };
    const double P = in.period;
    const int64_t S = in.step;
    // About 30 raw samples as rows, in multiples of 5: step 1 gives 30 rows, step 4 gives 7.5
    // rows, rounded to 10.
    const int64_t A = 5 * static_cast<int64_t>(std::floor(30.0 / static_cast<double>(S) / 5 + 0.5));
    auto secondAgrees = [&](int64_t i, double factor) {
        return 0.333 * (c2(i - 1) + c2(i) + c2(i + 1)) > factor * in.speedCheck * v(i);
    };

    // The largest believable RPM.
    double X = 0;
    // Starting at 65 keeps row i - 60 inside the data. A value that differs by more than 1999 from
    // the one 60 rows earlier is taken as a spike and cannot set X.
    for (int64_t i = 65; i <= N - 5; i += 5) {
        const int value = v(i);
        if (std::abs(value - v(i - 60)) > 1999) continue;
        if (in.mode == 1 && !secondAgrees(i, 0.6)) continue;
        X = std::max<double>(X, value);
    }
    if (X <= 0) {
        dialogs.message("RPM data = 0 for expected RPM channel and no Accelerometer channel/data available to be able "
                        "to determine Beginning and End of Drag Race Runs.");
        return runs;
    }

    auto store = [&](double launchRow, int64_t b) {
        DragRun run;
        double preroll = 2;
        // With P = 0.1 and step 10, launch row 50 gives sample 10 x (50 - 20) = 300. Launch row 5
        // gives -150, so the mark moves to 0 and the pre-roll shrinks to 2 - 1.5 = 0.5 s, which
        // keeps time 0 on the launch.
        int64_t first = static_cast<int64_t>(std::floor(0.5 + static_cast<double>(S) * (launchRow - 2 / P)));
        if (first < 0) {
            preroll = 2 + static_cast<double>(first) * P / static_cast<double>(S);
            first = 0;
        }
        // The end: up to half a second on from the lift; a gap ends it there.
        const int64_t limit = A + b + static_cast<int64_t>(std::floor(0.5 / P));
        int64_t row = std::max<int64_t>(0, std::min(A + b - 1, N - 1));
        while (v(row) != kGap && row <= N - 2 && row < limit) ++row;
        run.start = -preroll;
        run.first = first;
        run.last = row * S;
        run.end = static_cast<double>(run.last - run.first) * P / static_cast<double>(S);
        runs.push_back(run);
    };

    if (in.mode == 2) {
        // Trans-brake switch: the launch is the last row with the switch on.
        auto on = [&](int64_t i) { return c2(i) > 0; };
        for (int64_t L = 1; L <= N;) {
            if (!on(L) || (in.channel != 1 && v(L - 1) != 0)) {
                ++L;
                continue;
            }
            int64_t b = L + 1;
            for (; b <= N; ++b) {
                const double t = P * static_cast<double>(b - L);
                if (on(b)) {
                    if (t < in.minRunSeconds) {
                        // While the switch stays on, L moves along with b, so the run time counts
                        // from the release and not from the first press.
                        ++L;
                        continue;
                    }
                    break;
                }
                if (t < in.minRunSeconds) continue;
                if (in.channel == 1) {
                    const int64_t back = b - static_cast<int64_t>(std::floor(1 / P + 0.5));
                    if (v(b) < 0.5 * X && v(back) < 0.5 * X) break;
                } else if (v(b) > v(b + A) + 0.02 * X && v(b) > 0.7 * X) {
                    break;
                }
            }
            // A run that reaches the end of the data is stored as well.
            store(static_cast<double>(L), std::min(b, N));
            // The search resumes one row after the launch, not after the finish, so a later press
            // that ended this run can start the next one.
            L = L + 1;
        }
        return runs;
    }

    // Launch from standstill.
    for (int64_t L = 1; L <= N; ++L) {
        if (!(v(L) == 0 && v(L + 1) >= 1)) continue;
        // Three more zero rows are required, so that a single dropout to 0 while moving is not
        // taken for a standstill.
        if (L > 3 && (v(L - 1) != 0 || v(L - 2) != 0 || v(L - 3) != 0)) continue;
        for (int64_t b = L + 1; b <= N - A; b += 5) {
            const int value = v(b);
            // Back at 0 before a finish was found: this start is given up and the outer loop looks
            // for the next. A start whose finish is not found before the data ends is not stored
            // either, unlike in mode 2.
            if (value == 0) break;
            const double t = P * static_cast<double>(b - L);
            const bool secondOk =
                in.mode != 1 || 0.33 * (c2(b - 1) + c2(b) + c2(b + 1)) >= 0.6 * in.speedCheck * value;
            if (value > v(b + A) + 0.02 * X && value > 0.7 * X && secondOk && t >= in.minRunSeconds) {
                // How long after the first movement the launch lies.
                double u;
                const double mph = value * in.mphPerRpm * in.lengthFactorG;
                if (mph > 0) {
                    // For t = 12 s, mph = 110 and H = 1 this is 0.5 x (17.04 / 110 + 0.02) = 0.087
                    // s, inside the clamp.
                    u = 0.5 * (in.lengthFactorH * t * 1.42 / mph + 0.02);
                    u = std::clamp(u, 0.04, 0.4);
                } else {
                    u = kDefaultLaunchOffset;
                }
                u += 0.1 * static_cast<double>(S);
                const double launch = static_cast<double>(L) + std::floor(u / P + 0.5);
                store(launch, b);
                break;
            }
        }
    }
    return runs;
}

} // namespace zl
