// The channel setup panels of the calculation menu on the first example
// test, as a user works them: open a channel's description, change it,
// keep it; the table, the Read buttons with a scripted reading, the
// "Details" menu and the automatic re-zero.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/CalcDataTest.h"
#include "calcmenu/ui/ChannelPanelSteps.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "specs/LoggerSpecs.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

struct ChannelPanels : test::CalcDataTest {
    // The scripted reading a Read button gets (empty: the logger does not
    // answer) and the requests it saw.
    std::string reading;
    std::vector<std::pair<int, int>> requests;
    int compares = 0;
    int compareResult = 2;

    void SetUp() override
    {
        f.d.autoOk = true;   // messages are read back from f.d.shown
        s.dat.DatIsV2 = 1;
        s.dat.LoggerFamily = kFamilyClassic;
        s.prefs.Pref[kPrefAllowCalCorrection] = 1;
        s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoTypeItem)] = "0";
        for (int c = 6; c <= 21; ++c) {
            s.channels.ChannelType[static_cast<size_t>(c)] = "Std 0-5 Volts";
            s.channels.ChannelName[static_cast<size_t>(c)] = "Volts " + std::to_string(c);
        }
    }
    CalcMenuWindows windows()
    {
        CalcMenuWindows win;
        win.readCurrentValues = [this](int mode, int sub, CalibrationReadTarget& target) {
            requests.emplace_back(mode, sub);
            if (!reading.empty())
                target.setInput(CalibrationInputIndex(mode, sub), reading);
        };
        win.compareBoxConfiguration = [this] {
            ++compares;
            s.ui.BoxConfigMatch = compareResult;
        };
        return win;
    }
    frmCalcData& open(int mode, int channel, const std::string& type, const std::string& name = {})
    {
        s.channels.ChannelType[static_cast<size_t>(channel)] = type;
        s.channels.ChannelName[static_cast<size_t>(channel)] = name;
        s.logger.CalChannel = channel;
        return showMode(mode, windows());
    }
    std::string result() const { return w->outputText(0); }
    std::string keep(int channel)
    {
        w->Command3()->click();
        EXPECT_TRUE(w->unloaded());
        return s.channels.ChannelType[static_cast<size_t>(channel)];
    }
    int entryOf(int combo, const std::string& text) const
    {
        return w->Combo1(combo)->findText(frmCalcData::toQt(text));
    }
};

// ---- engine RPM, dyno pick-up, switches, timers, digital outputs -------------------------

TEST_F(ChannelPanels, EngineRpmPanelKeepsItsTexts)
{
    frmCalcData& d = open(kCalcEngineRpmPanel, 1, "12 Cylinder,  4 Stroke");
    EXPECT_EQ(d.comboIndex(1), 8);
    EXPECT_EQ(d.comboIndex(2), 1);
    EXPECT_EQ(d.Command3()->text(), "Keep Calib.");
    EXPECT_FALSE(d.Combo1(3)->isVisible());   // no Dyno RPM choice on this dyno type
    EXPECT_TRUE(d.Combo1(4)->isVisible());    // the classic box's filtering row
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, engine RPM channel");
    EXPECT_EQ(keep(1), "12 Cylinder,  4 Stroke");

    s.dat.LoggerFamily = kFamilyUsb;
    open(kCalcEngineRpmPanel, 1, "8 Cylinder,  4 Stroke, ( /3 )");
    EXPECT_EQ(frmCalcData::fromQt(w->Combo1(4)->currentText()), "Every 3rd pulse");
    EXPECT_EQ(result(), "8 Cylinder,  4 Stroke, ( /3 )");
    ZL_EXPECT_WINDOW_FITS(*w, "frmCalcData, engine RPM channel of the USB box");
    w->setComboIndex(4, 0);
    EXPECT_EQ(keep(1), "8 Cylinder,  4 Stroke");
}

