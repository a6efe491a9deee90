// The vehicle tools of the test-conditions screen in the calculation menu:
// the saved vehicle descriptions (Open) and the measurement from RPMs.
#include "CalcModeFixture.h"

#include <filesystem>

#include "calcmenu/CalcModes.h"
#include "calcmenu/VehicleCalcs.h"
#include "comms/LiveFixture.h"
#include "core/PrefIndex.h"
#include "specs/LoggerSpecs.h"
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
    EXPECT_FALSE(c.Command5(0)->isEnabled());   // no live readings here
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

// "Measure Both RPMs from Dyno" against a simulated logger II on port 1:
// engine RPM on channel 1 (8 cylinders, 4 pulses a revolution), the dyno
// wheel on channel 2 (2 magnets).
struct LiveMeasureWindow : MeasureWindow {
    test::RoutedPorts ports;
    std::unique_ptr<devsim::LiveBox> box;
    int compares = 0;
    int compareResult = 2;   // what the download window's comparison leaves

    LiveMeasureWindow()
    {
        ports.clock = &f.fake.clock;
        f.fake.services.serialPorts = &ports;
        s.dat.DatIsV2 = 1;
        s.dat.LoggerFamily = kFamilyClassic;
        spec(kSpecLogger, kLoggerTypeItem) = "2";
        spec(kSpecLogger, 2) = "0";
        spec(kSpecDyno, kDynoTypeItem) = "1";
        s.config.ScreenUpdatesPerSec = 10;
        for (size_t c = 1; c < s.channels.ChannelInUse.size(); ++c) s.channels.ChannelInUse[c] = 0;
        s.channels.ChannelInUse[1] = 1;
        s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
        s.channels.ChannelInUse[2] = 1;
        s.channels.ChannelType[2] = "Dyno Wheel RPM, 2 Magnets";
        s.channels.RpmDivisor[1] = 2;
        // Periods of the 2 MHz clock: 3000 engine RPM, 1000 dyno RPM.
        devsim::LiveScript script;
        script.raw = {{1, 10000}, {2, 60000}};
        box = std::make_unique<devsim::LiveBox>(test::liveRecording(true, {160, 161}), devsim::Faults{},
                                                script, devsim::LiveFaults{});
        ports.boxes[1] = box.get();
        // As the shell reads: the live-readings engine with the panel as target.
        windows.readCurrentValues = [this](int mode, int sub, CalibrationReadTarget& target) {
            LiveWindows live;
            live.calibration = &target;
            live.messageScreen = [] {};
            std::array<int16_t, 5> divisors = s.channels.RpmDivisor;
            ReadCurrentValues(s, f.fake.services, live, divisors, mode, sub);
        };
        windows.compareBoxConfiguration = [this] {
            ++compares;
            s.ui.BoxConfigMatch = compareResult;
        };
    }
};

TEST_F(LiveMeasureWindow, MeasureReadsBothRpmsAfterTheLoggerCheck)
{
    frmCalcData& c = open(kCalcMeasureSlip);
    ASSERT_TRUE(c.Command5(0)->isEnabled());
    pick(1, 0);
    d.answer(MsgAnswer::Yes);   // "Zephlog II Hooked Up?"
    c.Command5(0)->click();
    EXPECT_EQ(d.shown.at(0).title, "Zephlog II Hooked Up?");
    EXPECT_EQ(compares, 1);
    EXPECT_EQ(c.inputText(2), "3000");
    EXPECT_EQ(c.inputText(3), "1000");
    EXPECT_EQ(out(0), "15.23");
    // The configuration matched: a second reading asks nothing more, and
    // the off-window focus button measures too.
    pick(1, 2);
    c.Command5(1)->click();
    EXPECT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(compares, 1);
    EXPECT_FALSE(c.unloaded());
    EXPECT_EQ(out(0), "3.18");
}

TEST_F(LiveMeasureWindow, UnattachedOrMismatchedBox)
{
    compareResult = 0;
    frmCalcData& c = open(kCalcMeasureSlip);
    pick(1, 0);
    // Not attached: no comparison, the reading goes ahead.
    d.answer(MsgAnswer::No);
    c.Command5(0)->click();
    EXPECT_EQ(compares, 0);
    EXPECT_EQ(c.inputText(2), "3000");
    // A mismatch left as it is: the reading is refused and the typed RPMs stay.
    type(2, "2000");
    const size_t sent = ports.sent.size();
    d.answer(MsgAnswer::Yes);
    d.answer(MsgAnswer::No);    // "Return to Zephlog Specs Screen?"
    c.Command5(0)->click();
    EXPECT_EQ(d.shown.back().title, "Return to Zephlog Specs Screen?");
    EXPECT_EQ(s.ui.BoxConfigMatch, -1);
    EXPECT_EQ(ports.sent.size(), sent);
    EXPECT_EQ(c.inputText(2), "2000");
    // Back to the logger specs: the window closes as by Cancel.
    d.answer(MsgAnswer::Yes);
    d.answer(MsgAnswer::Yes);
    c.Command5(0)->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(compares, 2);
}

} // namespace
} // namespace zl
