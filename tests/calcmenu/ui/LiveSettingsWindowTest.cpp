// The Current Readings settings in the calculation menu: gauge settings
// (dial gauges, bar gauges, trace-recorder pens) and colour warnings.
#include "CalcModeFixture.h"

#include "calcmenu/CalcModes.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::CalcModeFixture;

// Checks the windows that edit settings of the live readings: the channel and scale of a pair of
// gauges, and the warning levels of the channels. Opening the gauge settings sets the flags that
// stop and later restart the readings. Edits reach s.config when Command3 is clicked; Command1
// drops them. The warnings window collects edits to several channels, then lists the changed ones
// and asks before it keeps them. Gauges and channels are stored from 1 while combo indexes start
// at 0, so the two differ by one throughout.
struct GaugeWindow : CalcModeFixture {
    // A base is the first config slot of the pair being edited: bar base 2 edits slots 2 and 3,
    // trace base 4 edits slots 4 and 5. The tests set at most one of them above 0.
    void bases(int bar, int trace)
    {
        s.ui.BarGaugeBase = bar;
        s.ui.TraceGaugeBase = trace;
    }
};

TEST_F(GaugeWindow, BarGaugeScaleFromTheListOrTyped)
{
    bases(2, 0);
    s.config.GaugeChannel[2] = 3;
    s.config.GaugeLow[2] = 0;
    s.config.GaugeHigh[2] = 100;
    s.config.GaugeChannel[3] = 0;
    s.config.GaugeLow[3] = 500;
    s.config.GaugeHigh[3] = 800;
    frmCalcData& c = open(kCalcGaugeSettings);
    EXPECT_EQ(s.flags.StopReadings, 1);
    EXPECT_EQ(s.flags.RestartReadings, 1);
    EXPECT_EQ(c.Frame3D1()->title(), "Bar Gauge #1");
    EXPECT_EQ(c.Frame3D2()->title(), "Bar Gauge #2");
    EXPECT_EQ(c.Command3()->text(), "Keep Options");
    EXPECT_FALSE(c.CalcOutData(0)->isVisible());
    const auto list = choices(1);
    ASSERT_GE(list.size(), 7u);
    EXPECT_EQ(list.back(), std::to_string(list.size()) + " Clutch Slip%");
    // Channel 3 sits at index 2. The second gauge has channel 0, which means none and shows as no
    // choice (-1).
    EXPECT_EQ(c.comboIndex(1), 2);
    // A stored scale that matches a list entry selects it and disables the typed ends. 500 to 800
    // matches none, so the second gauge falls to index 0, where the ends can be typed.
    EXPECT_EQ(c.comboIndex(2), 3);   // "0 - 100"
    EXPECT_FALSE(c.CalcData(3)->isEnabled());
    EXPECT_EQ(c.comboIndex(5), -1);
    EXPECT_EQ(c.comboIndex(6), 0);
    EXPECT_TRUE(c.CalcData(7)->isEnabled());
    EXPECT_EQ(c.inputText(7), "800");
    EXPECT_EQ(c.inputText(8), "500");
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, bar gauge settings");
    save("calc-mode4-bar-gauges.png");

    // Reversed ends are exchanged.
    type(7, "500");
    type(8, "800");
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(s.config.GaugeChannel[2], 3);
    EXPECT_EQ(s.config.GaugeChannel[3], 0);
    EXPECT_EQ(s.config.GaugeLow[3], 500);
    EXPECT_EQ(s.config.GaugeHigh[3], 800);
}

TEST_F(GaugeWindow, TracePensEqualEndsAndCancel)
{
    bases(0, 4);
    // Copied before slots 4 and 5 are touched; the loop below uses it to show that the other slots
    // stay as they were.
    const auto before = s.config;
    s.config.GaugeLow[4] = 1;
    s.config.GaugeHigh[4] = 2;
    frmCalcData& c = open(kCalcGaugeSettings);
    EXPECT_EQ(c.Frame3D1()->title(), "Trace Recorder #1");
    // Equal ends would leave a scale with no length, so the upper end is moved up by 100: 300 and
    // 300 are stored as 300 and 400.
    type(3, "300");
    type(4, "300");
    pick(5, 1);
    c.Command3()->click();
    EXPECT_EQ(s.config.GaugeLow[4], 300);
    EXPECT_EQ(s.config.GaugeHigh[4], 400);
    EXPECT_EQ(s.config.GaugeChannel[5], 2);
    for (size_t slot : {0u, 1u, 2u, 3u, 6u, 7u}) {
        EXPECT_EQ(s.config.GaugeChannel[slot], before.GaugeChannel[slot]) << slot;
        EXPECT_EQ(s.config.GaugeHigh[slot], before.GaugeHigh[slot]) << slot;
    }

    // Cancel keeps every setting and still restarts the readings.
    s.flags.StopReadings = 0;
    s.flags.RestartReadings = 0;
    bases(0, 0);
    const auto kept = s.config;
    frmCalcData& again = open(kCalcGaugeSettings);
    pick(1, 0);
    again.Command1()->click();
    EXPECT_TRUE(again.unloaded());
    EXPECT_EQ(s.config.GaugeChannel, kept.GaugeChannel);
    EXPECT_EQ(s.flags.RestartReadings, 1);
    EXPECT_EQ(s.flags.StopReadings, 1);
}