TEST_F(ChannelPanels, DynoPickupSwitchesAndTimers)
{
    frmCalcData& d = open(kCalcEzDynoRpm, 1, "Dyno, 2 Magnets (20000)");
    EXPECT_EQ(d.comboIndex(1), 1);
    EXPECT_EQ(d.comboIndex(2), 1);
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, dyno pick-up");
    EXPECT_EQ(keep(1), "Dyno, 2 Magnets (20000)");

    open(kCalcSwitchPanel, 30, "3 Brake Switch", "Brake");
    EXPECT_EQ(w->comboIndex(1), 3);
    ZL_EXPECT_WINDOW_FITS(*w, "frmCalcData, switch channel");
    type(2, "A name of twenty chr");
    EXPECT_EQ(w->inputText(2), "A name of twenty");
    EXPECT_EQ(keep(30), "3 Brake Switch");
    EXPECT_EQ(s.channels.ChannelName[30], "A name of twenty");

    open(kCalcTimerPanel, 31, "Lap", "Laps");
    EXPECT_EQ(w->comboIndex(1), 0);
    w->setComboIndex(1, 2);
    EXPECT_EQ(keep(31), "2 Lap Timer");
}

TEST_F(ChannelPanels, DigitalOutputSettings)
{
    auto& items = s.config.DigitalOutSettings;
    items[1] = "Water pump";
    items[2] = "1";
    items[3] = "5";
    items[8] = "0";
    s.ui.CalcSubMode = 0;
    frmCalcData& d = open(kCalcDigitalOut, 0, "");
    EXPECT_FALSE(d.CalcOutData(0)->isVisible());
    EXPECT_EQ(d.inputText(1), "Water pump");
    EXPECT_EQ(d.comboIndex(3), 5);
    EXPECT_FALSE(d.CalcData(9)->isEnabled());
    EXPECT_FALSE(d.Combo1(10)->isEnabled());
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, digital output settings");
    d.setComboIndex(8, 1);
    EXPECT_TRUE(d.CalcData(9)->isEnabled());
    type(9, "250");
    d.setComboIndex(10, 7);
    d.Command3()->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(f.d.texts().back().find("VERY IMPORTANT:"), 0u);
    EXPECT_EQ(items[8], "1");
    EXPECT_EQ(items[9], "250");
    EXPECT_EQ(items[10], "7");
    EXPECT_EQ(items[2], "1");
}

// ---- the frequency panel ------------------------------------------------------------------

TEST_F(ChannelPanels, FrequencyPanelCategoriesAndTable)
{
    frmCalcData& d = open(kCalcFrequencyPanel, 2, "Other RPM, 2 Magnets (x 2.5)", "Shaft");
    EXPECT_EQ(d.comboIndex(1), 1);
    EXPECT_EQ(frmCalcData::fromQt(d.CalcSpec(2)->text()), "# Magnets");
    EXPECT_EQ(d.Combo1(2)->count(), 80);
    EXPECT_EQ(result(), "Other RPM, 2 Magnets (x 2.500)");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, frequency channel");
    save("calc-frequency-panel.png");

    // The analog category lists the sensors; a custom table shows the table.
    d.setComboIndex(1, 2);
    EXPECT_EQ(d.Combo1(2)->count(), 34);
    EXPECT_EQ(frmCalcData::fromQt(d.CalcSpec(2)->text()), "Sensor Type");
    d.setComboIndex(2, 33);
    EXPECT_TRUE(d.Frame3D4()->isVisible());
    EXPECT_EQ(d.widthTwips(), 8000);
    type(4, "Oil Flow");
    type(12, "10");
    type(13, "0");
    type(14, "200");
    type(15, "50");
    EXPECT_EQ(result(), "Cstm Table (1000) 10/0 200/50 ");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, frequency channel with its table");
    save("calc-frequency-table.png");
    EXPECT_EQ(keep(2), "Cstm Table (1000) 10/0 200/50 ");
    EXPECT_EQ(s.channels.ChannelName[2], "Oil Flow");

    // "Not Being Used" and "Air Flow" open at their own entries.
    open(kCalcFrequencyPanel, 3, "Air Flow (x 2)", "Air");
    EXPECT_EQ(w->comboIndex(1), 4);
    EXPECT_EQ(keep(3), "Air Flow (x 2.000)");
    open(kCalcFrequencyPanel, 3, "Not Being Used");
    EXPECT_EQ(w->comboIndex(1), 5);
    EXPECT_FALSE(w->Combo1(2)->isVisible());
    EXPECT_EQ(keep(3), "Not Being Used");
    open(kCalcFrequencyPanel, 4, "Dyno Wheel RPM, 0 Magnets", "Dyno");
    EXPECT_EQ(keep(4), "Dyno Wheel RPM, 1 Magnet");
}

