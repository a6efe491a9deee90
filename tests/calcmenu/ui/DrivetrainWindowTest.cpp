// The drivetrain calculators in the calculation menu, with the shipped
// layouts and example transmissions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "calcmenu/ui/CalcModeSteps.h"
#include "calcmenu/ui/CalculatorWindowFixture.h"
#include "core/PrefIndex.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::CalculatorWindow;

// Drives the calculation window through four drivetrain modes and checks both what it shows and
// what it hands back. A test puts specs, preferences or example files in place, opens a mode,
// picks a method in a combo box and types the inputs, then reads the results as text. useCalcValue
// ends a run: it passes the result on and unloads the window, or leaves the window open after a
// message or a No. Results are compared as formatted strings, so rounding and a missing leading
// zero are part of what is checked.
TEST_F(CalculatorWindow, DynoGearRatioFromToothCounts)
{
    EXPECT_TRUE(CalcModeStepsBuilt(kCalcFinalDriveMode));
    frmCalcData& d = open(kCalcFinalDriveMode);
    EXPECT_EQ(d.Combo1(1)->count(), 6);
    EXPECT_EQ(d.comboIndex(1), -1);
    // With no method chosen (index -1), input 2 and the result caption are disabled; picking a
    // method enables the inputs it works with.
    EXPECT_FALSE(d.CalcData(2)->isEnabled());
    EXPECT_FALSE(d.CalcOutName(0)->isEnabled());
    d.setComboIndex(1, 0);
    EXPECT_EQ(d.CalcSpec(2)->text(), "# Teeth, Engine Gear");
    EXPECT_TRUE(d.CalcData(3)->isEnabled());
    EXPECT_FALSE(d.CalcData(4)->isEnabled());
    type(2, "42");
    type(3, "17");
    // Input 3 is divided by input 2: 17 / 42 = 0.405, shown without its leading zero.
    EXPECT_EQ(out(0), ".40");
    EXPECT_TRUE(d.CalcOutName(0)->isEnabled());
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, dyno gear ratio");

    // Swapped gears ask; No keeps the window open.
    f.d.answer(MsgAnswer::No);
    // The No has to be queued before this call, because the question is asked while it runs. At
    // .40 the engine gear is the larger one, which is what brings the question up.
    d.useCalcValue();
    ASSERT_EQ(f.d.shown.size(), 1u);
    EXPECT_EQ(f.d.shown[0].title, "Unusual Gear Combination");
    EXPECT_EQ(f.d.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(f.d.shown[0].defaultButton, 1);
    EXPECT_EQ(f.d.shown[0].text, "For most situations, # Teeth, Engine Gear will be less than # Teeth, Dyno Gear.  "
                                 "(Check page xx in the manual.)\r\rUse calculated value anyway?");
    EXPECT_FALSE(d.unloaded());

    // A known ratio refuses 11 in input 2; tooth counts take it.
    d.setComboIndex(1, 2);
    EXPECT_EQ(d.CalcSpec(2)->text(), "Known Gear Ratio");
    // The refused entry opens a message; autoOk lets it be acknowledged without a queued answer.
    f.d.autoOk = true;
    type(2, "11");
    ASSERT_EQ(f.d.shown.size(), 2u);
    EXPECT_EQ(f.d.shown[1].title, "Warning");
    // The box goes back to the 42 it held before the refused entry.
    EXPECT_EQ(d.CalcData(2)->text(), "42");
    d.setComboIndex(1, 0);
    type(2, "11");
    EXPECT_EQ(f.d.shown.size(), 2u);

    // 17 and 42 go straight to the dyno's gear ratio (no dyno screen open:
    // the test's dyno item).
    type(2, "17");
    type(3, "42");
    // 42 / 17 = 2.4706. The engine gear is now the smaller one, so the value is used without a
    // question.
    EXPECT_EQ(out(0), "2.47");
    d.useCalcValue();
    EXPECT_EQ(f.d.shown.size(), 2u);
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoRatioItem)], "2.47");
}

TEST_F(CalculatorWindow, DynoGearRatioGoesIntoTheOpenDynoScreen)
{
    std::string boxText;
    // Plays the part of an open dyno screen. Returning true reports that the screen took the text,
    // and the stored spec is then left alone; in the test above, without this hook, the ratio goes
    // to SpecStrings.
    windows.setSpecScreenText = [&boxText](int section, int item, const std::string& text) {
        EXPECT_EQ(section, kSpecDyno);
        EXPECT_EQ(item, kDynoRatioItem);
        boxText = text;
        return true;
    };
    const std::string before = s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoRatioItem)];
    frmCalcData& d = open(kCalcFinalDriveMode);
    // This method works from inputs 4 and 5: 30 / 12 = 2.50.
    d.setComboIndex(1, 5);
    type(4, "12");
    type(5, "30");
    d.useCalcValue();
    EXPECT_EQ(boxText, "2.50");
    EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoRatioItem)], before);
}

