/*
 * Computes a compression ratio and a dyno inertia estimate, and words the captions, comments and
 * warnings that go with them. Both calculations convert lengths to inches, work in those units and
 * format the results as text. The estimate starts from a copy of the previous view and overwrites
 * it in steps: inertia and sweep time, then dyno RPM and wheel stress, then surface speed. Later
 * steps read the RPM back from its text, so the order matters.
 */
#include "calcmenu/EngineCalculators.h"

#include <algorithm>

#include "calc/DynoInertia.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kCcPerCubicInch = 16.39;
constexpr double kQuarterPi = 0.7854;
constexpr double kMmPerInch = 25.4;
constexpr const char* kCalculatorCr = "\r";

} // namespace

// ---- compression ratio --------------------------------------------------------------

CompressionView CompressionRatio(double bore, double stroke, const CalcNumbers& a, bool metricEngine)
{
    // Lengths are divided by f to give inches; the chamber and dome volumes are in cc whatever the
    // setting, so they are converted separately.
    const double f = metricEngine ? kMmPerInch : 1.0;
    const double B = bore / f, S = stroke / f;
    const double swept = S * B * B * kQuarterPi;
    // Dome volume fills part of the chamber and is subtracted; a dish is entered as a negative
    // dome and so adds volume.
    const double chamber = (a[1] - a[2]) / kCcPerCubicInch;
    const double deck = B * B * kQuarterPi * (a[5] / f);
    const double gasketBore = a[4] / f;
    const double gasket = gasketBore * gasketBore * kQuarterPi * (a[3] / f);
    const double V = chamber + deck + gasket;
    if (V == 0)
        return {"", "0"};
    // Bore 4, stroke 3.5 and a 65.56 cc chamber with no deck or gasket give a swept volume of
    // 43.98 and V = 4, so the ratio is 47.98 / 4, shown as 12.00, and the clearance is 65.6.
    return {Format((swept + V) / V, "##.00"), Format(kCcPerCubicInch * V, "###.0")};
}

std::string CompressionComment(const std::string& layoutComment, const std::string& boreText,
                               const std::string& strokeText)
{
    return layoutComment + " " + boreText + " and Stroke = " + strokeText + "." +
           "  If this is incorrect, change these specs before using this menu." + kCalculatorCr +
           "Enter a negative (-) Dome CCs for a Piston Dish.  Enter a negative (-) Deck Height Clearance if the "
           "piston goes above the deck at TDC.";
}

// ---- required dyno inertia --------------------------------------------------------------

namespace {

struct WheelMaterial {
    const char* name;
    double poisson, allowable, density;   // -, psi, lb per cubic inch
};
constexpr WheelMaterial kSteel{"Steel", 0.3, 50000, 0.2833};
constexpr WheelMaterial kCastAluminium{"Cast Aluminum Alloy", 0.3, 20000, 0.098};
constexpr WheelMaterial kCastIron{"Cast Iron", 0.3, 19000, 0.2833};

const WheelMaterial& materialOf(int position)
{
    return position == 0 ? kSteel : position == 1 ? kCastAluminium : kCastIron;
}

// The stress and inertia work expects foot-pounds. Ounce-inches are divided by 12 and by 16, so
// 384 becomes 2. TorqueCaption groups the unit codes the same way and must stay in step.
double torqueFtLb(double torque, int unit)
{
    if (unit == 1 || unit == 2)
        return torque * 0.7375;
    if (unit == 3)
        return torque / 12 / 16;
    return torque;
}

} // namespace