// A description the panel has no rule for (a switch set while the logger
// was another type): the message names it and says what becomes of it;
// picking a category describes the channel anew.
TEST_F(ChannelPanels, FrequencyPanelNamesADescriptionItCannotRead)
{
    open(kCalcFrequencyPanel, 4, "WOT Switch", "WOT");
    ASSERT_EQ(f.d.shown.size(), 1u);
    const auto& said = f.d.shown[0];
    EXPECT_EQ(said.title, "Frequency Channel");
    EXPECT_NE(said.text.find("\"WOT Switch\""), std::string::npos) << said.text;
    EXPECT_NE(said.text.find("Cancel to keep the description as it stands"), std::string::npos) << said.text;
    EXPECT_EQ(w->comboIndex(1), -1);
    ZL_EXPECT_WINDOW_FITS(*w, "frmCalcData, frequency channel with a description it cannot read");
    w->setComboIndex(1, entryOf(1, "Not Being Used"));
    EXPECT_EQ(keep(4), "Not Being Used");
    EXPECT_EQ(s.channels.ChannelName[4], "WOT");
}

// ---- the analog panel ----------------------------------------------------------------------

TEST_F(ChannelPanels, AnalogPanelWithTableAndPreview)
{
    frmCalcData& d = open(kCalcAnalogPanel, 6, "Cstm Table (5v) 0.5/10 4.5/90 ", "Oil Pres");
    EXPECT_EQ(frmCalcData::fromQt(d.Combo1(1)->currentText()), "Custom (user supplies table)");
    EXPECT_EQ(d.comboIndex(7), 1);
    EXPECT_EQ(d.inputText(14), "4.5");
    EXPECT_TRUE(d.Frame3D4()->isVisible());
    auto* steps = dynamic_cast<CalibrationPanelSteps*>(&d.steps());
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->heading(0)->text(), "Volts");
    EXPECT_EQ(steps->scaleLabel(0)->text(), "90");
    EXPECT_EQ(steps->scaleLabel(2)->text(), "0.5");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, analog channel with table and preview");
    save("calc-analog-table.png");

    // Row operations need the cursor in the table.
    d.values().FocusedInput = 2;
    d.Command7(3)->click();
    EXPECT_EQ(f.d.texts().back().find("The cursor is not currently in the Sensor Calibration Table."), 0u);
    d.values().FocusedInput = 12;
    d.Command7(3)->click();   // Insert at A
    EXPECT_EQ(d.inputText(12), "");
    EXPECT_EQ(d.inputText(14), "0.5");
    type(12, "2.5");
    type(13, "50");
    EXPECT_EQ(keep(6), "Cstm Table (5v) 0.5/10 2.5/50 4.5/90 ");   // sorted on Keep
}

