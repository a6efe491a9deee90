// The compression-ratio calculator and the dyno inertia estimate in the
// calculation menu, with the shipped layouts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "calcmenu/EngineCalculators.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "calcmenu/ui/CalculatorWindowFixture.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::CalculatorWindow;

// Checks two calculators that start from stored specs: the compression ratio, in inches and
// millimetres, and the inertia estimate with its wheel safety check. Specs and unit preferences
// are set before a window opens, since its starting inputs, captions and layout come from them.
// Each typed input updates the results at once, so a test can change one number and read the
// effect. The inertia window also shows a notice on opening and may warn on closing, so those
// tests count the messages shown as well as reading the results.
TEST_F(CalculatorWindow, CompressionRatioFromTheEngineSpecs)
{
    spec(kSpecEngine, 1) = "4.030";
    spec(kSpecEngine, 3) = "3.480";
    frmCalcData& d = open(kCalcCompressionRatio);
    EXPECT_NE(frmCalcData::fromQt(d.Label1()->text()).find("Bore = 4.030 and Stroke = 3.480.  If this is incorrect"),
              std::string::npos);
    // The fourth input starts as a copy of the bore; the 4.100 typed below replaces it.
    EXPECT_EQ(d.inputText(4), "4.030");
    // Nothing closes the space yet.
    EXPECT_EQ(out(0), "");
    EXPECT_EQ(out(1), "0");
    type(1, "64");
    type(2, "5");
    type(3, "0.040");
    type(4, "4.100");
    type(5, "0.010");
    // The swept volume is 727.4 cc. The space left is 64 - 5 + 8.65 (4.100 across, 0.040 thick) +
    // 2.09 (bore across, 0.010 high) = 69.7 cc, the second result. The ratio is 727.4 / 69.74 + 1
    // = 11.43, so input 2 is taken off the space, not added to it.
    EXPECT_EQ(out(0), "11.43");
    EXPECT_EQ(out(1), "69.7");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, compression ratio");
    d.useCalcValue();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(spec(kSpecEngine, 5), "11.43");
}

TEST_F(CalculatorWindow, CompressionRatioInMillimetres)
{
    // The engine has its own unit preference, apart from kPrefMetric. The specs are given in
    // millimetres here to match it.
    s.prefs.Pref[kPrefMetricEngine] = 1;
    spec(kSpecEngine, 1) = "102.4";
    spec(kSpecEngine, 3) = "88.4";
    frmCalcData& d = open(kCalcCompressionRatio);
    EXPECT_EQ(d.values().MetricLayout, 1);
    type(1, "64");
    type(2, "5");
    type(3, "1.02");
    type(4, "104.1");
    type(5, "0.25");
    // The same sum in millimetres: 728.0 cc swept over 69.74 cc, plus 1, gives 11.44. The sizes
    // are rounded from the inch ones, hence the last digit; inputs 1 and 2 are the same numbers in
    // both layouts.
    EXPECT_EQ(out(0), "11.44");
    EXPECT_EQ(out(1), "69.7");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, compression ratio, metric");
}

// Supplies the dyno specs that the estimate and the safety check start from. A test may overwrite
// them before it opens the window.
struct InertiaWindow : CalculatorWindow {
    void SetUp() override
    {
        spec(kSpecDyno, 51) = "100";   // the total the dyno screen showed
        spec(kSpecDyno, 62) = "2.5";
        spec(kSpecDyno, 0) = "2";
        spec(kSpecDyno, 10) = "24";
        spec(kSpecDyno, 52) = "0";     // one section
        spec(kSpecDyno, 40) = "0";     // steel
        f.d.autoOk = true;             // the safety notice and the closing warnings
    }
    // rgb() carries the alpha in its top byte; masking it off leaves a plain red-green-blue value
    // that can be compared with the kRgb constants.
    unsigned colour(QWidget* l) const { return l->palette().color(QPalette::Active, QPalette::WindowText).rgb() & 0xffffff; }
    // Inputs 1 to 4: the engine's torque and its sweep.
    void sweep(const char* torque, const char* startRpm, const char* endRpm, const char* seconds)
    {
        type(1, torque);
        type(2, startRpm);
        type(3, endRpm);
        type(4, seconds);
    }
};