InertiaEstimateView EstimateRequiredInertia(const InertiaEstimateInputs& in, const std::string& layoutComment,
                                            const InertiaEstimateView& previous)
{
    InertiaEstimateView v = previous;
    const CalcNumbers& a = in.a;
    const InertiaFactorResult k = InertiaFactor(in.inertia, 1.0f, in.metric);
    const double q = k.metricFactor, r = k.factor, K = k.result;

    // 2-3. The required inertia and the sweep time on the dyno as it is.
    const double deltaN = a[3] - a[2];
    // Engine acceleration in RPM per second. A zero sweep time gives 0 and an end RPM below the
    // start gives a negative value; both leave the two outputs blank.
    const double alpha = a[4] > 0 ? deltaN / a[4] : 0;
    v.required.clear();
    v.sweepTime.clear();
    if (alpha > 0 && a[5] > 0) {
        const double T = torqueFtLb(a[1], in.torqueUnit);
        // The ratio counts twice, because gearing multiplies the torque at the dyno and divides
        // its acceleration. With T = 100, ratio 2 and 5000 RPM in 10 seconds, this is 4 * 100 /
        // 500 = 0.8 before the two factors from InertiaFactor.
        v.required = Format((a[5] * a[5] * T / alpha) / q / r, "####.00");
        if (K > 0) {
            // The same relation solved for acceleration, using the inertia the dyno has now. Zero
            // torque gives no acceleration, hence the test before dividing.
            const double accel = T * a[5] * a[5] / K;
            if (accel != 0)
                v.sweepTime = Format(deltaN / accel, "####.00");
        }
    }

    // 4-5. The dyno RPM and the safety check of the main wheel.
    if (a[3] > 0 && a[5] > 0) {
        v.dynoRpm = Format(a[3] / a[5], "######0");
        size_t main = 0;
        // The main wheel is the one with the largest outside diameter; on a tie the earlier one
        // stays.
        for (size_t i = 1; i < in.wheels.size(); ++i)
            if (in.wheels[i].outside > in.wheels[main].outside)
                main = i;
        const WheelMaterial& m = materialOf(in.material);
        const double unitScale = in.metric ? kMmPerInch : 1.0;
        const std::string unitWord = in.metric ? "mm" : "inch";
        const double Ro = in.wheels.empty() ? 0 : in.wheels[main].outside / 2 / unitScale;
        const double Ri = in.wheels.empty() ? 0 : in.wheels[main].inside / 2 / unitScale;
        // When this fails, the safety factor, comment, colour and warning keep the values copied
        // from previous.
        if (Ro > 0 && Ro > Ri) {
            const double w = Val(v.dynoRpm);
            // Stress grows with the square of the speed, taken from the rounded RPM on show. A
            // solid steel wheel of 20 inches gets a safety factor of 18.83 at 2000 RPM and 3.01 at
            // 5000.
            const double sigma = m.density * 7.1e-6 * w * w *
                                 ((3 + m.poisson) * Ro * Ro + (1 - m.poisson) * Ri * Ri);
            // An RPM that rounds to 0 gives no stress, and dividing by it would give no usable
            // factor.
            if (sigma <= 0) {
                v.safetyFactor.clear();
                v.comment = layoutComment;
                v.warning.clear();
            } else {
                const double sf = m.allowable / sigma;
                v.safetyFactor = Format(sf, "#####.00");
                v.comment = layoutComment + kCalculatorCr +
                            "  -  Safety Factor based on VERY SIMPLE equation for a solid " + m.name +
                            " disk with a " + Format(2 * Ro * unitScale, "####.###") + " " + unitWord +
                            " OD with a " + Format(2 * Ri * unitScale, "####.###") + " " + unitWord +
                            " ID.  These specs are taken from the Inertia Dyno specs for the Main Wheel." +
                            kCalculatorCr +
                            "  -  For Safety Factors less than 8, have your dyno design checked by a qualified "
                            "engineer.";
                // Limits belong to the milder band: exactly 2.5 is a caution and exactly 5 shows
                // no warning. InertiaClosingWarning repeats these limits.
                if (sf < 2.5) {
                    v.colour = kRgbLightRed;
                    v.warning = kWheelDangerLine;
                } else if (sf < 5) {
                    v.colour = kRgbRed;
                    v.warning = kWheelCautionLine;
                } else {
                    v.colour = kRgbBlack;
                    v.warning.clear();
                }
            }
        }
    } else {
        v.dynoRpm.clear();
        v.safetyFactor.clear();
        v.comment = layoutComment;
        v.warning.clear();
    }

    // 7. The wheel's surface speed at that dyno RPM.
    const double w = Val(v.dynoRpm), D = in.section1Diameter;
    // Uses the diameter the tire rides on, not the main wheel's. At 2000 RPM, 20 inches gives 119
    // MPH.
    const double speed = in.metric ? w * D / 1000 * 3.1416 * 60 / 1000 : w * D / 12 * 3.1416 * 60 / 5280;
    v.surfaceSpeed = Format(speed, "#####");
    return v;
}

std::string CurrentInertiaText(double inertia) { return Format(inertia, "##.00"); }

std::string TorqueCaption(const std::string& caption, int torqueUnit)
{
    if (torqueUnit == 1 || torqueUnit == 2)
        return caption + ", Nm";
    if (torqueUnit == 3)
        return caption + ",OzIn";
    return caption + ",FtLb";
}

std::string SurfaceSpeedCaption(const std::string& section1Text, bool metric)
{
    if (metric)
        return "KPH for " + section1Text + " mm Wheel";
    return "MPH for " + section1Text + "\" Wheel";
}

std::string InertiaClosingWarning(const std::string& safetyFactorText)
{
    if (Trim(safetyFactorText).empty())
        return {};
    // Works from the displayed text, so the factor is already rounded to two decimals here.
    const double sf = Val(safetyFactorText);
    if (sf <= 0 || sf >= 5)
        return {};
    if (sf < 2.5)
        return "The Inertia Wheel RPM is EXTREMELY HIGH!  DO NOT operate your dyno at these RPMS!";
    return "The Inertia Wheel RPM is VERY high!  It is recommended you do not operate your inertia wheels at this "
           "RPM unless you have your design thoroughly checked by a qualified engineer.";
}

} // namespace zl