// A sensor text the panel's list does not offer (kept from an older
// program or another logger) shows as stored in the type list and the
// result, and Keep leaves it as it was.
TEST_F(ChannelPanels, AStoredSensorTheListLacksShowsAsStored)
{
    s.dat.LoggerFamily = 3;
    struct Case {
        int mode, channel, combo;
        const char *stored, *shown;
    } cases[] = {
        {kCalcAnalogPanel, 7, 1, "Std Temp Sender Deg F", "Std Temp Sender Deg F"},
        {kCalcAnalogPanel, 8, 1, "Std Temp Sender Deg F (corr: 2)", "Std Temp Sender Deg F"},
        {kCalcFrequencyPanel, 2, 2, "Analog Old Pressure Sender", "Old Pressure Sender"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        frmCalcData& d = open(c.mode, c.channel, c.stored, "Water Temp");
        EXPECT_EQ(frmCalcData::fromQt(d.Combo1(c.combo)->currentText()), c.shown);
        EXPECT_EQ(result(), c.stored);
        EXPECT_EQ(keep(c.channel), c.stored);
    }
}

TEST_F(ChannelPanels, AnalogThermocoupleTypesAndNames)
{
    frmCalcData& d = open(kCalcAnalogPanel, 7, "Std Thermocouple, Exh #1", "");
    d.setComboIndex(9, 1);
    EXPECT_EQ(result(), "Std Thermocouple [B], Exh #1");
    EXPECT_EQ(d.inputText(2), "Exh #1");
    EXPECT_FALSE(d.CalcData(2)->isEnabled());
    EXPECT_TRUE(d.Combo1(9)->isVisible());
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, analog channel with a thermocouple");
    s.dat.LoggerFamily = 3;   // no set-of-four question on the USB box
    EXPECT_EQ(keep(7), "Std Thermocouple [B], Exh #1");
    EXPECT_EQ(s.channels.ChannelName[7], "Exh #1");

    // A thermocouple name typed for a pressure sensor is cleared.
    open(kCalcAnalogPanel, 8, "25 PSI MSI600 Sensor", "Head Temp 2");
    EXPECT_EQ(keep(8), "25 PSI MSI600 Sensor");
    EXPECT_EQ(s.channels.ChannelName[8], "");

    // A blank name is refused.
    open(kCalcAnalogPanel, 8, "Std 0-5 Volts", "");
    w->Command3()->click();
    EXPECT_FALSE(w->unloaded());
    EXPECT_EQ(f.d.texts().back(), "You must enter a Data Name before you can use this calibration.");
}

TEST_F(ChannelPanels, AnalogSetOfFourOnTheClassicBox)
{
    for (int c = 6; c <= 9; ++c) {
        s.channels.ChannelType[static_cast<size_t>(c)] = "Std Thermocouple [A], Exh #" + std::to_string(c - 5);
        s.channels.ChannelName[static_cast<size_t>(c)] = "Exh #" + std::to_string(c - 5);
    }
    open(kCalcAnalogPanel, 7, "Std Thermocouple [A], Exh #2", "Exh #2");
    w->setComboIndex(1, entryOf(1, "Std 0-5 Volts"));
    type(2, "Volts");
    f.d.answer(MsgAnswer::No);
    w->Command3()->click();
    EXPECT_FALSE(w->unloaded());
    EXPECT_EQ(f.d.shown.back().title, "Change Rows 1,3,4 to A Generic (non-thermocouple) Calibration");
    EXPECT_EQ(s.channels.ChannelType[6], "Std Thermocouple [A], Exh #1");
    EXPECT_EQ(s.channels.ChannelType[7], "Std Thermocouple [A], Exh #2");

    f.d.answer(MsgAnswer::Yes);
    w->Command3()->click();
    ASSERT_TRUE(w->unloaded());
    for (int c : {6, 8, 9}) {
        EXPECT_EQ(s.channels.ChannelType[static_cast<size_t>(c)], "Std 0-5 Volts");
        EXPECT_EQ(s.channels.ChannelName[static_cast<size_t>(c)], "");
    }
    EXPECT_EQ(s.channels.ChannelType[7], "Std 0-5 Volts");
    EXPECT_EQ(s.channels.ChannelName[7], "Volts");
}

// ---- live reads ------------------------------------------------------------------------------

TEST_F(ChannelPanels, CorrectionReadFromAScriptedReading)
{
    s.ui.BoxConfigMatch = 0;
    frmCalcData& d = open(kCalcAnalogPanel, 6, "Cstm 0-4096 (4096) = 0-4096 Block Temp (corr: 2)", "Block Temp");
    EXPECT_EQ(d.comboIndex(7), 0);
    EXPECT_EQ(d.inputText(8), "2");
    ASSERT_TRUE(d.Command6(3)->isEnabled());
    reading = "65";
    f.d.answer(MsgAnswer::Yes);         // do the correction read
    f.d.answer(MsgAnswer::Yes);         // the box is hooked up
    f.d.answerText("70");               // the desired reading
    d.Command6(3)->click();
    EXPECT_EQ(compares, 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(kLiveModeAnalog, 3));
    EXPECT_EQ(d.inputText(8), "5");
    EXPECT_EQ(result(), "Cstm 0-4096 (4096) = 0-4096 Block Temp (corr: 5)");

    // Matched before: nothing asked but the correction and the desired
    // reading; Cancel keeps the correction as it was.
    f.d.answer(MsgAnswer::Yes);
    f.d.answerCancel();
    d.Command6(3)->click();
    EXPECT_EQ(compares, 1);
    EXPECT_EQ(d.inputText(8), "5");

    // A first reading asks nothing at all.
    reading = "812";
    d.Command6(0)->click();
    EXPECT_EQ(d.inputText(4), "812");
}

TEST_F(ChannelPanels, MismatchedBoxDisablesTheReadButtons)
{
    compareResult = 0;
    frmCalcData& d = open(kCalcAnalogPanel, 6, "Cstm 0.5-4.5 (5v) = 0-100 Oil Pres", "Oil Pres");
    EXPECT_EQ(result(), "Cstm 0.5-4.5 (5v) = 0-100 Oil Pres");
    reading = "1.5";
    f.d.answer(MsgAnswer::Yes);   // hooked up
    f.d.answer(MsgAnswer::No);    // do not return to the specs screen
    d.Command6(0)->click();
    EXPECT_EQ(s.ui.BoxConfigMatch, -1);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(d.Command6(0)->isEnabled());
    EXPECT_FALSE(d.Command6(3)->isEnabled());
}

TEST_F(ChannelPanels, TableReadFillsTheCurrentRow)
{
    frmCalcData& d = open(kCalcFrequencyPanel, 2, "Cstm Table (1000) 10/0 200/50 ", "Flow");
    s.ui.BoxConfigMatch = 2;   // compared earlier in this opening
    reading = "123.4";
    ASSERT_TRUE(d.Command6(2)->isVisible());
    ASSERT_TRUE(d.Command6(2)->isEnabled());
    d.values().FocusedInput = 4;   // the name had the focus last
    d.Command6(2)->click();
    ASSERT_FALSE(f.d.texts().empty());
    EXPECT_EQ(f.d.texts().back().find("The cursor is not currently"), 0u);
    d.values().FocusedInput = 15;
    d.Command6(2)->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(kLiveModeFrequency, 2));
    EXPECT_EQ(d.inputText(14), "123.4");
}

