#include "calc/GearSlip.h"

#include <algorithm>
#include <cmath>

#include "calc/SeriesExtras.h"
#include "core/DatHeader.h"
#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kSteady = 0.05;     // relative change still taken as the same ratio
constexpr double kThird = 0.333;     // the weight of each ratio in the three-point average

int16_t at(std::span<const int16_t> c, int k)
{
    return k >= 0 && k < static_cast<int>(c.size()) ? c[static_cast<size_t>(k)] : kDatMissing;
}

} // namespace

void GearAndSlipRow(std::span<const int16_t> engine, std::span<const int16_t> wheel, int last, const GearSlipInput& in,
                    std::vector<float>& row)
{
    last = std::min(last, static_cast<int>(row.size()) - 1);
    if (last < 0) return;
    const double base = in.dynoRatio != 0 ? 1 / in.dynoRatio : 0;
    const double tc = in.converterFlag ? in.converter : 1;
    double expected = tc * base;   // E: the ratio the gear search measures against
    double current = base;         // P: the ratio of the gear in use
    // The look-ahead step: the points in 0.2 seconds.
    const int n = in.xStep > 0 ? static_cast<int>(std::clamp(Int(0.5 + 0.2 / in.xStep), 1.0, 1e6)) : 1;

    // The ratio of point k; false where the wheel stands or either channel has a gap.
    auto ratio = [&](int k, double& q) {
        const int16_t w = at(wheel, k), e = at(engine, k);
        if (w == 0 || w == kDatMissing || e == kDatMissing) return false;
        q = static_cast<double>(e) / w * (in.doubleRatio ? 2 : 1);
        return true;
    };

    double q0 = 0;
    if (!ratio(0, q0)) q0 = 0;
    double previous1 = q0, previous2 = q0;
    int gear = 1;
    double slip = 0;

    for (int k = 0; k <= last; ++k) {
        float& point = row[static_cast<size_t>(k)];
        const int16_t w = at(wheel, k);
        if (w == kDatMissing || at(engine, k) == kDatMissing) {
            point = -99.0f;
            continue;
        }
        if (w == 0) {
            point = 0;
            continue;
        }
        double q = 0;
        ratio(k, q);
        const double A = kThird * (q + previous1 + previous2);
        previous2 = previous1;
        previous1 = q;

        // A ratio away from the expected one: look ahead for a steady ratio.
        if (in.code != 8 && A != 0 && std::abs(expected / A - 1) > kSteady) {
            for (int o = k; o <= last - 2 * n; o += n) {
                double r1 = 0, r2 = 0, r3 = 0;
                if (!ratio(o, r1) || !ratio(o + n, r2) || !ratio(o + 2 * n, r3) || r2 == 0) continue;
                r1 = std::max(r1, 0.05);
                if (!(std::abs(r2 / r1 - 1) < kSteady && std::abs(r3 / r1 - 1) < kSteady && std::abs(r3 / r2 - 1) < kSteady))
                    continue;
                const double a = kThird * (r1 + r2 + r3);
                if (std::abs(expected / a - 1) > kSteady) {
                    expected = a;
                    // The closest gear: every gear has the base ratio, so the
                    // first of equals, gear 1, is taken.
                    gear = 1;
                    current = in.converterFlag ? base * tc : base;
                }
                break;
            }
        }

        double value = 0;
        switch (in.code) {
        case 8:
            value = std::clamp(A, 0.0, 40.0);
            break;
        case 10:
            if (current != 0) slip = std::clamp(100 * (A / current - 1), -50.0, 100.0);
            value = slip;
            break;
        case 14:
            value = gear;
            break;
        default:
            break;
        }
        point = static_cast<float>(in.scale * value);
    }
}

void CalcGearAndSlip(ProgramState& s, Dialogs&, const GearSlipRequest& request)
{
    auto& res = s.results;
    const int series = request.series;
    if (series < 0 || series >= static_cast<int>(res.CalcSeries.size()) || series >= static_cast<int>(res.PointsPerSeries.size()))
        return;
    const auto& raw = s.calc.RawData;
    const int w = request.secondWheelChannel;
    auto column = [&](int c) -> std::span<const int16_t> {
        if (c < 1 || c >= raw.cols()) return {};
        return raw.columns[static_cast<size_t>(c)];
    };
    const auto& specs = s.specs.SpecStrings;
    GearSlipInput in;
    in.code = request.code;
    in.dynoRatio = request.dynoRatio;
    in.scale = request.scale;
    in.xStep = static_cast<size_t>(series) < res.SeriesXStep.size() ? res.SeriesXStep[static_cast<size_t>(series)] : 0;
    if (Val(specs[s.layout.slot(4, 4)]) == 4) {
        in.converterFlag = true;
        in.converter = Val(specs[s.layout.slot(4, 18)]);
        if (!(in.converter > 0)) in.converter = 1;
    }
    in.doubleRatio = s.prefs.Pref[kPrefRpmTo60000] == 1 && Val(specs[s.layout.slot(1, 7)]) == 1;
    const std::span<const int16_t> wheel = column(w);
    std::vector<float>& row = res.CalcSeries[static_cast<size_t>(series)];
    if (wheel.empty()) {
        // No wheel channel to divide by: the series has no values.
        const int last = std::min(res.PointsPerSeries[static_cast<size_t>(series)], static_cast<int>(row.size()) - 1);
        std::fill(row.begin(), row.begin() + std::max(last + 1, 0), -99.0f);
        return;
    }
    GearAndSlipRow(column(1), wheel, res.PointsPerSeries[static_cast<size_t>(series)], in, row);
}

} // namespace zl
