// The compression-ratio calculator and the dyno inertia estimate.
#include <gtest/gtest.h>

#include "calcmenu/EngineCalculators.h"

namespace zl {
namespace {

// Pins the compression ratio and the inertia a dyno needs for a timed sweep, both as formatted
// text. The inertia tests start from one base sweep and change a few inputs at a time, so their
// results can be held against its 1920.01. The estimate also receives the view shown before, from
// which it keeps the safety result when the wheel has no size. Its safety factor text then goes to
// InertiaClosingWarning, which picks the closing warning from it.
TEST(CompressionRatio, RatioAndClearanceVolume)
{
    struct Case {
        const char* what;
        double bore, stroke;
        CalcNumbers a;
        bool metric;
        const char* ratio;
        const char* clearance;
    } cases[] = {
        {"inches", 4.030, 3.480, {0, 64, 5, 0.040, 4.100, 0.010}, false, "11.43", "69.7"},
        {"millimetres", 102.4, 88.4, {0, 64, 5, 1.02, 104.1, 0.25}, true, "11.44", "69.7"},
        {"all empty", 4.030, 3.480, {}, false, "", "0"},
        {"a dished piston", 4.030, 3.480, {0, 64, -5, 0.040, 4.100, 0.010}, false, "10.12", "79.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first row the gasket adds 8.65 cc and the deck 2.09 cc, so the clearance is 64 -
        // 5 + 8.65 + 2.09 = 69.74 cc. With 727.4 cc swept, (727.4 + 69.74) / 69.74 = 11.43. A dome
        // takes volume away, so the dish of -5 raises the clearance to 79.7.
        const CompressionView v = CompressionRatio(c.bore, c.stroke, c.a, c.metric);
        EXPECT_EQ(v.ratio, c.ratio);
        EXPECT_EQ(v.clearance, c.clearance);
    }
}

TEST(CompressionRatio, CommentNamesTheBoreAndStroke)
{
    EXPECT_EQ(CompressionComment("This calculation uses the Engine Specs' Bore =", "4.030", "3.480"),
              "This calculation uses the Engine Specs' Bore = 4.030 and Stroke = 3.480.  If this is incorrect, change "
              "these specs before using this menu.\rEnter a negative (-) Dome CCs for a Piston Dish.  Enter a "
              "negative (-) Deck Height Clearance if the piston goes above the deck at TDC.");
}

// 500 ft lb from 3000 to 7000 RPM in 8 s through 2.5 onto a dyno of
// 100 lb ft^2 with one steel wheel of 24 by 2 inches.
InertiaEstimateInputs sweep(double endRpm = 7000)
{
    InertiaEstimateInputs in;
    in.a = {0, 500, 3000, endRpm, 8, 2.5};
    in.inertia = 100;
    in.section1Diameter = 24;
    in.wheels = {{24, 2}};
    in.material = 0;
    return in;
}

TEST(RequiredInertia, EstimateSweepTimeAndWheelSafety)
{
    const std::string comment = "Estimates the inertia.";
    struct Case {
        const char* what;
        InertiaEstimateInputs in;
        const char *required, *sweepTime, *dynoRpm, *safety;
        unsigned colour;
        const char* warning;
        const char* closing;   // the start of the closing warning
    } cases[] = {
        {"safe", sweep(), "1920.01", ".42", "2800", "6.66", kRgbBlack, "", ""},
        {"very high", sweep(9000), "1280.00", ".62", "3600", "4.03", kRgbRed, kWheelCautionLine,
         "The Inertia Wheel RPM is VERY high!"},
        {"extremely high", sweep(12000), "853.34", ".94", "4800", "2.27", kRgbLightRed, kWheelDangerLine,
         "The Inertia Wheel RPM is EXTREMELY HIGH!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For the base sweep, 500 * 2.5 = 1250 ft lb speeds the dyno up by 4000 / 2.5 = 1600 RPM
        // in 8 s, or 20.94 rad/s^2, which takes about 1250 / 20.94 * 32.17 = 1920 lb ft^2. The 100
        // on the dyno then needs 8 * 100 / 1920 = .42 s.
        const InertiaEstimateView v = EstimateRequiredInertia(c.in, comment, {});
        EXPECT_EQ(v.required, c.required);
        EXPECT_EQ(v.sweepTime, c.sweepTime);
        EXPECT_EQ(v.dynoRpm, c.dynoRpm);
        // The factor falls with the square of the dyno speed: 6.66 * (2800 / 3600)^2 = 4.03.
        EXPECT_EQ(v.safetyFactor, c.safety);
        EXPECT_EQ(v.colour, c.colour);
        EXPECT_EQ(v.warning, c.warning);
        EXPECT_EQ(InertiaClosingWarning(v.safetyFactor).substr(0, std::string(c.closing).size()), c.closing);
        // An empty closing matches the start of any text in the check above, so emptiness is
        // compared separately.
        EXPECT_EQ(InertiaClosingWarning(v.safetyFactor).empty(), std::string(c.closing).empty());
    }
    const InertiaEstimateView v = EstimateRequiredInertia(sweep(), comment, {});
    EXPECT_EQ(v.surfaceSpeed, "200");
    EXPECT_EQ(v.comment, comment + "\r  -  Safety Factor based on VERY SIMPLE equation for a solid Steel disk with a "
                                   "24. inch OD with a 2. inch ID.  These specs are taken from the Inertia Dyno specs "
                                   "for the Main Wheel.\r  -  For Safety Factors less than 8, have your dyno design "
                                   "checked by a qualified engineer.");
}

TEST(RequiredInertia, TorqueUnitsAndMetricInertia)
{
    InertiaEstimateInputs nm = sweep();
    nm.torqueUnit = 1;
    nm.a[1] = 678;   // 500.0 ft lb (500.025)
    EXPECT_EQ(EstimateRequiredInertia(nm, "", {}).required, "1920.10");
    InertiaEstimateInputs ozin = sweep();
    ozin.torqueUnit = 3;
    // 96000 / (16 * 12) = 500 ft lb, the base torque, so the result must not move.
    ozin.a[1] = 96000;
    EXPECT_EQ(EstimateRequiredInertia(ozin, "", {}).required, "1920.01");
    InertiaEstimateInputs metric = sweep();
    metric.metric = true;
    // These are the base inertia and wheel in kg m^2 and mm. The required inertia changes its
    // unit, 1920.01 * 0.04214 = 80.91, while the sweep time and safety factor must equal the base.
    metric.inertia = 4.214;
    metric.section1Diameter = 609.6;
    metric.wheels = {{609.6, 50.8}};
    const InertiaEstimateView v = EstimateRequiredInertia(metric, "", {});
    EXPECT_EQ(v.required, "80.91");
    EXPECT_EQ(v.sweepTime, ".42");
    EXPECT_EQ(v.safetyFactor, "6.66");
    EXPECT_EQ(v.surfaceSpeed, "322");
}

TEST(RequiredInertia, MissingInputsGiveEmptyOutputs)
{
    InertiaEstimateInputs noTime = sweep();
    noTime.a[4] = 0;
    InertiaEstimateView v = EstimateRequiredInertia(noTime, "c", {});
    EXPECT_EQ(v.required, "");
    EXPECT_EQ(v.sweepTime, "");
    // The dyno RPM does not need the time: 7000 / 2.5 = 2800.
    EXPECT_EQ(v.dynoRpm, "2800");

    InertiaEstimateInputs noInertia = sweep();
    noInertia.inertia = 0;
    v = EstimateRequiredInertia(noInertia, "c", {});
    EXPECT_EQ(v.required, "1920.01");
    EXPECT_EQ(v.sweepTime, "");

    // No ratio: no dyno RPM, no safety factor, the comment back.
    const InertiaEstimateView before = EstimateRequiredInertia(sweep(12000), "c", {});
    InertiaEstimateInputs noRatio = sweep(12000);
    noRatio.a[5] = 0;
    // The view passed in holds the danger warning of 12000 RPM, so the checks below prove that a
    // missing ratio clears it.
    v = EstimateRequiredInertia(noRatio, "c", before);
    EXPECT_EQ(v.required, "");
    EXPECT_EQ(v.dynoRpm, "");
    EXPECT_EQ(v.safetyFactor, "");
    EXPECT_EQ(v.warning, "");
    EXPECT_EQ(v.comment, "c");
    EXPECT_EQ(v.surfaceSpeed, "");
    EXPECT_EQ(InertiaClosingWarning(v.safetyFactor), "");

    // A wheel with no size keeps what the check showed before.
    InertiaEstimateInputs noWheel = sweep();
    noWheel.wheels = {{0, 0}};
    v = EstimateRequiredInertia(noWheel, "c", before);
    // The RPM is worked out anew, 2800 and not the earlier 4800, while the factor, colour and
    // warning stay from the view before.
    EXPECT_EQ(v.dynoRpm, "2800");
    EXPECT_EQ(v.safetyFactor, before.safetyFactor);
    EXPECT_EQ(v.colour, kRgbLightRed);
    EXPECT_EQ(v.warning, kWheelDangerLine);
}

TEST(RequiredInertia, LargestWheelIsTheMainWheel)
{
    InertiaEstimateInputs in = sweep();
    // The largest diameter counts, not the first wheel. Of the two at 24 inches the one with the 2
    // inch bore is used, which gives the base factor again.
    in.wheels = {{20, 1}, {24, 2}, {24, 10}};
    EXPECT_EQ(EstimateRequiredInertia(in, "", {}).safetyFactor, "6.66");
    in.material = 1;
    EXPECT_NE(EstimateRequiredInertia(in, "", {}).comment.find("Cast Aluminum Alloy disk"), std::string::npos);
    in.material = 4;
    EXPECT_NE(EstimateRequiredInertia(in, "", {}).comment.find("Cast Iron disk"), std::string::npos);
}

TEST(RequiredInertia, Captions)
{
    EXPECT_EQ(TorqueCaption("Engine Torque", 0), "Engine Torque,FtLb");
    EXPECT_EQ(TorqueCaption("Engine Torque", 2), "Engine Torque, Nm");
    EXPECT_EQ(TorqueCaption("Engine Torque", 3), "Engine Torque,OzIn");
    EXPECT_EQ(SurfaceSpeedCaption("24", false), "MPH for 24\" Wheel");
    EXPECT_EQ(SurfaceSpeedCaption("610", true), "KPH for 610 mm Wheel");
    EXPECT_EQ(CurrentInertiaText(100), "100.00");
}

} // namespace
} // namespace zl