// ---- "Details" -----------------------------------------------------------------------------

TEST_F(ChannelPanels, DetailsSetFilteringAndExpectedMaximum)
{
    s.channels.MasterChannelFilter[6] = 1;
    s.channels.MasterChannelMaxExpected[6] = "abc";
    frmCalcData& d = open(kCalcAnalogPanel, 6, "Std 0-5 Volts", "Volts");
    f.d.autoOk = false;   // every message scripted
    EXPECT_TRUE(d.Command9()->isVisible());
    f.d.answerText("3.5");
    f.d.answer(MsgAnswer::OK);
    f.d.answerText("2.5");
    d.mnuPop()->actions()[0]->trigger();
    EXPECT_EQ(s.channels.MasterChannelFilter[6], 2);
    EXPECT_NE(f.d.shown[0].text.find("(currently 'Light')"), std::string::npos);
    EXPECT_EQ(f.d.shown[1].text, "The value must be between 0 and 3.  Try again (or click on Cancel).");

    f.d.answerText(" ");
    f.d.answer(MsgAnswer::OK);
    f.d.answerText("250.50");
    d.mnuPop()->actions()[1]->trigger();
    EXPECT_EQ(s.channels.MasterChannelMaxExpected[6], "250.50");
    EXPECT_NE(f.d.shown[3].text.find("(currently = 0)"), std::string::npos);
}

// ---- the automatic re-zero ---------------------------------------------------------------

TEST_F(ChannelPanels, RezeroClosesByItselfOrCancels)
{
    s.dat.LoggerFamily = kFamilyUsb;   // no question before the read
    s.logger.RezeroState = 1;
    s.live.RezeroResult = "5";
    reading = "2.6";
    open(kCalcAnalogPanel, 10, "LF Shock 0.5-4.5 (5v) = 0-100 LF Shock", "LF Shock");
    ASSERT_TRUE(w);
    for (int k = 0; k < 5 && !w->unloaded(); ++k)
        QApplication::processEvents();
    EXPECT_TRUE(w->unloaded());
    // The 2.6 V read on the USB box's 5-volt input is 2.6 x 1024 / 5 =
    // 532.48, so 532 counts, 532 x 5 / 1024 = 2.59765625 V; the sensor's
    // 0.5 to 4.5 V give 0 to 100, so it reads (2.59765625 - 0.5) x 25 =
    // 52.44140625. To read the re-zero's 5 the correction is 5 - 52.441.
    EXPECT_EQ(s.channels.ChannelType[10], "LF Shock 0.5-4.5 (5v) = 0-100 LF Shock (corr: -47.441)");

    // The logger does not answer: the panel cancels.
    s.logger.RezeroState = 1;
    reading.clear();
    open(kCalcAnalogPanel, 11, "RF Shock 0.5-4.5 (5v) = 0-100 RF Shock", "RF Shock");
    for (int k = 0; k < 5 && !w->unloaded(); ++k)
        QApplication::processEvents();
    EXPECT_TRUE(w->unloaded());
    EXPECT_EQ(s.logger.RezeroState, -5);
    EXPECT_EQ(s.channels.ChannelType[11], "RF Shock 0.5-4.5 (5v) = 0-100 RF Shock");
}

} // namespace
} // namespace zl
