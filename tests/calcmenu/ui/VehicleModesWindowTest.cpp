// The vehicle tools of the test-conditions screen in the calculation menu:
// the saved vehicle descriptions (Open) and the measurement from RPMs.
#include "CalcModeFixture.h"

#include <filesystem>

#include "calcmenu/CalcModes.h"
#include "calcmenu/VehicleCalcs.h"
#include "core/PrefIndex.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::CalcModeFixture;

// Three complete records and two stray lines.
const char* kVehicles = "Camaro\r\n13.2\r\n1.00\r\n3.730\r\n"
                        "Mustang\r\n12.9\r\n1.00\r\n3.55\r\n"
                        "Truck\r\n15.0\r\n0.70\r\n4.10\r\n"
                        "Stray\r\n14\r\n";

struct VehicleWindow : CalcModeFixture {
    std::string file() const { return f.path("VehcDesc.TXT"); }
};

TEST_F(VehicleWindow, ListsCompleteRecordsAndUsesOneUnchanged)
{
    test::writeFile(file(), kVehicles);
    frmCalcData& c = open(kCalcVehicleOpen);
    EXPECT_EQ(c.Command3()->text(), "Use Vehicle");
    EXPECT_EQ(c.Command5(0)->text(), "Delete");
    EXPECT_EQ(choices(1), (std::vector<std::string>{"Camaro", "Mustang", "Truck"}));
    EXPECT_EQ(out(0), "");
    EXPECT_EQ(label1(), kPickVehiclePrompt);
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, vehicle descriptions");

    pick(1, 0);
    EXPECT_EQ(out(0), "Camaro");
    EXPECT_EQ(label1(), frmCalcData::fromQt(frmCalcData::toQt(VehicleSummary("Camaro", {"13.2", "1.00", "3.730"}))));
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, vehicle description picked");
    save("calc-mode27-vehicles.png");
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(spec(kSpecConditions, 14), "Camaro");
    EXPECT_EQ(spec(kSpecConditions, 15), "13.2");
    EXPECT_EQ(spec(kSpecConditions, 16), "1.00");
    EXPECT_EQ(spec(kSpecConditions, 17), "3.730");
}

TEST_F(VehicleWindow, DeleteRewritesTheFileWithoutTheRecord)
{
    test::writeFile(file(), kVehicles);
    frmCalcData& c = open(kCalcVehicleOpen);
    pick(1, 1);
    d.answer(MsgAnswer::No);
    c.Command5(0)->click();
    EXPECT_EQ(d.shown.back().text, "Delete Vehicle Mustang ?");
    EXPECT_EQ(d.shown.back().title, "Delete Vehicle Description?");
    EXPECT_EQ(test::readFile(file()), kVehicles);
    d.answer(MsgAnswer::Yes);
    c.Command5(0)->click();
    EXPECT_EQ(test::readFile(file()),
              "Camaro\r\n13.2\r\n1.00\r\n3.730\r\nTruck\r\n15.0\r\n0.70\r\n4.10\r\n");
    EXPECT_EQ(choices(1), (std::vector<std::string>{"Camaro", "Truck"}));
    EXPECT_EQ(c.comboIndex(1), -1);
    EXPECT_EQ(out(0), "");
    EXPECT_EQ(label1(), kPickVehiclePrompt);
    EXPECT_FALSE(c.unloaded());
    // Nothing picked: nothing to use.
    d.autoOk = true;
    c.Command3()->click();
    EXPECT_FALSE(c.unloaded());
    EXPECT_EQ(d.texts().back(), "No Vehicle has been calculated.  No Vehicle can be used.");
}

TEST_F(VehicleWindow, NoSavedVehicles)
{
    d.autoOk = true;
    frmCalcData& c = open(kCalcVehicleOpen);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_EQ(d.texts()[0], "No vehicle Descriptions have been Saved yet.");
    EXPECT_EQ(c.Combo1(1)->count(), 0);
    // Delete with nothing there says so and makes no file.
    c.Command5(0)->click();
    EXPECT_FALSE(std::filesystem::exists(file()));
}

struct MeasureWindow : CalcModeFixture {
    MeasureWindow()
    {
        spec(kSpecDyno, 10) = "24.5";
        spec(kSpecConditions, 15) = "13";
        spec(kSpecConditions, 16) = "1.00";
        spec(kSpecConditions, 17) = "3.73";
    }
};

TEST_F(MeasureWindow, TypedRpmsGiveTheTireRadius)
{
    frmCalcData& c = open(kCalcMeasureSlip);
    EXPECT_EQ(c.Command5(0)->text(), "Measure Both RPMs from Dyno");
    EXPECT_FALSE(c.Command5(0)->isEnabled());
    EXPECT_EQ(c.comboIndex(1), -1);
    EXPECT_FALSE(c.CalcData(2)->isEnabled());
    EXPECT_EQ(label1(), kMeasureFirstPrompt);
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, measurement from RPMs");
    pick(1, 0);
    EXPECT_EQ(out(1), "13");
    EXPECT_EQ(label1(), "Calculations based on Dyno Rolls OD of 24.5");
    type(2, "3000");
    type(3, "1000");
    EXPECT_EQ(out(0), "15.23");
    pick(1, 2);
    EXPECT_EQ(out(0), "3.18");
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(spec(kSpecConditions, 17), "3.18");
}

TEST_F(MeasureWindow, ZeroFinalDriveIsTheOnlyChoice)
{
    spec(kSpecConditions, 17) = "0";
    frmCalcData& c = open(kCalcMeasureSlip);
    EXPECT_EQ(c.comboIndex(1), 2);
    EXPECT_FALSE(c.Combo1(1)->isEnabled());
    EXPECT_NE(label1().find("Since Final Drive Ratio"), std::string::npos) << label1();
    EXPECT_NE(label1().find("Calculations based on Dyno Rolls OD of 24.5"), std::string::npos);
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, measurement with one spec at zero");
}

} // namespace
} // namespace zl