// Sets up 30 channels, numbered from 1, with no warning levels apart from a high one on channel 5.
// Channels 7 and 8 are exhaust thermocouples and channel 9 is not in use, which gives the list its
// special cases.
struct WarningWindow : CalcModeFixture {
    WarningWindow()
    {
        s.dat.DatIsV2 = 1;
        for (size_t k = 1; k <= 30; ++k) {
            s.channels.ChannelName[k] = "Chan " + std::to_string(k);
            s.channels.ChannelInUse[k] = 1;
            s.channels.ChannelType[k] = "Std 0-5 Volts";
            s.config.WarningLow[k] = 0;
            s.config.WarningHigh[k] = 0;
        }
        s.channels.ChannelType[7] = "Std Thermocouple, Exh #1";
        s.channels.ChannelType[8] = "Std Thermocouple, Exh #2";
        s.channels.ChannelInUse[9] = 0;
        s.config.WarningHigh[5] = -350;
    }
};

TEST_F(WarningWindow, StoredLevelsShowAndEditsSurviveSwitching)
{
    frmCalcData& c = open(kCalcColorWarnings);
    EXPECT_EQ(c.Command3()->text(), "Keep Changes");
    const auto list = choices(1);
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list[6], "7 Chan 7 Std Thermocouple, Exh #1");
    EXPECT_EQ(list[8], "9 Chan 9 (not being used)");
    pick(1, 4);
    // A level of 0 means none. Channel 5 has a high level, so its warnings are on (0), while its
    // low level shows blank with no direction chosen.
    EXPECT_EQ(c.comboIndex(2), 0);
    EXPECT_EQ(c.comboIndex(3), -1);
    EXPECT_EQ(c.inputText(4), "");
    // The sign of a stored level is shown as a choice in box 5 and the input shows the bare
    // number: -350 becomes index 1 and 350.
    EXPECT_EQ(c.comboIndex(5), 1);
    EXPECT_EQ(c.inputText(6), "350");
    EXPECT_FALSE(c.Combo1(7)->isEnabled());
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, colour warnings");
    save("calc-mode26-warnings.png");

    type(6, "-400");
    // Leaving the channel and coming back shows that edits are held per channel before anything is
    // kept.
    pick(1, 5);
    EXPECT_EQ(c.comboIndex(2), 1);
    pick(1, 4);
    EXPECT_EQ(c.inputText(6), "400");
    EXPECT_EQ(c.comboIndex(5), 1);

    d.answer(MsgAnswer::Yes);
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(d.shown.back().title, "Keep Changes?");
    EXPECT_EQ(d.shown.back().text, "You have made changes to 1 channel, as listed here:\r   Chan 5\r\r"
                                   "Do you want to keep these changes ?\r\r"
                                   "(Click on 'Cancel' to return to Edit Warnings screen.)");
    // The direction goes back into the sign when the level is stored.
    EXPECT_EQ(s.config.WarningHigh[5], -400);
    EXPECT_EQ(s.config.WarningLow[5], 0);
}

TEST_F(WarningWindow, ExhaustSpreadOffAndCancelOfTheQuestion)
{
    s.config.WarningLow[3] = 10;
    s.config.WarningHigh[3] = 20;
    frmCalcData& c = open(kCalcColorWarnings);
    pick(1, 6);   // channel 7, exhaust #1
    pick(2, 0);
    // Box 7 copies the settings to the other exhaust channels, so it is enabled for an exhaust
    // channel and stays disabled for channel 5 in the test above.
    EXPECT_TRUE(c.Combo1(7)->isEnabled());
    pick(3, 0);
    type(4, "1400");
    pick(5, 0);
    type(6, "1600");
    pick(7, 0);
    pick(1, 2);   // channel 3: warnings off
    pick(2, 1);
    EXPECT_FALSE(c.CalcData(4)->isEnabled());

    // Cancel at the question returns to the window with the edits still there, so the second click
    // can keep them without any retyping.
    d.answer(MsgAnswer::Cancel);
    c.Command3()->click();
    EXPECT_FALSE(c.unloaded());
    const std::string q = d.shown.back().text;
    // Channel 8 counts as changed although it was not picked itself; it got its levels through the
    // spread from channel 7.
    EXPECT_EQ(q.rfind("You have made changes to 3 channels", 0), 0u) << q;
    for (const char* name : {"Chan 3", "Chan 7", "Chan 8"}) EXPECT_NE(q.find(name), std::string::npos) << name;
    d.answer(MsgAnswer::Yes);
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    // Turning the warnings off stores both levels as 0, in place of the 10 and 20 set above.
    EXPECT_EQ(s.config.WarningLow[3], 0);
    EXPECT_EQ(s.config.WarningHigh[3], 0);
    for (size_t k : {7u, 8u}) {
        EXPECT_EQ(s.config.WarningLow[k], 1400) << k;
        EXPECT_EQ(s.config.WarningHigh[k], 1600) << k;
    }
}

TEST_F(WarningWindow, NoChanges)
{
    frmCalcData& c = open(kCalcColorWarnings);
    // Looking at a channel is not a change, so the window closes with a plain message instead of
    // the question.
    pick(1, 4);
    d.autoOk = true;
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(d.texts().back(), "No changes were made.");
}

} // namespace
} // namespace zl
