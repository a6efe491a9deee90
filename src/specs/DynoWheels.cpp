/*
 * Computes the dyno's inertia table in passes over its rows: first which rows show, then weight
 * and inertia for the shown ones, then their shares of the total. The inertia texts are read back
 * as numbers for the sum, so the total agrees with the rounded figures on display. The middle pass
 * also finds the largest outside diameter, from which the RPM limit line is made.
 */
#include "specs/DynoWheels.h"

#include <algorithm>
#include <cmath>

#include "core/VbText.h"

namespace zl {

std::string InertiaText(double inertia)
{
    if (inertia < 0.01)
        return Format(inertia, "####.00000");
    if (inertia < 0.1)
        return Format(inertia, "####.0000");
    if (inertia < 1)
        return Format(inertia, "####.000");
    return Format(inertia, "####.00");
}

DynoTableResult ComputeDynoTable(const DynoTableInput& in)
{
    DynoTableResult out;
    for (int row = 0; row < kDynoRows; ++row) {
        bool shown = row == 0 || row == 3;
        // The index is the number of sections less one: an index of 1 shows rows 0 and 1, but not
        // 2.
        if (row == 1 || row == 2)
            shown = in.sectionsIndex >= row;
        if (row >= kDynoFirstIncludedRow)
            shown = in.include[row - kDynoFirstIncludedRow];
        out.shown[row] = shown;
    }
    const double mm3PerIn3 = 25.4 * 25.4 * 25.4;
    // An index of 0 means one wheel; the lower bound keeps a negative index from cancelling the
    // inertia.
    const int wheels = std::max(1, in.wheelsIndex + 1);
    double shownTotal = 0;
    std::array<double, kDynoRows> shownValue{};
    for (int row = 0; row < kDynoRows; ++row) {
        if (!out.shown[row])
            continue;
        const DynoRowInput& r = in.rows[row];
        // On a certified dyno the other shown rows still get a weight, but their inertia becomes 0
        // and their diameters do not count towards the RPM limit.
        bool used = !in.certified || row == 0;
        double inside = (in.certified && row == 0) ? 0 : Val(r.inside);
        double outside = Val(r.outside);
        double weight;
        if (r.material == kMaterialUseWeight) {
            weight = Val(r.weight);
        } else {
            double density = r.material == kMaterialAluminium ? 0.098 : 0.2833;
            // 0.7854 is a quarter of pi, so this is the volume of a ring. A steel disc 10 inches
            // across and 1 inch wide has 78.54 cubic inches and weighs 22.25 lb; metric input goes
            // through cubic inches and pounds to kilograms.
            double volume = Val(r.width) * 0.7854 * (outside * outside - inside * inside);
            weight = in.metric ? volume / mm3PerIn3 * density / 2.2046 : volume * density;
            out.weight[row] = Format(weight, "####.00");
        }
        // Inertia of a ring is half its weight times the sum of both radii squared, here from the
        // unrounded weight. The 10 inch disc gives 0.5 * 22.25 * 25 = 278.1, and dividing by 144
        // for square feet shows 1.93.
        double inertia = ((0.5 * inside) * (0.5 * inside) + (0.5 * outside) * (0.5 * outside)) * 0.5 * weight;
        inertia /= in.metric ? 1000000.0 : 144.0;
        if (row <= 2)
            inertia *= wheels;
        if (!used)
            inertia = 0;
        out.inertia[row] = InertiaText(inertia);
        shownValue[row] = Val(out.inertia[row]);
        shownTotal += shownValue[row];
        if (used && outside > out.maxDiameter) {
            out.maxDiameter = outside;
            out.hasDiameter = true;
        }
    }
    out.total = InertiaText(shownTotal);
    for (int row = 0; row < kDynoRows; ++row)
        if (out.shown[row] && shownTotal != 0)
            out.percent[row] = Format(100 * shownValue[row] / shownTotal, "####.0");

    if (!out.hasDiameter) {
        out.limitLine = "RPM limit not yet determined.";
        return out;
    }
    const double k = in.metric ? 0.03937007874015748 : 1.0;
    const double rimSpeed = in.chassis ? 120 : 160;
    // `k` turns millimetres into inches. With a largest diameter of 30 on a chassis dyno the limit
    // is 120 / 0.09 = 1333 RPM, at which a 24 inch roller runs 96 mph.
    out.recommendedRpm = rimSpeed / (k * out.maxDiameter * 0.003);
    out.rollerDiameter = Val(in.rows[0].outside);
    out.rollerMph = k * out.rollerDiameter * 0.003 * out.recommendedRpm;
    out.limitLine = "Max OD = " + Format(out.maxDiameter, "#####.0") + ", limit RPM to " +
                    Format(out.recommendedRpm, "######");
    if (in.chassis) {
        if (in.metric)
            out.limitLine += " (" + Format(1.6 * out.rollerMph, "####0") + " kph)";
        else
            out.limitLine += " (" + Format(out.rollerMph, "####0") + " mph)";
    }
    return out;
}

} // namespace zl