TEST_F(InertiaWindow, EstimateWithTheWheelSafetyCheck)
{
    frmCalcData& d = open(kCalcRequiredInertiaMode);
    // The notice is already up once the window has opened, so later counts of shown messages start
    // from one.
    ASSERT_EQ(f.d.shown.size(), 1u);
    EXPECT_EQ(f.d.shown[0].text, kInertiaSafetyNotice);
    EXPECT_FALSE(d.Command3()->isVisibleTo(&d));
    EXPECT_FALSE(d.Command2()->isVisibleTo(&d));
    EXPECT_EQ(out(1), "100.00");
    EXPECT_EQ(d.inputText(5), "2.5");
    EXPECT_EQ(d.CalcSpec(1)->text(), "Engine Torque,FtLb");
    EXPECT_EQ(d.CalcOutName(5)->text(), "MPH for 24\" Wheel");
    sweep("500", "3000", "7000", "8");
    // From 3000 to 7000 rpm in 8 seconds is 52.4 rad/s2, so 500 ft-lb turns about 307 lb-ft2 at
    // the engine. Seen through the 2.5 ratio that is 307 x 2.5 x 2.5, about 1920.
    EXPECT_EQ(out(0), "1920.01");
    // With the 100 the dyno has, the same sweep takes 8 x 100 / 1920 = 0.42 seconds.
    EXPECT_EQ(out(2), ".42");
    // Wheel speed is the end speed over the ratio, 7000 / 2.5. A 24 inch wheel at 2800 rpm runs at
    // about 200 MPH at its rim.
    EXPECT_EQ(out(3), "2800");
    EXPECT_EQ(out(4), "6.66");
    EXPECT_EQ(out(5), "200");
    EXPECT_EQ(colour(d.CalcOutData(4)), kRgbBlack);
    EXPECT_FALSE(d.Label5()->isVisibleTo(&d));
    EXPECT_NE(frmCalcData::fromQt(d.Label1()->text()).find("solid Steel disk with a 24. inch OD"), std::string::npos);
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, required inertia");

    type(3, "9000");
    // The safety figure falls with the square of the speed: 6.66 x (7000 / 9000)^2 = 4.03. At
    // 12000 rpm the same rule gives 2.27, which moves the window from caution to danger.
    EXPECT_EQ(out(4), "4.03");
    EXPECT_EQ(colour(d.CalcOutData(4)), kRgbRed);
    EXPECT_EQ(colour(d.CalcOutData(3)), kRgbRed);
    EXPECT_TRUE(d.Label5()->isVisibleTo(&d));
    EXPECT_EQ(d.Label5()->text(), kWheelCautionLine);
    EXPECT_EQ(colour(d.Label5()), kRgbRed);
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, required inertia, caution");
    // Keeps a picture of the caution state in the build folder; the test also fails if it can't be
    // saved.
    EXPECT_TRUE(d.grab().save(QString::fromStdString(test::buildFolderFile("calc-required-inertia-caution.png"))));

    type(3, "12000");
    EXPECT_EQ(out(4), "2.27");
    EXPECT_EQ(colour(d.CalcOutData(4)), kRgbLightRed);
    EXPECT_EQ(d.Label5()->text(), kWheelDangerLine);
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, required inertia, danger");
    EXPECT_EQ(f.d.shown.size(), 1u);   // the notice only once
    // The closing warning depends on the state at the moment of closing, here the danger level.
    d.cancel();
    ASSERT_EQ(f.d.shown.size(), 2u);
    EXPECT_EQ(f.d.shown[1].text, "The Inertia Wheel RPM is EXTREMELY HIGH!  DO NOT operate your dyno at these RPMS!");
}

TEST_F(InertiaWindow, BlankSectionsCountAsOneAsOnTheDynoScreen)
{
    // "Sections in Main Wheel" left blank, as the first example ships it:
    // the dyno screen counts one section, and so does the safety check.
    spec(kSpecDyno, 52) = "";
    frmCalcData& d = open(kCalcRequiredInertiaMode);
    sweep("500", "3000", "12000", "8");
    EXPECT_EQ(out(3), "4800");
    EXPECT_EQ(out(4), "2.27");
    // The same speed, figure and colour as for a stored 0 in the test above.
    EXPECT_EQ(colour(d.CalcOutData(4)), kRgbLightRed);
    EXPECT_TRUE(d.Label5()->isVisibleTo(&d));
    EXPECT_EQ(d.Label5()->text(), kWheelDangerLine);
    d.cancel();
    ASSERT_EQ(f.d.shown.size(), 2u);
    EXPECT_EQ(f.d.shown[1].text, "The Inertia Wheel RPM is EXTREMELY HIGH!  DO NOT operate your dyno at these RPMS!");
}

TEST_F(InertiaWindow, ClosingAtACautionWarnsAndMetricInertia)
{
    frmCalcData& d = open(kCalcRequiredInertiaMode);
    sweep("500", "3000", "9000", "8");
    d.cancel();
    ASSERT_EQ(f.d.shown.size(), 2u);
    // rfind with position 0 matches at the start of the text only, so the rest of the wording is
    // left open.
    EXPECT_EQ(f.d.shown[1].text.rfind("The Inertia Wheel RPM is VERY high!", 0), 0u);

    s.prefs.Pref[kPrefMetric] = 1;
    s.prefs.Pref[kPrefTqHpUnits] = 1;
    // The earlier dyno in metric units: 609.6 mm is 24 inches, 50.8 mm is 2 inches, and 4.214
    // kg-m2 is 100 lb-ft2.
    spec(kSpecDyno, 51) = "4.214";
    spec(kSpecDyno, 10) = "609.6";
    spec(kSpecDyno, 0) = "50.8";
    frmCalcData& m = open(kCalcRequiredInertiaMode);
    EXPECT_EQ(m.CalcSpec(1)->text(), "Engine Torque, Nm");
    EXPECT_EQ(m.CalcOutName(5)->text(), "KPH for 609.6 mm Wheel");
    sweep("678", "3000", "7000", "8");
    // 678 Nm is about 500 ft-lb, so this is the earlier 1920 lb-ft2 in kg-m2. The safety figure
    // has no unit and stays at 6.66.
    EXPECT_EQ(out(0), "80.91");
    EXPECT_EQ(out(4), "6.66");
    m.cancel();
    EXPECT_EQ(f.d.shown.size(), 3u);   // the notice of the second window, no warning
}

} // namespace
} // namespace zl
