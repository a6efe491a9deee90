/*
 * Words a vehicle's summary and solves the drive train's speed relation for the one figure to be
 * measured, using the other figures and two RPMs. The functions keep no state.
 */
#include "calcmenu/VehicleCalcs.h"

#include "core/VbText.h"

namespace zl {

std::string VehicleSummary(const std::string& name, const std::array<std::string, 3>& values)
{
    return "Summary:\r\n    Veh Desc:               " + name + "\r\n    Drive Tire Dia:         " + values[0] +
           "\r\n    Trans Gear Ratio:     " + values[1] + "\r\n    Final Drive Ratio:      " + values[2];
}

std::optional<std::string> MeasureFromRpms(SlipMeasure what, const SlipFigures& f, double engineRpm, double dynoRpm,
                                           const std::string& current)
{
    // Written as negated comparisons so that a NaN is refused too.
    if (!(engineRpm > 0) || !(dynoRpm > 0))
        return std::nullopt;
    // Example: 6000 engine and 1500 dyno RPM give 4. With rolls of 20, gear 1 and final drive 4,
    // the radius is 80 / 8, shown as "10.00".
    const double q = engineRpm / dynoRpm;
    const double r = f.rollsDiameter;
    const double d = 2 * f.tireRadius;
    double numerator = 0, divisor = 0;
    switch (what) {
    case SlipMeasure::TireRadius:
        numerator = r * f.gearRatio * f.finalDrive;
        divisor = q * 2;
        break;
    case SlipMeasure::GearRatio:
        numerator = d * q;
        divisor = r * f.finalDrive;
        break;
    case SlipMeasure::FinalDrive:
        numerator = d * q;
        divisor = r * f.gearRatio;
        break;
    }
    // Reached when the rolls or the other ratio is 0.
    if (divisor == 0)
        return current;
    return Format(numerator / divisor, "#####.00");
}

std::string OnlyMeasurableNote(const std::string& caption)
{
    return "Since " + caption +
           " is zero, then this is the only spec which can be measured by knowing the engine and dyno RPMs.  ";
}

} // namespace zl
