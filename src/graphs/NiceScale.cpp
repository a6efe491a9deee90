/*
 * Picks round axis limits by trying a few step sizes and keeping one that divides the range
 * evenly, or else the one whose last division the data fills most. A range across zero goes
 * through pickOnce twice, the second time from zero to its larger side, so that zero falls on a
 * division; the smaller side is then rounded to that step. The value form works on its own copies
 * of the limits and adds the step and the full division count.
 */
#include "graphs/NiceScale.h"

#include <algorithm>
#include <cmath>

#include "core/VbText.h"

namespace zl {

namespace {

// One pass of the scale choice over DataMin .. DataMax; returns the step.
double pickOnce(double dataMax, double dataMin, int& divisions, double& axisMax, double& axisMin)
{
    static constexpr double kSteps[] = {5, 10, 2.5, 2, 4, 8, 3, 6};
    axisMin = dataMin;
    double sign = 1;
    const double r = (dataMax - axisMin) / 10000;

    // The decade: 10^e is the largest power of ten not above the range.
    int e = 0;
    // For a range of 437, r is 0.0437 and i = 3 is the first to reach 10, so e is 2 and the steps
    // tried are multiples of 10.
    for (int i = 0; i <= 12; ++i) {
        if (std::abs(std::pow(10.0, i) * r) >= 10) {
            e = 5 - i;
            break;
        }
    }
    if (r < 0)
        sign = -1;

    const double unit = std::pow(10.0, e - 1);
    const double range = std::abs(dataMax - axisMin);
    double step = sign * kSteps[0] * unit;
    divisions = 0;
    double bestFraction = 0;
    for (double c : kSteps) {
        const double n = range / (c * unit);
        const double f = n - Int(n + 0.0001);
        // An even fit wins at once, in table order; 0.0001 absorbs rounding error in n.
        if (n > 2.5 && n < 11.5 && std::abs(f) < 0.001) {
            step = sign * c * unit;
            divisions = static_cast<int>(Int(n + 0.0001));
            break;
        }
        // Otherwise the largest fraction wins: 437 / 40 = 10.925 beats 437 / 50 = 8.74, giving 11
        // divisions of 40.
        if (n > 2.5 && n < 11.5 && f > bestFraction) {
            bestFraction = f;
            step = sign * c * unit;
            divisions = static_cast<int>(Int(n + 1.0001));
        }
    }

    // No step fitted, as for a flat range; the 4 is then doubled to 8 below.
    if (divisions <= 1)
        divisions = 4;
    if (divisions == 3) {
        divisions = 6;
        step /= 2;
    }
    if (divisions == 4) {
        divisions = 8;
        step /= 2;
    }
    if (divisions == 5) {
        divisions = 10;
        step /= 2;
    }

    if (axisMin != 0)
        axisMin = step * Int(axisMin / step + 0.0001);
    double top = divisions * step + axisMin;
    // Rounding axisMin down lowers the top as well: 10 .. 447 at 11 steps of 40 ends at 440 and
    // needs a twelfth.
    if (dataMax > top) {
        top += step;
        divisions += 1;
    }
    axisMax = top;
    return step;
}

} // namespace

void PickNiceScale(double& DataMax, double& DataMin, double /*unused*/, int& Divisions, double& AxisMax, double& AxisMin,
                   int /*Mode*/)
{
    if (!std::isfinite(DataMax) || !std::isfinite(DataMin)) {
        Divisions = 1;
        AxisMin = 0;
        AxisMax = 1;
        return;
    }
    double step = pickOnce(DataMax, DataMin, Divisions, AxisMax, AxisMin);
    if (!(AxisMin < 0 && AxisMax > 0))
        return;

    // A range that straddles zero is scaled from zero on its larger side.
    if (std::abs(AxisMax) > std::abs(AxisMin)) {
        const double kept = AxisMin;
        DataMin = 0;
        step = pickOnce(DataMax, DataMin, Divisions, AxisMax, AxisMin);
        // For -20 .. 100 the second pass gives 8 steps of 12.5 up to 100, and the lower limit goes
        // to -25.
        AxisMin = step * Int(kept / step);
        if ((AxisMax - AxisMin) / step > 12) {
            step *= 2;
            AxisMax = step * Int(0.5 + AxisMax / step);
            AxisMin = step * Int(AxisMin / step);
            Divisions = static_cast<int>(std::abs(Int(0.5 + AxisMax / step)));
        }
    } else {
        const double kept = AxisMax;
        DataMax = 0;
        step = pickOnce(DataMax, DataMin, Divisions, AxisMax, AxisMin);
        AxisMax = step * Int(0.5 + kept / step);
        if ((AxisMax - AxisMin) / step > 12) {
            step *= 2;
            AxisMax = step * Int(0.5 + AxisMax / step);
            AxisMin = AxisMin < 0 ? step * Int(AxisMin / step) : step * Int(0.5 + AxisMin / step);
            Divisions = static_cast<int>(std::abs(Int(0.5 + AxisMin / step)));
        }
    }
}

NiceScale PickNiceScale(double dataMin, double dataMax)
{
    NiceScale s;
    PickNiceScale(dataMax, dataMin, 0, s.divisions, s.max, s.min, 0);
    const bool straddles = s.min < 0 && s.max > 0;
    // When zero lies inside, divisions counts the larger side alone, so the step comes from that
    // side: 100 / 8 = 12.5, and -25 .. 100 has 10 in all.
    const double counted = straddles ? std::max(std::abs(s.max), std::abs(s.min)) : s.max - s.min;
    s.step = s.divisions > 0 ? counted / s.divisions : 0;
    s.totalDivisions = s.step > 0 ? std::max(1, static_cast<int>(std::lround((s.max - s.min) / s.step))) : 1;
    return s;
}

std::string AxisLabelFormat(double range, bool xAxis)
{
    range = std::abs(range);
    if (range < 0.01)
        return ".00000";
    if (range < 0.1)
        return xAxis ? ".0000" : ".000";
    if (range < 1)
        return ".000";
    if (range < 10)
        return xAxis ? ".00" : ".000";
    if (range < 100)
        return xAxis ? ".0" : ".00";
    if (range <= 1000)
        return xAxis ? "#####0" : "#####.0";
    return xAxis ? "#####0" : "####0";
}

} // namespace zl