TEST_F(CalculatorWindow, FinalDriveRatioWithTheMotorcycleMethods)
{
    frmCalcData& d = open(kCalcFinalDriveRatio);
    ASSERT_EQ(d.Combo1(1)->count(), 6);
    EXPECT_EQ(d.Combo1(1)->itemText(4), "Motorcycle, know Trans Reduction");
    EXPECT_EQ(d.Combo1(1)->itemText(5), "Motorcycle, calc Trans Reduction");
    EXPECT_EQ(d.comboIndex(1), -1);
    d.setComboIndex(1, 2);
    type(2, "9");
    type(3, "37");
    type(4, "25");
    type(5, "27");
    // 37/9 x 25/27 = 4.111 x 0.926 = 3.807.
    EXPECT_EQ(out(0), "3.81");
    EXPECT_EQ(d.values().InputUpper[2], 300);
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, final drive ratio");
    // The four typed numbers stay when the method changes, but the second pair now counts the
    // other way up, so the result moves to 4.44 with nothing retyped.
    d.setComboIndex(1, 5);
    EXPECT_EQ(d.CalcSpec(2)->text(), "#Teeth, Engine Primary Gear");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, final drive ratio, motorcycle");
    // 37/9 x 27/25: the sprockets are the right way round, no question.
    EXPECT_EQ(out(0), "4.44");
    d.useCalcValue();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(conditions(17), "4.44");
}

TEST_F(CalculatorWindow, TireRadiusInBothUnits)
{
    frmCalcData& d = open(kCalcTireDiameter);
    d.setComboIndex(1, 0);
    type(2, "275");
    type(4, "40");
    type(5, "17");
    // The number fits 0.97 of half the rim plus the sidewall: 17 x 25.4 / 2 + 275 x 0.40 = 325.9
    // mm, times 0.97 = 316.1 mm, which is 12.4 inches. The metric half of this test expects the
    // same radius in millimetres.
    EXPECT_EQ(out(0), "12.4");
    EXPECT_EQ(out(1), "10.3");
    EXPECT_FALSE(d.Combo1(3)->isEnabled());
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, tire radius");
    d.setComboIndex(1, 3);
    type(7, "80");
    // Input 7 replaces the three size inputs: 80 / (2 x pi) x 0.97 = 12.35, shown as 12.4. The
    // second result has no size to work from, so it goes blank and its caption is disabled.
    EXPECT_EQ(out(0), "12.4");
    EXPECT_EQ(out(1), "");
    EXPECT_FALSE(d.CalcOutName(1)->isEnabled());
    EXPECT_FALSE(d.CalcData(2)->isEnabled());
    d.useCalcValue();
    EXPECT_EQ(conditions(15), "12.4");

    // Set before the next window opens, so that it comes up with the metric layout.
    s.prefs.Pref[kPrefMetric] = 1;
    frmCalcData& m = open(kCalcTireDiameter);
    EXPECT_EQ(m.values().MetricLayout, 1);
    m.setComboIndex(1, 0);
    type(2, "275");
    type(4, "40");
    type(5, "17");
    EXPECT_EQ(out(0), "316.1");
    // Unlike the radius, the second result reads the same in both layouts.
    EXPECT_EQ(out(1), "10.3");
    ZL_EXPECT_WINDOW_FITS(m, "frmCalcData, tire radius, metric");
    m.useCalcValue();
    EXPECT_TRUE(m.unloaded());
    EXPECT_EQ(conditions(15), "316.1");
}

TEST_F(CalculatorWindow, TransmissionGearFromTheExamples)
{
    frmCalcData& d = open(kCalcTransGear);
    ASSERT_GT(d.Combo1(1)->count(), 10);
    EXPECT_EQ(d.comboIndex(1), -1);
    EXPECT_EQ(d.Combo1(1)->itemText(1), "Auto 3-speed");
    // Choosing a transmission fills the gear list without picking a gear, so the result stays
    // blank until Combo1(2) has a choice.
    d.setComboIndex(1, 1);
    ASSERT_EQ(d.Combo1(2)->count(), 3);
    EXPECT_EQ(d.Combo1(2)->itemText(0), "Gear # 1  2.48");
    EXPECT_EQ(d.comboIndex(2), -1);
    EXPECT_EQ(out(0), "");
    d.setComboIndex(2, 1);
    EXPECT_EQ(out(0), "1.48");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, transmission gear");
    // Another transmission refills the gears and clears the result.
    d.setComboIndex(1, 12);
    EXPECT_EQ(d.Combo1(2)->count(), 6);
    EXPECT_EQ(d.comboIndex(2), -1);
    EXPECT_EQ(out(0), "");
    // List indexes start at 0, so 5 is the last of the six gears.
    d.setComboIndex(2, 5);
    d.useCalcValue();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(conditions(16), "0.50");
}

TEST_F(CalculatorWindow, TransmissionListsStayEmptyWithoutTheFile)
{
    // Removed before the window opens, so there is nothing to fill the lists from. The window
    // still opens, but it refuses to use a blank result and stays.
    std::filesystem::remove(f.path("exmp/TRANS"));
    frmCalcData& d = open(kCalcTransGear);
    EXPECT_EQ(d.Combo1(1)->count(), 0);
    EXPECT_EQ(out(0), "");
    f.d.autoOk = true;
    d.useCalcValue();
    EXPECT_FALSE(d.unloaded());
    ASSERT_EQ(f.d.shown.size(), 1u);
    EXPECT_EQ(f.d.shown[0].text, "No Gear Ratio has been calculated.  No Gear Ratio can be used.");
}

} // namespace
} // namespace zl
