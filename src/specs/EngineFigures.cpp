/*
 * Turns engine specs and choices into the labels and the highlight flag of the engine screen. The
 * three functions are independent and keep no state: each result follows from the arguments alone.
 */
#include "specs/EngineFigures.h"

#include "core/EngineSize.h"
#include "core/PrefIndex.h"
#include "core/VbText.h"

namespace zl {

EngineVolumeLabels EngineVolumes(const std::string& bore, const std::string& cylinders, const std::string& stroke,
                                 const std::string& ratio, bool metric, const std::string& tqHpFormat)
{
    EngineVolumeLabels out;
    if (Val(stroke) == 0)
        return out;
    out.changed = true;
    const double v = CubicInches(Val(bore), Val(stroke), 1, metric);   // one cylinder
    const double n = Val(cylinders), r = Val(ratio);
    // `changed` is already true here, so no cylinders or no bore hands back empty labels to show,
    // while a zero stroke above reports no change.
    if (n == 0 || v == 0)
        return out;
    // The test for an empty pattern keeps size() - 1 from wrapping round to a huge length.
    std::string shortFormat = tqHpFormat.empty() ? tqHpFormat : tqHpFormat.substr(0, tqHpFormat.size() - 1);
    out.displacementCid = Format(v * n, tqHpFormat) + " cid";
    out.displacementCcs = Format(v * n * kCubicCentimetresPerCubicInch, shortFormat) + " ccs";
    // The ratio is swept plus chamber volume over chamber volume, so the chamber is swept / (ratio
    // - 1): 700 ccs at a ratio of 8 gives 100 ccs. A ratio of 1 would divide by zero.
    if (r != 0 && r != 1)
        out.chamber = "Chmbr: " + Format(kCubicCentimetresPerCubicInch * v / (r - 1), shortFormat) + " ccs";
    return out;
}

FuelCaption FuelSystemCaption(int choice)
{
    std::string shortName, longName;
    if (choice == 0) {
        shortName = "Carb(s)";
        longName = "carburetor(s)";
    } else if (choice == 1) {
        shortName = "EFI System";
        longName = "electronic fuel injection system";
    } else {
        shortName = "Mech Inj";
        longName = "mechanical fuel injection system";
    }
    return {shortName, "Type in most any comment to describe the " + longName + ".  No entry is required.  p xx"};
}

bool HighlightInertiaItems(int torqueMethod, int inertiaCorrectionChoice, int specialFilterMode)
{
    if (torqueMethod == kTorqueArm || torqueMethod == kTorqueMeasured)
        return specialFilterMode == 1;
    return inertiaCorrectionChoice == 1;
}

} // namespace zl
