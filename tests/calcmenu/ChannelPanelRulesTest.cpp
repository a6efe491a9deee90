/*
 * Checks the rules behind the channel edit panels: how a stored description text becomes list
 * entries and field values, and how those become a description again. The panel tests share one
 * path: a Load function splits the text, its result fills an inputs struct, and a Compose function
 * writes the text that is compared with the stored one. Two helpers, keepFreq and openAnalog, do
 * that copying for the frequency and analog panels, so a new input field has to be carried over
 * there too. The remaining tests cover the sensor lists, the calibration table cells, correction
 * arithmetic, keep refusals and switch names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "calcmenu/CalTable.h"
#include "calcmenu/ChannelDescriptions.h"
#include "calcmenu/ChannelPanelRules.h"
#include "calcmenu/SensorLists.h"
#include "library/ChannelTexts.h"

namespace zl {
namespace {

// The order matters, because the tests name categories by position: 0 is the dyno wheel, 1 other
// RPM, 2 the analog sensor, 4 air flow and 5 not being used. Inserting an entry shifts the
// expected numbers below.
const std::vector<std::string> kCategories = {"Dyno Wheel RPM", "Other RPM", "Analog Sensor",
                                              "Fuel Flow",      "Air Flow",  "Not Being Used"};

// ---- engine RPM and dyno pick-up --------------------------------------------------

TEST(EngineRpmPanel, DescriptionsOpenAtTheirEntriesAndComeBackUnchanged)
{
    // Entries are list positions, not the numbers in the text: 8 cylinders is entry 6, 12 is entry
    // 8 and 16 is entry 9. Stroke entry 1 is the 4 stroke. What rowEntry means depends on the row
    // shown: entry 2 is "/3" on the pulses row, entry 1 is filtering off on the classic row.
    struct Case {
        const char* desc;
        RpmPulseRow row;
        int count, stroke, rowEntry;
        const char* back;
    } cases[] = {
        {"12 Cylinder,  4 Stroke", RpmPulseRow::Hidden, 8, 1, 0, "12 Cylinder,  4 Stroke"},
        {"16 Cylinder,  2 Stroke", RpmPulseRow::Hidden, 9, 0, 0, "16 Cylinder,  2 Stroke"},
        {"8 Cylinder,  4 Stroke, ( /3 )", RpmPulseRow::UsbPulses, 6, 1, 2, "8 Cylinder,  4 Stroke, ( /3 )"},
        {"8 Cylinder,  4 Stroke, Filtering OFF", RpmPulseRow::ClassicFilter, 6, 1, 1,
         "8 Cylinder,  4 Stroke, Filtering OFF"},
        // Without the Dyno RPM choice a dyno text becomes a cylinder text.
        {"Dyno,  4 Magnets", RpmPulseRow::Hidden, 3, 0, 0, "4 Cylinder,  2 Stroke"},
        {"1 Cylinder,  4 Stroke", RpmPulseRow::Hidden, 0, 1, 0, "1 Cylinder,  4 Stroke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        // The false withholds the Dyno RPM choice, which is why "Dyno,  4 Magnets" opens at count
        // entry 3 and stroke entry 0 and is written back as 4 cylinders, 2 stroke.
        const EngineRpmInputs in = LoadEngineRpm(c.desc, false, c.row);
        EXPECT_EQ(in.countEntry, c.count);
        EXPECT_EQ(in.strokeEntry, c.stroke);
        EXPECT_EQ(in.rowEntry, c.rowEntry);
        EXPECT_EQ(ComposeEngineRpm(in), c.back);
    }
}

// With the dyno choice offered, the same magnet text that turned into a cylinder text above
// survives unchanged. The second half shows that row entry 0 drops the pulse suffix instead of
// writing one.
TEST(EngineRpmPanel, DynoChoiceAndAllPulses)
{
    EngineRpmInputs in = LoadEngineRpm("Dyno,  4 Magnets", true, RpmPulseRow::Hidden);
    EXPECT_TRUE(in.dyno);
    EXPECT_EQ(ComposeEngineRpm(in), "Dyno,  4 Magnets");
    in = LoadEngineRpm("8 Cylinder,  4 Stroke, ( /3 )", false, RpmPulseRow::UsbPulses);
    in.rowEntry = 0;   // "All pulses"
    EXPECT_EQ(ComposeEngineRpm(in), "8 Cylinder,  4 Stroke");
}

// Loading gives zero-based entries while ComposeEzDyno takes the real numbers: 2 magnets at 20000
// load as entries 1 and 1, but are composed from 2 and 20000. A caller has to translate between
// the two.
TEST(EzDynoPanel, MagnetsAndSignalRate)
{
    const EzDynoInputs in = LoadEzDyno("Dyno, 2 Magnets (20000)");
    EXPECT_EQ(in.magnetEntry, 1);
    EXPECT_EQ(in.rateEntry, 1);
    EXPECT_EQ(ComposeEzDyno(2, 20000), "Dyno, 2 Magnets (20000)");
    EXPECT_EQ(LoadEzDyno("Dyno, 9 Magnets (30000)").magnetEntry, 0);   // above 6 opens as 1
    EXPECT_EQ(LoadEzDyno("Dyno, 3 Magnets (30000)").rateEntry, 2);
    // A text without a rate opens at rate entry 0, yet composing with a rate of 0 gives no text,
    // so the entry must not be passed on as if it were the rate.
    EXPECT_EQ(LoadEzDyno("Dyno, 3 Magnets").rateEntry, 0);
    EXPECT_EQ(ComposeEzDyno(2, 0), "");
}

// ---- details routines --------------------------------------------------------------

TEST(ChannelDetails, SetChannelCorrection)
{
    struct Case {
        const char *desc, *corr, *out;
    } cases[] = {
        {"Std RTD Air Temp (corr: 2)", "5", "Std RTD Air Temp (corr: 5)"},
        {"Std RTD Air Temp (corr: 2)", "", "Std RTD Air Temp"},
        {"Std RTD Air Temp", "", "Std RTD Air Temp"},
        {"Std RTD Air Temp", "-1.5", "Std RTD Air Temp (corr: -1.5)"},
    };
    for (const Case& c : cases) {
        // SetChannelCorrection edits the string in place, so each case works on its own copy. An
        // empty correction removes the whole "(corr: ...)" part, and a new one replaces the old
        // instead of being added after it.
        std::string d = c.desc;
        SetChannelCorrection(d, c.corr);
        EXPECT_EQ(d, c.out) << c.desc << " with " << c.corr;
    }
}

TEST(ChannelDetails, ClassifyFreqChannel)
{
    // The kind numbers agree with the positions in kCategories, so fuel flow is 3 and air flow 4.
    // Missing parts default to 1: "Air Flow" has one magnet and ratio 1. A text with only a magnet
    // count, "3 Magnets", counts as other RPM.
    struct Case {
        const char* desc;
        int kind, magnets;
        double ratio;
    } cases[] = {
        {"Fuel Flow (x 1.25)", 3, 1, 1.25},         {"Dyno Wheel RPM, 4 Magnets", 0, 4, 1},
        {"Air Flow", 4, 1, 1},                      {"Dyno Wheel RPM, 12 Magnets", 0, 12, 1},
        {"Other RPM, 2 Magnets (x 2.5)", 1, 2, 2.5}, {"3 Magnets", 1, 3, 1},
    };
    for (const Case& c : cases) {
        const FreqClass f = ClassifyFreqChannel(c.desc);
        EXPECT_EQ(f.kind, c.kind) << c.desc;
        EXPECT_EQ(f.magnets, c.magnets) << c.desc;
        EXPECT_DOUBLE_EQ(f.ratio, c.ratio) << c.desc;
    }
}

TEST(ChannelDetails, FilteringAndExpectedMaximumAnswers)
{
    // A blank answer means no filtering, not a refusal. The fraction of 2.5 is dropped, but 3.5 is
    // refused, so cutting the number to a whole one before the range check would wrongly let it in
    // as 3.
    EXPECT_EQ(FilterLevelOf(" "), 0);
    EXPECT_EQ(FilterLevelOf("2.5"), 2);
    EXPECT_EQ(FilterLevelOf("3.5"), std::nullopt);
    EXPECT_EQ(FilterLevelOf("-1"), std::nullopt);
    EXPECT_EQ(MaxExpectedOf(" "), std::nullopt);
    EXPECT_EQ(MaxExpectedOf("abc"), std::nullopt);
    // The answer comes back as typed text, trailing zero included, so converting it to a number
    // and back would break this check.
    EXPECT_EQ(MaxExpectedOf("250.50"), "250.50");
    EXPECT_EQ(MaxExpectedOf("100001"), std::nullopt);
    EXPECT_EQ(FilterPrompt(1),
              "Enter the amount of filtering you want the program to use for this channel (currently 'Light'), a "
              "number from 0 to 3:\r\n   0 = None\r\n   1 = Light\r\n   2 = Medium\r\n   3 = Heavy\r\n");
}

// ---- lists ---------------------------------------------------------------------------

TEST(SensorLists, FrequencyAndAnalogLists)
{
    // Positions are checked as well as the size, since a row moved within the list would leave the
    // count at 34. The flag changes the torque unit at row 22 from ft lbs to NM.
    const auto freq = FrequencySensorList(false);
    ASSERT_EQ(freq.size(), 34u);
    EXPECT_EQ(freq.front(), "Std 0-15 PSI");
    EXPECT_EQ(freq[12], "Std Frequency (Hz)");
    EXPECT_EQ(freq[22], "Dyno Torque, ft lbs");
    EXPECT_EQ(freq[23], "Throttle");
    EXPECT_EQ(freq[32], "Custom (user supplies specs)");
    EXPECT_EQ(freq[33], "Custom (user supplies table)");
    EXPECT_EQ(FrequencySensorList(true)[22], "Dyno Torque, NM");

    // Both lists are for channel 7 and differ by family and unit. The second is two rows longer
    // because the recording and WOT switches sit at 35 and 36, which pushes the custom entries
    // down. Channels 22 and 25 below get short lists of their own instead.
    const auto classic = AnalogDataTypeList(7, 0, false);
    const auto usb = AnalogDataTypeList(7, 3, true);
    ASSERT_EQ(classic.size(), 37u);
    ASSERT_EQ(usb.size(), 39u);
    EXPECT_EQ(classic[9], "Std Thermocouple, Exh #10");
    EXPECT_EQ(classic[34], "Dyno Torque, ft lbs");
    EXPECT_EQ(usb[34], "Dyno Torque, NM");
    EXPECT_EQ(usb[35], "Recording Switch");
    EXPECT_EQ(usb[36], "WOT Switch");
    EXPECT_EQ(usb[37], "Custom (user supplies specs)");
    EXPECT_EQ(AnalogDataTypeList(22, 0, false),
              (std::vector<std::string>{"L/R (lat) Accel", "F/B (long) Accel", "U/D (vert) Accel"}));
    EXPECT_EQ(AnalogDataTypeList(25, 3, false),
              (std::vector<std::string>{"Switch, Brake", "Switch, Throttle", "Switch, General"}));
    EXPECT_EQ(MagnetCountList().back(), "80");
}

// ---- the frequency panel --------------------------------------------------------------

// Opens `desc` in the frequency panel and keeps it at once.
std::string keepFreq(const std::string& desc, const std::string& name, int channel = 2, bool corr = true)
{
    // The name is a separate argument because it is stored apart from the description. A two-point
    // text ends with the name, so the case must pass the same one to get its text back.
    const FreqPanelLoad load = LoadFreqPanel(desc, kCategories, channel, corr);
    FreqPanelInputs in;
    in.categories = kCategories;
    in.category = load.category;
    in.magnetEntry = load.magnetEntry;
    in.ratio = load.ratio;
    const auto sensors = FrequencySensorList(false);
    // The key is only a fragment, and the first sensor containing it wins. An empty key has to be
    // skipped: find() matches an empty string at position 0, so the first sensor in the list would
    // be chosen for channels that have none.
    if (!load.sensorKey.empty())
        for (const auto& s : sensors)
            if (s.find(load.sensorKey) != std::string::npos) {
                in.sensor = s;
                break;
            }
    in.name = name;
    in.value1 = load.value1;
    in.freq1 = load.freq1;
    in.value2 = load.value2;
    in.freq2 = load.freq2;
    in.correction = load.correction;
    in.cells = load.cells;
    in.allowCorrection = corr;
    // The comparison is made on the text after FreqKeepText, the form that is kept, not on the raw
    // composed description.
    return FreqKeepText(ComposeFreqPanel(in).description);
}

TEST(FrequencyPanel, RoundTrips)
{
    // Not every text returns letter for letter. A ratio is rewritten with three decimals, so 2.5
    // becomes 2.500; 0 magnets becomes "1 Magnet" in the singular; and an empty description
    // becomes "Not Being Used".
    struct Case {
        const char *desc, *name, *back;
    } cases[] = {
        {"Cstm 10-200 Hz = 0-50 Oil Flow", "Oil Flow", "Cstm 10-200 Hz = 0-50 Oil Flow"},
        {"Cstm Table (1000) 10/0 200/50 ", "Flow", "Cstm Table (1000) 10/0 200/50 "},
        {"Other RPM, 2 Magnets (x 2.5)", "Shaft", "Other RPM, 2 Magnets (x 2.500)"},
        {"Air Flow (x 2)", "Air", "Air Flow (x 2.000)"},
        {"Fuel Flow", "Fuel", "Fuel Flow"},
        {"Dyno Wheel RPM, 10 Magnets", "Dyno", "Dyno Wheel RPM, 10 Magnets"},
        {"Dyno Wheel RPM, 0 Magnets", "Dyno", "Dyno Wheel RPM, 1 Magnet"},
        {"Not Being Used", "", "Not Being Used"},
        {"", "", "Not Being Used"},
        {"Analog Std RTD Air Temp (corr: 2)", "Air", "Analog Std RTD Air Temp (corr: 2)"},
        {"DynoTq 1-2 Hz = 0-100 Torque", "Torque", "DynoTq 1-2 Hz = 0-100 Torque"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keepFreq(c.desc, c.name), c.back) << c.desc;
}

TEST(FrequencyPanel, CategoriesOpenAtTheirOwnEntries)
{
    EXPECT_EQ(LoadFreqPanel("Air Flow", kCategories, 2, false).category, 4);
    EXPECT_EQ(LoadFreqPanel("Not Being Used", kCategories, 2, false).category, 5);
    EXPECT_EQ(LoadFreqPanel("Not Being Used", kCategories, 2, false).ratio, "1");
    EXPECT_EQ(LoadFreqPanel("", kCategories, 2, false).category, 5);
    // An empty description opens at the same category as "Not Being Used" but leaves the ratio
    // blank, where the written text gives "1".
    EXPECT_EQ(LoadFreqPanel("", kCategories, 2, false).ratio, "");
    // The switch category exists only when it is appended, here as entry 6. Having it in the list
    // is not enough: the same text opens on channel 3 but is reported unknown on channel 2.
    auto withSwitch = kCategories;
    withSwitch.push_back(kOnOffCategory);
    EXPECT_EQ(LoadFreqPanel("On/Off Switch", withSwitch, 3, false).category, 6);
    EXPECT_TRUE(LoadFreqPanel("On/Off Switch", withSwitch, 2, false).unknown);
    EXPECT_EQ(FreqCategoryOf(withSwitch, 6), FreqCategory::NoSensor);
    EXPECT_EQ(FreqCategoryOf(kCategories, 4), FreqCategory::Flow);
}

TEST(FrequencyPanel, MagnetWordsRatiosAndEmptyTwoPoint)
{
    // One inputs struct is changed step by step, so each check depends on the values set before
    // it. Magnet entry 0 means 1 magnet and entry 2 means 3. Ratios of "1" and "0" both leave out
    // the "(x ...)" part.
    FreqPanelInputs in;
    in.categories = kCategories;
    in.category = 1;
    in.magnetEntry = 0;
    in.ratio = "1";
    EXPECT_EQ(ComposeFreqPanel(in).description, "Other RPM, 1 Magnet");
    in.ratio = "0";
    in.magnetEntry = 2;
    EXPECT_EQ(ComposeFreqPanel(in).description, "Other RPM, 3 Magnets");
    // A ratio of 2 would be written for other RPM, but the dyno wheel category leaves it out.
    in.category = 0;
    in.ratio = "2";
    EXPECT_EQ(ComposeFreqPanel(in).description, "Dyno Wheel RPM, 3 Magnets");
    // From here the custom sensor needs a complete two-point calibration. The name is the only
    // thing missing at first; once it is filled in, equal values of 0 at 10 and 200 Hz are refused
    // on their own account. An empty description is the refusal.
    in.category = 2;
    in.sensor = "Custom (user supplies specs)";
    in.value1 = "0";
    in.freq1 = "10";
    in.value2 = "50";
    in.freq2 = "200";
    EXPECT_EQ(ComposeFreqPanel(in).description, "");   // blank name
    in.name = "Flow";
    in.value2 = "0";
    EXPECT_EQ(ComposeFreqPanel(in).description, "");   // equal values
}

// ---- the analog panel -----------------------------------------------------------------

AnalogPanelInputs openAnalog(const std::string& desc, const std::string& name, int channel = 6, int family = 0)
{
    // Fills the analog inputs from a stored description, as the panel does on opening, and leaves
    // the composing to the test, so a test can change single fields first.
    const AnalogPanelLoad load = LoadAnalogPanel(desc, true);
    AnalogPanelInputs in;
    in.channel = channel;
    in.types = AnalogDataTypeList(channel, family, false);
    // The type list must be filled before this call, which may append the stored sensor to it. The
    // returned row is valid only for this extended list, so the two have to stay together.
    in.type = RowShowingStored(in.types, AnalogTypeEntry(load, in.types), AddedTypeEntry(load));
    in.name = name;
    in.value1 = load.value1;
    in.reading1 = load.reading1;
    in.value2 = load.value2;
    in.reading2 = load.reading2;
    // A negative range means the text gave none, and entry 1 is used in its place.
    in.range = load.range < 0 ? 1 : load.range;
    in.correction = load.correction;
    // Letters count from 1 and entries from 0: [A] is letter 1 and entry 0, [B] is entry 1. Letter
    // 0 gives -1, no selection.
    in.thermocouple = load.letter - 1;
    // The trailing space is part of the tag; comparing without it would leave the signal at 0.
    in.signal = load.powerTag == "{HP} " ? 1 : load.powerTag == "{KW} " ? 2 : 0;
    in.cells = load.cells;
    in.allowCorrection = true;
    return in;
}

TEST(AnalogPanel, RoundTrips)
{
    struct Case {
        const char *desc, *name, *back;
    } cases[] = {
        {"Cstm 0.5-4.5 (5v) = 0-100 Oil Pres", "Oil Pres", "Cstm 0.5-4.5 (5v) = 0-100 Oil Pres"},
        {"Cstm Table (5v) 0.5/10 4.5/90 ", "Pres", "Cstm Table (5v) 0.5/10 4.5/90 "},
        {"Cstm 100-4000 (4096) = 0-100 Pos", "Pos", "Cstm 100-4000 (4096) = 0-100 Pos"},
        {"25 PSI MSI600 Sensor", "Fuel Pres", "25 PSI MSI600 Sensor"},
        {"Std RTD Air Temp (corr: 2)", "Air", "Std RTD Air Temp (corr: 2)"},
        {"Std Thermocouple [A], Exh #1", "Exh #1", "Std Thermocouple [A], Exh #1"},
        // Sensor texts the list does not offer show and keep as stored.
        {"Std Temp Sender Deg F", "Water Temp", "Std Temp Sender Deg F"},
        {"Old Sender (corr: 3)", "Oil", "Old Sender (corr: 3)"},
    };
    for (const Case& c : cases) {
        const AnalogPanelInputs in = openAnalog(c.desc, c.name);
        // Stops before composing if no row was found. Even the two texts the list does not offer
        // must pass, since opening them adds a row.
        ASSERT_GE(in.type, 0) << c.desc;
        const AnalogPanelResult r = ComposeAnalogPanel(in);
        EXPECT_EQ(r.description, c.back) << c.desc;
    }
}

// A stored value a list does not hold is added to it and shown; one it
// holds is shown where it is; nothing stored shows nothing.
TEST(ChoiceShowingStored, AddsOnlyWhatTheListLacks)
{
    // The three calls build on one list. An entry already found is returned as it is, a blank
    // stored text adds nothing and returns -1, and an unknown one goes to the end as row 2, so the
    // rows before it keep their numbers.
    std::vector<std::string> list{"A", "B"};
    EXPECT_EQ(RowShowingStored(list, 1, "B"), 1);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(RowShowingStored(list, -1, "  "), -1);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(RowShowingStored(list, -1, "Old Sender"), 2);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "Old Sender"}));
}

TEST(AnalogPanel, PowerTaggedDynoTorqueKeepsItsTag)
{
    // The tag stands between "DynoTq" and the first reading, so loading has to lift it out for
    // reading1 to come out as 0.5.
    const std::string desc = "DynoTq {HP} 0.5-4.5 (5v) = 0-500 Torque";
    const AnalogPanelLoad load = LoadAnalogPanel(desc, true);
    EXPECT_EQ(load.powerTag, "{HP} ");
    EXPECT_EQ(load.reading1, "0.5");
    AnalogPanelInputs in = openAnalog(desc, "Torque");
    // The signal entry still says {HP}, but with the row hidden composing leaves the tag out.
    // RestorePowerTag then puts back the loaded one; without that step, keeping the channel would
    // lose it.
    in.signalShown = false;   // preference 59 off: the tag goes back at Keep
    const std::string composed = ComposeAnalogPanel(in).description;
    EXPECT_EQ(composed, "DynoTq 0.5-4.5 (5v) = 0-500 Torque");
    EXPECT_EQ(RestorePowerTag(composed, load.powerTag, false), desc);
    in.signalShown = true;
    EXPECT_EQ(ComposeAnalogPanel(in).description, desc);
}

TEST(AnalogPanel, ThermocoupleLetterAndLockedName)
{
    // A numbered exhaust thermocouple supplies its own name, the part after the comma, and locks
    // the name field. The "Misc" type below leaves the field open and returns no name, so "Block"
    // stays as entered.
    AnalogPanelInputs in = openAnalog("Std Thermocouple, Exh #1", "");
    in.thermocouple = 1;
    AnalogPanelResult r = ComposeAnalogPanel(in);
    EXPECT_EQ(r.description, "Std Thermocouple [B], Exh #1");
    EXPECT_EQ(r.name, "Exh #1");
    EXPECT_FALSE(r.nameEnabled);
    in = openAnalog("Std Thermocouple, Misc", "Block");
    r = ComposeAnalogPanel(in);
    EXPECT_TRUE(r.nameEnabled);
    EXPECT_FALSE(r.name.has_value());
}

TEST(AnalogPanel, TwoPointNeedsANameAndTwoDifferentPoints)
{
    // The two refusals are tested apart: first only the name is missing, then the name is present
    // and both values are 0.
    AnalogPanelInputs in = openAnalog("Cstm 0.5-4.5 (5v) = 0-100 Oil Pres", "");
    EXPECT_EQ(ComposeAnalogPanel(in).description, "");
    in.name = "Oil";
    in.value2 = in.value1;
    EXPECT_EQ(ComposeAnalogPanel(in).description, "");
}

TEST(AnalogPanel, AxesAndSwitchesNameThemselves)
{
    // The stored name is the standard name of another axis, so it is replaced by that of the
    // chosen type. A name typed by the user, "Fore-Aft", is left alone, which shows as no name in
    // the result.
    AnalogPanelInputs in = openAnalog("F/B (long) Accel", "L/R (lat) Accel", 23);
    const AnalogPanelResult r = ComposeAnalogPanel(in);
    EXPECT_EQ(r.description, "F/B (long) Accel");
    EXPECT_EQ(r.name, "F/B (long) Accel");
    in.name = "Fore-Aft";
    EXPECT_FALSE(ComposeAnalogPanel(in).name.has_value());
}

TEST(AnalogPanel, KeepRefusalsAndTheSetOfFour)
{
    // The result is the message to show, and an empty string means the calibration may be kept. A
    // name of one space counts as missing. Of the thermocouple cases, [A] with entry 0 and no
    // letter with -1 are refused, while [B] passes.
    EXPECT_EQ(AnalogKeepRefusal("Std 0-5 Volts", " ", 0, false, -1),
              "You must enter a Data Name before you can use this calibration.");
    EXPECT_NE(AnalogKeepRefusal("Std Thermocouple [A], Misc", "x", 1, true, 0), "");
    EXPECT_NE(AnalogKeepRefusal("Std Thermocouple, Misc", "x", 0, true, -1), "");
    EXPECT_EQ(AnalogKeepRefusal("Std Thermocouple [B], Misc", "x", 1, true, 1), "");

    // The vector is indexed by channel number, and rows 1 to 16 are channels 6 to 21, hence 22
    // elements. Channel 7 is row 2, so the rest of its set is rows 1, 3 and 4, or channels 6, 8
    // and 9.
    std::vector<std::string> types(22);
    types[6] = "Std Thermocouple [A], Exh #1";
    types[7] = "Std Thermocouple [A], Exh #2";
    types[8] = "Std Thermocouple [A], Exh #3";
    types[9] = "Std Thermocouple [A], Exh #4";
    const auto change = PlanSetOfFour(7, "Std 0-5 Volts", 0, -1, types);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->title, "Change Rows 1,3,4 to A Generic (non-thermocouple) Calibration");
    EXPECT_EQ(change->question,
              "A Generic (non-thermocouple) Calibration must be assigned in sets of 4, Analog Channels 1-4, 5-8, 9-12 "
              "or 13-16.  The other channels in this set (1,3,4) will now be assigned as A Generic "
              "(non-thermocouple) Calibrations.\r\rDo you still want to make this change?\r\r(Choose No for no "
              "changes.)");
    EXPECT_EQ(change->channels, (std::vector<int>{6, 8, 9}));
    EXPECT_EQ(change->newType, "Std 0-5 Volts");
    EXPECT_TRUE(change->clearThermocoupleNames);
    EXPECT_FALSE(PlanSetOfFour(7, "Std 0-5 Volts", 3, -1, types));   // not a classic box

    // Channel 7 still holds its thermocouple here; the other three are now generic. In this
    // direction the plan lists the edited channel as well, so all four take the new type, whereas
    // the change to generic listed only the other three.
    types[6] = types[8] = types[9] = "Std 0-5 Volts";
    const auto toTc = PlanSetOfFour(7, "Std Thermocouple [A], Misc", 0, 0, types);
    ASSERT_TRUE(toTc);
    EXPECT_EQ(toTc->channels, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(toTc->newType, "Std Thermocouple [A], Misc");
    EXPECT_NE(toTc->question.find("You will loose any calibration data currently set for channels 1,3,4 ."),
              std::string::npos);
    EXPECT_FALSE(PlanSetOfFour(7, "Std Thermocouple [B], Misc", 0, 1, types));   // an external amplifier
    EXPECT_TRUE(IsThermocoupleName("Head Temp 2"));
}

TEST(AnalogPanel, DynoTorqueChannelMessage)
{
    // An empty message means the channel suits the box. The second argument decides which channels
    // do: with 1 only channel 6 is named, with 3 channels 4, 5 and 6 are.
    EXPECT_EQ(DynoTorqueChannelMessage(6, 0), "");
    EXPECT_EQ(DynoTorqueChannelMessage(5, 3), "");
    EXPECT_EQ(DynoTorqueChannelMessage(7, 1),
              "The Zephlog software is set up for the Dyno Torque channel to be on Channel 6 (the 4th analog "
              "channel).\r\rIt is strongly recommended you 'Cancel' out of this screen and assign Dyno Torque to "
              "that channel.");
    EXPECT_NE(DynoTorqueChannelMessage(7, 3).find("Channels 4, 5 or 6"), std::string::npos);
}

// ---- the calibration table -----------------------------------------------------------

TEST(CalTable, DescriptionBothWays)
{
    // Cells lie flat in pairs, the signal at an even index and its value at the odd one after it.
    // The written text has a space after every pair, the last included, and reading it back must
    // leave the unused cells empty for the arrays to compare equal.
    CalCells cells{};
    cells[0] = "0.5";
    cells[1] = "10";
    cells[2] = "4.5";
    cells[3] = "90";
    EXPECT_EQ(CalTableDescription(cells, 1), "Cstm Table (5v) 0.5/10 4.5/90 ");
    EXPECT_EQ(CalCellsFromText(" (5v) 0.5/10 4.5/90 "), cells);
    // The value 90 is still in cells[3], but its row has no signal, so the text stops after the
    // first pair. Range 0 writes "(4096)" where 1 wrote "(5v)".
    cells[2].clear();   // a blank cell ends the list
    EXPECT_EQ(CalTableDescription(cells, 0), "Cstm Table (4096) 0.5/10 ");
}

TEST(CalTable, SortInsertDelete)
{
    // Rows are sorted by signal as numbers, each value moving with its signal. The row with a
    // blank signal is cleared altogether, its 10 included, and the blank row ends up after the
    // filled ones.
    CalCells cells{};
    cells[0] = "4.5", cells[1] = "90";
    cells[2] = "", cells[3] = "10";
    cells[4] = "0.5", cells[5] = "5";
    cells[6] = "2.5", cells[7] = "50";
    cells[8] = "-2000", cells[9] = "-1";   // far below every other signal: kept
    SortCalRows(cells);
    EXPECT_EQ((std::vector<std::string>(cells.begin(), cells.begin() + 10)),
              (std::vector<std::string>{"-2000", "-1", "0.5", "5", "2.5", "50", "4.5", "90", "", ""}));

    // Twenty numbered cells fill all ten rows, so each shift can be read off. Inserting at row 0
    // moves everything two cells on: 0 lands in cell 2, 17 in cell 19, and 18 and 19 drop out.
    // Deleting the row again does not bring them back; the last row stays blank.
    CalCells full{};
    for (int k = 0; k < 20; ++k)
        full[static_cast<size_t>(k)] = std::to_string(k);
    InsertCalRow(full, 0);
    EXPECT_EQ(full[0], "");
    EXPECT_EQ(full[2], "0");
    EXPECT_EQ(full[19], "17");   // the old row J is gone
    DeleteCalRow(full, 0);
    EXPECT_EQ(full[0], "0");
    EXPECT_EQ(full[18], "");
    // The argument is an input number, not a cell index: 15 belongs to row 1, though cell 15 would
    // lie in row 7. An input outside the table gives -1.
    EXPECT_EQ(CalRowOfInput(15), 1);
    EXPECT_EQ(CalRowOfInput(2), -1);
}

TEST(CalTable, PreviewBoundsUseTheTrueExtremes)
{
    CalCells cells{};
    EXPECT_TRUE(PreviewBoundsOf(cells).empty);
    // Every number is negative on purpose: a search for the maximum that started from 0 would
    // report 0 instead of -15000 and -40.
    cells[0] = "-20000", cells[1] = "-50";
    cells[2] = "-15000", cells[3] = "-40";
    const CalPreviewBounds b = PreviewBoundsOf(cells);
    EXPECT_FALSE(b.empty);
    EXPECT_EQ(b.xmin, -20000);
    EXPECT_EQ(b.xmax, -15000);
    EXPECT_EQ(b.ymax, -40);
}

TEST(CalTable, CorrectionArithmetic)
{
    // The correction is the first number minus the second, 70 - 65 = 5, written without decimals
    // it does not need.
    EXPECT_EQ(CorrectionText(70, 65), "5");
    EXPECT_EQ(CorrectionText(0, 1.25), "-1.25");
    EXPECT_EQ(CorrectionText(1, 1), "0");
    // Half of the 5 volt range is half of 4096 counts: 2.5 / 5 x 4096 = 2048. With range 0 the
    // reading is already a count and passes through unchanged.
    EXPECT_EQ(CorrectionRawValue(2.5, 1, false), 2048);
    EXPECT_EQ(CorrectionRawValue(5, 2, true), 512);
    EXPECT_EQ(CorrectionRawValue(812, 0, false), 812);
}

// ---- switches and timers --------------------------------------------------------------

TEST(FunctionPanel, EntriesAndNames)
{
    // The leading number is the entry, provided it fits the list size passed with it: 12 is
    // accepted with 13 but becomes 0 with 5. A text without a number also gives 0.
    EXPECT_EQ(FunctionEntryOf("3 Brake Switch", 5), 3);
    EXPECT_EQ(FunctionEntryOf("12 Lap Beacon", 13), 12);
    EXPECT_EQ(FunctionEntryOf("12 Lap Beacon", 5), 0);
    EXPECT_EQ(FunctionEntryOf("Brake", 5), 0);
    EXPECT_EQ(ComposeFunction(3, "Brake Switch"), "3 Brake Switch");
    // Names are cut to 16 characters; this one has 20 and loses the last four.
    EXPECT_EQ(CutChannelName("A name of twenty chr"), "A name of twenty");
}

} // namespace
} // namespace zl
