// The logger specs without the window: the grid by logger type, the row
// labels and fixed channels, the record-time estimate, the box orientations,
// the grid's click edits with their locks, and storing the screen.
#include <gtest/gtest.h>

#include <array>

#include "core/Cp1252.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "specs/LoggerRates.h"
#include "specs/LoggerSpecs.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

// Drives the logger screen's logic on a ProgramState, with scripted dialogs in place of the
// window. A refresh turns the screen's inputs into a grid view and also writes channel kinds, used
// flags and the logger family into the state. The click tests pass that view on to
// ClickChannelGrid and read the result back from the same state. The store tests extend the
// fixture with the inputs of StoreLoggerSpecs. Answers are taken in the order they were queued, so
// each test must queue them before the call that asks.
struct Logger {
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    ProgramState s;
    Logger()
    {
        s.programFolder = folder.path();
        s.layout = dynoEditionSpecLayout();
        dialogs.autoOk = false;   // every message is scripted
        // Needs the layout set above, because dyno() looks up its slot there.
        dyno(kDynoWithClutch);
    }
    // The dyno type is kept as text in item 61 of the dyno section. Str puts a blank before a
    // number that is not negative, so type 2 is stored as " 2".
    void dyno(int type) { s.specs.SpecStrings[s.layout.slot(kSpecDyno, 61)] = Str(static_cast<double>(type)); }
    // Three weather entries are the list without the internal sensors; a test passes 4 to stand
    // for a list that already has them.
    ChannelGridView refresh(int type, int weather = 0, int entries = 3)
    {
        LoggerScreenInputs in;
        in.type = type;
        in.weather = weather;
        in.weatherEntries = entries;
        in.rateText = "100 samples/sec";
        in.segmentsText = "4 Segments";
        return RefreshChannelGrid(s, in);
    }
    // Row 0 holds the column headings, so the row number equals the channel number. Both at() and
    // the cast make a missing row throw instead of reading past the end.
    std::string label(const ChannelGridView& v, int row) { return v.rows.at(static_cast<size_t>(row)).cells[1]; }
};

TEST(LoggerGrid, RowsKindsItemsAndFamilyByType)
{
    // The row count includes the heading row: type 0 has 4 rows for 3 channels. Kind -1 marks a
    // channel beyond the logger's last one, as channels 18 and 25 are for type 3 with its 14
    // channels.
    const struct {
        int type, rows, family;
        bool item4, item5, item6;
        std::vector<std::pair<int, int>> kinds;   // channel, kind
    } cases[] = {
        {0, 4, 0, true, false, false, {{1, 0}, {2, 1}, {3, 1}}},
        {1, 5, 0, true, false, false, {{4, 1}}},
        {2, 32, 0, false, true, true, {{5, 1}, {6, 2}, {25, 2}, {26, 3}, {29, 3}, {30, 4}, {31, 4}}},
        {3, 15, 1, false, true, false, {{2, 1}, {3, 2}, {14, 2}, {15, 3}, {18, -1}, {25, -1}}},
        {4, 28, 3, false, true, false, {{3, 1}, {4, 2}, {27, 2}, {28, 2}}},
        {5, 28, 3, false, true, false, {{2, 1}, {4, 2}}},
        {6, 28, 4, false, true, true, {{3, 1}, {4, 2}}},
        {7, 2, 2, false, false, false, {{1, 0}}},
        {8, 32, 0, false, true, true, {{2, 1}, {6, 2}, {30, 4}}},
    };
    for (const auto& c : cases) {
        // A new state for each type, because a refresh writes into it and kinds left by the type
        // before could hide a missing one.
        Logger t;
        const ChannelGridView v = t.refresh(c.type);
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_EQ(static_cast<int>(v.rows.size()), c.rows);
        EXPECT_EQ(t.s.dat.LoggerFamily, c.family);
        EXPECT_EQ(v.showItem4, c.item4);
        EXPECT_EQ(v.showItem5, c.item5);
        EXPECT_EQ(v.showItem6, c.item6);
        for (const auto& [channel, kind] : c.kinds)
            EXPECT_EQ(t.s.channels.ChannelKind[channel], kind) << "channel " << channel;
        EXPECT_EQ(v.rows[0].cells[4], "Sensor and Calibration");
    }
    // The identity the other places use: the EZ writes version-2 files.
    EXPECT_EQ(LoggerIdentityOf(7).datIsV2, 1);
    EXPECT_EQ(LoggerIdentityOf(7).family, 2);
    EXPECT_EQ(LoggerIdentityOf(5).subModel, 1);
    EXPECT_EQ(LoggerIdentityOf(6).family4Flag, 1);
    EXPECT_EQ(LoggerIdentityOf(1).datIsV2, 0);
}

TEST(LoggerGrid, LabelsHintsAndFixedChannels)
{
    Logger t;
    ChannelGridView v = t.refresh(kLoggerZephlog2);
    // The labels restart their count in each group. On this logger analog n sits in row n + 5, so
    // row 9 is Analog 4 and row 21 is Analog 16; the switches start at row 26 and the timers at
    // row 30.
    EXPECT_EQ(t.label(v, 1), "Engine RPM");
    EXPECT_EQ(t.label(v, 2), "Frequency 2 ... red");
    EXPECT_EQ(t.label(v, 9), "Analog 4 ... green");
    EXPECT_EQ(t.label(v, 26), "Switch 1 ... red");
    EXPECT_EQ(t.label(v, 30), "Timer 1");
    EXPECT_EQ(t.label(v, 21), "Analog 16 ... green");
    EXPECT_EQ(t.label(v, 25), "Analog 20") << "no colour past the sixteenth input";
    EXPECT_EQ(v.rows[25].cells[3], "Power Volts");
    EXPECT_EQ(v.rows[25].cells[4], "Box Power Volts");

    Logger u;
    u.s.prefs.TempUnit = "F";
    // Channel 13 has a fixed sensor on the USB box. Its stored type text is replaced, but the
    // correction at its end must survive, and the unit shown follows the temperature preference.
    u.s.channels.ChannelType[13] = "Std Thermocouple, Misc (corr: 1.5)";
    v = u.refresh(kLoggerUsb);
    // Here analog n sits in row n + 3, so row 15 is Analog 12.
    EXPECT_EQ(u.label(v, 4), "Analog 1 (Analogs A green)");
    EXPECT_EQ(u.label(v, 15), "Analog 12 (Analogs A yellow)");
    EXPECT_EQ(u.label(v, 18), "Analog 15 (thermocouple 1)");
    EXPECT_EQ(v.rows[13].cells[4], "Board Temp (.01) Deg F (corr: 1.5)");
    EXPECT_EQ(u.s.channels.ChannelName[13], "Board Temp");
    EXPECT_EQ(v.rows[14].cells[3], "Power Volts");
    EXPECT_EQ(v.rows[25].cells[3], "GPS Lat.");
    EXPECT_TRUE(v.rows[22].collapsed);
    EXPECT_TRUE(v.rows[27].collapsed);
    EXPECT_FALSE(v.rows[21].collapsed);
    // The list was passed with three entries, so the view asks for the fourth to be added.
    EXPECT_EQ(v.addWeatherEntry, "Internal Sensors");
    // The internal sensors take the wiring of inputs 12 and 13.
    v = u.refresh(kLoggerUsb, kWeatherInternal, 4);
    EXPECT_EQ(u.label(v, 15), "Analog 12");
    EXPECT_TRUE(v.usbInternalSensors);
}

TEST(LoggerGrid, EzSmallBoxDynoTypeAndWeatherList)
{
    Logger t;
    // An engine pickup does not fit channel 1 of this logger, so the refresh puts a dyno default
    // in its place. The second round shows that a text which is already a dyno pickup is left
    // alone, here with its 2 magnets.
    t.s.channels.ChannelType[1] = "Engine, 8 cyl";
    t.refresh(kLoggerEz);
    EXPECT_EQ(t.s.channels.ChannelType[1], "Dyno, 1 Magnets (7000)");
    t.s.channels.ChannelType[1] = "Dyno, 2 magnets (7000)";
    t.refresh(kLoggerEz);
    EXPECT_EQ(t.s.channels.ChannelType[1], "Dyno, 2 magnets (7000)");

    Logger small;
    // All channels start as used, so the flags checked below can be 0 only because the refresh
    // cleared them.
    for (int c = 1; c <= 28; ++c) small.s.channels.ChannelInUse[c] = 1;
    const ChannelGridView v = small.refresh(kLoggerUsbMini);
    std::vector<int> shown;
    for (int r = 1; r < static_cast<int>(v.rows.size()); ++r)
        if (!v.rows[static_cast<size_t>(r)].collapsed) shown.push_back(r);
    // The small box keeps the row numbers of the large one and hides the rows it lacks, so the
    // shown rows have gaps. A hidden channel also loses its used flag: 3 and 28 are cleared while
    // 16, still shown, keeps its 1.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 4, 5, 13, 14, 15, 16}));
    EXPECT_EQ(small.s.channels.ChannelInUse[3], 0);
    EXPECT_EQ(small.s.channels.ChannelInUse[28], 0);
    EXPECT_EQ(small.s.channels.ChannelInUse[16], 1);

    Logger direct;
    // The same state is refreshed under two dyno types. Channel 1 stays unused on the direct drive
    // and is switched on for the chassis dyno.
    direct.dyno(kDynoDirectDrive);
    direct.refresh(kLoggerZephlog2);
    EXPECT_EQ(direct.s.channels.ChannelInUse[1], 0) << "a direct-drive engine dyno leaves channel 1 alone";
    direct.dyno(kDynoChassis);
    direct.refresh(kLoggerZephlog2);
    EXPECT_EQ(direct.s.channels.ChannelInUse[1], 1);

    // The opposite of the entry being added: four entries with a logger that has no internal
    // sensors. Index 3 is the entry that goes away, so the selection has to fall back to 0.
    const ChannelGridView w = direct.refresh(kLoggerZephlog2, 3, 4);
    EXPECT_TRUE(w.dropWeatherEntry);
    EXPECT_EQ(w.weatherSelect, 0);
}

// The shipped rate list (CMB1-5) against what each logger type of the
// logger screen records: the Zephlog II divides 200 by its code's divisor
// (so its "5" and "20" entries would record at 10), the USB box's card
// divides 100 (200 is too fast), the boxes that record their live stream
// (Nimbulus II, its Zephlog IV variant, the Zephlog III Mini) take codes 2
// to 5 as 50, 25, 10 and 5 and any other as 50; the older boxes and the EZ
// have no rate choice. Each is offered exactly the entries it records, and
// the list shows them fastest first.
TEST(LoggerRates, EachLoggerIsOfferedTheRatesItRecords)
{
    // The position in this list is the rate code, which is why 20 samples/sec, code 6, stands
    // after 5 samples/sec, code 5.
    const std::vector<std::string> entries{"200 samples/sec", "100 samples/sec", "50 samples/sec", "25 samples/sec",
                                           "10 samples/sec",  "5 samples/sec",   "20 samples/sec"};
    struct Case {
        int type;
        // Indexed by rate code; 0 means that the logger does not record at that entry's rate.
        std::array<double, 7> recorded;
        std::vector<double> offered;   // in the order shown
    };
    const Case cases[] = {
        {kLogger3Channel, {0, 0, 0, 0, 0, 0, 0}, {}},
        {kLogger4Channel, {0, 0, 0, 0, 0, 0, 0}, {}},
        {kLoggerZephlog2, {200, 100, 50, 25, 10, 10, 10}, {200, 100, 50, 25, 10}},
        {kLogger14Channel, {50, 50, 50, 25, 10, 5, 50}, {50, 25, 10, 5}},   // Nimbulus II
        {kLoggerUsb, {0, 100, 50, 25, 10, 5, 20}, {100, 50, 25, 20, 10, 5}},
        {kLoggerUsbMini, {50, 50, 50, 25, 10, 5, 50}, {50, 25, 10, 5}},
        {kLoggerInternalWeather, {50, 50, 50, 25, 10, 5, 50}, {50, 25, 10, 5}},   // Zephlog IV
        {kLoggerEz, {0, 0, 0, 0, 0, 0, 0}, {}},
        {kLoggerEz + 1, {200, 100, 50, 25, 10, 10, 10}, {200, 100, 50, 25, 10}},   // read as the Zephlog II
    };
    const std::vector<int> order = RateListOrder(entries);
    // Code 6 moves up between 25 (code 3) and 10 (code 4). The order holds codes, not rates, so
    // the shown list can be sorted without changing what a stored code means.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 6, 4, 5}));
    for (const Case& c : cases) {
        std::vector<double> offered;
        for (int code : order)
            if (RateOffered(c.type, code, entries[static_cast<size_t>(code)]))
                offered.push_back(Val(entries[static_cast<size_t>(code)]));
        EXPECT_EQ(offered, c.offered) << "logger type " << c.type;
        for (int code = 0; code < 7; ++code)
            EXPECT_EQ(RecordedRate(c.type, code, entries[static_cast<size_t>(code)]),
                      c.recorded[static_cast<size_t>(code)])
                << c.type << " " << entries[static_cast<size_t>(code)];
    }
    // The divisor is 100 over the rate, and 0 means the card cannot go that fast. A rate of 3
    // would need 33, but the divisor stops at 20, which is 100 / 5.
    EXPECT_EQ(CardRateDivisor(101), 0);
    EXPECT_EQ(CardRateDivisor(100), 1);
    EXPECT_EQ(CardRateDivisor(3), 20);   // no slower than 5
}

TEST(LoggerGrid, RecordTimeEstimate)
{
    // The arguments are rate, segments, used channels and thermocouples, then two flags. A tenth
    // of the rate does not give ten times the time: 261 seconds become 2013, so the estimate
    // cannot be scaled from one rate to another.
    EXPECT_EQ(RecordTimeText(100, 4, 10, 2, false, true), "Approx. Record time/segment: 4 min,  21 sec");
    EXPECT_EQ(RecordTimeText(10, 4, 10, 2, false, true), "Approx. Record time/segment: 33 min,  33 sec");
    // A rate of 0 gives a word instead of a time, since no length follows from it.
    EXPECT_EQ(RecordTimeText(0, 4, 10, 2, false, true), "Approx. Record time/segment: unknown");
    // On the screen: channel 1 and four more used, one a thermocouple.
    Logger t;
    for (int c : {1, 2, 6, 7, 8}) t.s.channels.ChannelInUse[c] = 1;
    t.s.channels.ChannelType[8] = "Std Thermocouple, EGT";
    const ChannelGridView v = t.refresh(kLoggerZephlog2);
    EXPECT_EQ(v.usedChannels, 5);
    EXPECT_EQ(v.thermocoupleChannels, 1);
    // Ties the label to the function checked above. The 100 and the 4 must have been read from the
    // texts "100 samples/sec" and "4 Segments", the 5 and the 1 counted from the channels.
    EXPECT_EQ(v.label5, RecordTimeText(100, 4, 5, 1, false, true));
}

TEST(LoggerGrid, OrientationsAndAxisNames)
{
    const char* L = "L/R (lat) Accel";
    const char* F = "F/B (long) Accel";
    const char* U = "U/D (vert) Accel";
    auto inv = [](const char* n) { return std::string(n) + " (inverse)"; };
    // Each row is one way to mount the same box, listing what its three axes measure. Count one
    // for each swap of two names from the order L, F, U and one for each inverse: the sum is odd
    // in each row, such as 1 for row 0, 1 for row 2 and 3 for row 4. A single changed sign would
    // describe a mirror image of the box, which no mounting can give.
    const std::array<std::array<std::string, 3>, 16> expected{{
        {L, inv(F), U}, {inv(L), F, U}, {F, L, U}, {inv(F), inv(L), U},
        {inv(F), U, L}, {F, U, inv(L)}, {U, L, inv(F)}, {inv(U), inv(L), inv(F)},
        {inv(U), L, F}, {U, inv(L), F}, {U, F, L}, {inv(U), inv(F), L},
        {inv(U), F, inv(L)}, {U, inv(F), inv(L)}, {inv(L), U, inv(F)}, {L, U, F},
    }};
    for (int o = 0; o < 16; ++o) {
        std::array<std::string, 3> names, shorts;
        AccelAxisNames(o, names, shorts);
        EXPECT_EQ(names, expected[static_cast<size_t>(o)]) << "orientation " << o;
    }
    // The placeholder names must be overwritten. The short name drops both the bracketed direction
    // and the inverse mark: axis 1 is "F/B (long) Accel (inverse)" here and becomes "F/B Accel".
    std::array<std::string, 3> names{"a", "b", "c"}, shorts;
    AccelAxisNames(0, names, shorts);
    EXPECT_EQ(shorts[1], "F/B Accel");
    // Works on the names left by the call with orientation 0, so L in front shows that they were
    // kept.
    AccelAxisNames(16, names, shorts);
    EXPECT_EQ(names[0], L) << "an orientation outside 0..15 changes nothing";
    EXPECT_EQ(UsbBoxOrientations()[15], std::string("Top to front, SD card to top"));
    // The orientation picks a letter counted from A, so 1 gives B and 15 gives P; the flag picks
    // the S or the L picture.
    EXPECT_EQ(OrientationPicture(1, false), "\\TEXT\\USB Mount B S.jpg");
    EXPECT_EQ(OrientationPicture(15, true), "\\TEXT\\USB Mount P L.jpg");
}

TEST(LoggerGridClick, NamesAndTheirRules)
{
    Logger t;
    t.s.channels.ChannelName[6] = "Oil Press";
    ChannelGridView v = t.refresh(kLoggerZephlog2);
    int changed = 0;
    // 17 characters: the first 16 are offered; No asks again with the old name.
    t.dialogs.answerText("Oil Pressure Rear");
    t.dialogs.answer(MsgAnswer::No);
    t.dialogs.answerText("Head temp left");
    t.dialogs.answer(MsgAnswer::OK);
    t.dialogs.answerText("Oil Pres Rear");
    GridClickResult r = ClickChannelGrid(t.s, t.dialogs, v, kLoggerZephlog2, 0, 6, kColName, changed);
    // Stops the test here if a dialog is missing, because the next lines index into the list.
    ASSERT_EQ(t.dialogs.shown.size(), 5u);
    EXPECT_EQ(t.dialogs.shown[0].title, "Edit Test Title");
    EXPECT_EQ(t.dialogs.shown[1].text, "The Data Title had to be shortened to:\r\r   Oil Pressure Rea\r\rIs this name OK?");
    EXPECT_EQ(t.dialogs.shown[1].title, "16 Characters Max");
    EXPECT_EQ(t.dialogs.shown[3].text.substr(0, 40), "You can not use the phrases 'Exh #', 'He");
    EXPECT_EQ(r.edit, GridEdit::Cell);
    EXPECT_EQ(t.s.channels.ChannelName[6], "Oil Pres Rear");
    EXPECT_EQ(changed, 1);

    // Characters, not bytes: sixteen with kept ones are taken as typed, a
    // longer name is cut between two characters.
    const std::string sixteen = utf8ToCp1252("\u00D6l \u2713 \u65E5\u672C Druck #1");
    t.dialogs.answerText(sixteen);
    ClickChannelGrid(t.s, t.dialogs, v, kLoggerZephlog2, 0, 6, kColName, changed);
    EXPECT_EQ(t.s.channels.ChannelName[6], sixteen);
    t.dialogs.answerText(utf8ToCp1252("\u00D6lwanne \u2713 \u65E5\u672C rechts"));
    // Yes takes the shortened name as it is. The cut falls after the sixteenth character, leaving
    // "rec" of "rechts".
    t.dialogs.answer(MsgAnswer::Yes);
    ClickChannelGrid(t.s, t.dialogs, v, kLoggerZephlog2, 0, 6, kColName, changed);
    EXPECT_EQ(t.s.channels.ChannelName[6], utf8ToCp1252("\u00D6lwanne \u2713 \u65E5\u672C rec"));

    // Cancel changes nothing; a thermocouple's name is the program's.
    changed = 0;
    // The flag is reset first, so a 0 afterwards shows that the cancelled click left it alone.
    t.dialogs.answerCancel();
    EXPECT_EQ(ClickChannelGrid(t.s, t.dialogs, v, kLoggerZephlog2, 0, 6, kColName, changed).edit, GridEdit::None);
    EXPECT_EQ(changed, 0);
    t.s.channels.ChannelType[7] = "Std Thermocouple, EGT 1";
    // The type was changed in the state, so the view is built again before the next click.
    v = t.refresh(kLoggerZephlog2);
    t.dialogs.answer(MsgAnswer::OK);
    ClickChannelGrid(t.s, t.dialogs, v, kLoggerZephlog2, 0, 7, kColName, changed);
    EXPECT_EQ(t.dialogs.shown.back().text.substr(0, 50), "This Data Name is set by the program for this ther");
    // No answer is left over, so each question that was expected has really been asked.
    EXPECT_EQ(t.dialogs.pendingAnswers(), 0u);
}

TEST(LoggerGridClick, LocksUsedFlagFilteringAndMaximum)
{
    Logger t;
    ChannelGridView v = t.refresh(kLoggerZephlog2);
    int changed = 0;
    // Holds the view by reference, so the clicks further down use the USB grid once v has been
    // assigned again.
    auto click = [&](int type, int weather, int row, int col) {
        return ClickChannelGrid(t.s, t.dialogs, v, type, weather, row, col, changed);
    };
    // Row 25 of the Zephlog II: only Used? is open.
    t.dialogs.answer(MsgAnswer::OK);
    click(kLoggerZephlog2, 0, 25, kColName);
    EXPECT_EQ(t.dialogs.shown.back().text, "You can not change the calibration for this channel.");
    // The click turns the flag from 0 to 1 and asks for a refresh, since the used channels also
    // enter the record-time estimate.
    EXPECT_EQ(click(kLoggerZephlog2, 0, 25, kColUsed).edit, GridEdit::Refresh);
    EXPECT_EQ(t.s.channels.ChannelInUse[25], 1);
    t.dialogs.answer(MsgAnswer::OK);
    // The grid has rows 0 to 31 for this type, so row 32 lies just past the end and must be
    // answered with a message, not read.
    click(kLoggerZephlog2, 0, 32, kColUsed);
    EXPECT_EQ(t.dialogs.shown.back().text, "This channel not yet available.");
    // Channel 1 only on a direct-drive engine dyno.
    t.dialogs.answer(MsgAnswer::OK);
    // The fixture's dyno has a clutch, which keeps the used flag of channel 1 locked.
    click(kLoggerZephlog2, 0, 1, kColUsed);
    EXPECT_EQ(t.dialogs.shown.back().text.substr(0, 46), "The first channel of Engine RPM is always Used");

    // Calibration of the weather channels of a USB box with internal sensors.
    v = t.refresh(kLoggerUsb, kWeatherInternal, 4);
    t.dialogs.answer(MsgAnswer::OK);
    EXPECT_EQ(click(kLoggerUsb, kWeatherInternal, 15, kColSensor).edit, GridEdit::None);
    EXPECT_EQ(t.dialogs.shown.back().text.substr(0, 40), "You can not change the calibration for t");
    // Same view and same row, but weather 0: the lock depends on the weather choice passed with
    // the click. Opening the calibration also leaves the channel number and the open-form flag in
    // the state for the next screen.
    const GridClickResult cal = click(kLoggerUsb, 0, 15, kColSensor);
    EXPECT_EQ(cal.edit, GridEdit::Calibration);
    EXPECT_EQ(cal.calcMode, 20);
    EXPECT_EQ(t.s.logger.CalChannel, 15);
    EXPECT_EQ(t.s.ui.ChildFormOpen, 1);

    // Filtering 2.5 is 2, 3.5 refused; maximum 0 refused, 100000 taken.
    t.dialogs.answerText("3.5");
    t.dialogs.answer(MsgAnswer::OK);
    t.dialogs.answerText("2.5");
    EXPECT_EQ(click(kLoggerUsb, 0, 5, kColFilter).edit, GridEdit::Refresh);
    EXPECT_EQ(t.s.channels.MasterChannelFilter[5], 2);
    // Three dialogs came from this click, so the third from the end is the first question and the
    // second from the end is the refusal.
    EXPECT_EQ(t.dialogs.shown[t.dialogs.shown.size() - 3].title, "Filtering Level");
    EXPECT_NE(t.dialogs.shown[t.dialogs.shown.size() - 3].text.find("   3 = Heavy\r\n"), std::string::npos);
    EXPECT_EQ(t.dialogs.shown[t.dialogs.shown.size() - 2].text,
              "The value must be between 0 and 3.  Try again (or click on Cancel).");
    t.dialogs.answerText("0");
    t.dialogs.answer(MsgAnswer::OK);
    // The blanks around the number are not stored.
    t.dialogs.answerText(" 100000 ");
    click(kLoggerUsb, 0, 5, kColMaxExpected);
    EXPECT_EQ(t.s.channels.MasterChannelMaxExpected[5], "100000");
    EXPECT_EQ(t.dialogs.pendingAnswers(), 0u);
}

// Adds the inputs of the store step to the logger fixture. They live as long as the fixture, so
// whatever a test sets in them, such as selectType or weatherKept, applies to each later store()
// call.
struct Store : Logger {
    LoggerStoreInputs in;
    Store()
    {
        // The form Str gives to 0, so items a test does not set read as ordinary stored numbers.
        for (int i = 0; i < 8; ++i) in.items[static_cast<size_t>(i)] = " 0";
    }
    // Type and weather go in twice, as numbers and as the texts of items 0 and 1, and the two must
    // agree. The result says whether there is something to save.
    bool store(int type, int weather, bool v2)
    {
        in.type = type;
        in.weather = weather;
        in.items[0] = Str(static_cast<double>(type));
        in.items[1] = Str(static_cast<double>(weather));
        in.recordedV2 = v2;
        return StoreLoggerSpecs(s, dialogs, in);
    }
    // Reads the test's own copy of the logger section, not the master copy.
    std::string& item(int i) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, i)]; }
};

TEST(LoggerStore, ConflictWithTheRecordedData)
{
    Store t;
    int selected = -1;
    // Called when the store step changes the logger type itself, so the screen's list can follow.
    t.in.selectType = [&](int type) { selected = type; };
    t.dialogs.answer(MsgAnswer::OK);
    // No to keeping the conflict makes the store step switch to a type that fits the version-2
    // data.
    t.dialogs.answer(MsgAnswer::No);
    t.dialogs.answer(MsgAnswer::OK);
    EXPECT_TRUE(t.store(kLogger4Channel, 0, true));
    EXPECT_EQ(t.dialogs.shown[0].text.substr(0, 50), "This file was recorded with a Zephlog II (or Nimbu");
    EXPECT_EQ(t.dialogs.shown[1].title, "Keep This Possible Conflict in the Data ?");
    EXPECT_EQ(selected, kLoggerZephlog2);
    // The input text was that of the 4-channel type, so the correction reached the stored item as
    // well as the list on the screen.
    EXPECT_EQ(t.item(0), " 2");
    EXPECT_EQ(t.s.dat.DatIsV2, 1);

    // Version 1 with the USB variant: no conflict; the EZ on version 2 none.
    Store u;
    EXPECT_TRUE(u.store(6, 0, false));
    EXPECT_TRUE(u.store(kLoggerEz, 0, true));
    EXPECT_TRUE(u.dialogs.shown.empty());
    EXPECT_EQ(u.s.dat.LoggerFamily, kFamilyEz);
}

TEST(LoggerStore, InternalWeatherChannelsAndTheTestOnlyShift)
{
    Store t;
    t.s.channels.ChannelInUse[15] = 1;
    t.s.channels.ChannelType[15] = "Baro sensor (corr: .1)";
    // Both offers are declined, yet the two weather channels still get their standard calibration.
    // The correction typed for the barometer is carried over, and the humidity channel had none to
    // carry.
    t.dialogs.answer(MsgAnswer::No);
    t.dialogs.answer(MsgAnswer::No);
    t.store(kLoggerUsb, 0, true);
    ASSERT_EQ(t.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.dialogs.shown[0].title, "Use Internal Weather Station?");
    EXPECT_EQ(t.dialogs.shown[1].title, "Turn Off Weather Channels?");
    EXPECT_EQ(t.s.channels.ChannelType[15], "Std. Baro Pres Calibration (corr: .1)");
    EXPECT_EQ(t.s.channels.ChannelType[16], "Std. Humidity Calibration");
    // Asked once per run.
    t.store(kLoggerUsb, 0, true);
    EXPECT_EQ(t.dialogs.shown.size(), 2u);

    Store u;
    // Channels 22 to 27 start as used to show that the internal sensors switch them off while
    // switching 13, 15 and 16 on.
    for (int c = 22; c <= 27; ++c) u.s.channels.ChannelInUse[c] = 1;
    u.store(kLoggerUsb, kWeatherInternal, true);
    for (int c : {13, 15, 16}) EXPECT_EQ(u.s.channels.ChannelInUse[c], 1) << c;
    for (int c = 22; c <= 27; ++c) EXPECT_EQ(u.s.channels.ChannelInUse[c], 0) << c;
    EXPECT_EQ(u.s.channels.ChannelName[13], "Board Temp");

    // The barometer correction raised from 0 to 0.1 for this test only.
    Store w;
    w.s.specs.SpecStrings[w.s.layout.slot(kSpecConditions, 1)] = "29.5";
    // The type texts of the three weather channels as they were before the edit. Only the
    // barometer differs from them now, by a correction of .1, so the stored 29.5 moves up to 29.6.
    w.in.weatherKept = {"Baro 29-31", "Humidity", "Temp"};
    w.s.channels.ChannelType[12] = "Baro 29-31 (corr: .1)";
    w.s.channels.ChannelType[13] = "Humidity";
    w.s.channels.ChannelType[14] = "Temp";
    w.store(kLoggerZephlog2, 0, true);
    EXPECT_EQ(Val(w.s.specs.SpecStrings[w.s.layout.slot(kSpecConditions, 1)]), 29.6);
    // The order is barometer, humidity, temperature, not ascending channel numbers; code that
    // picks from the array relies on the position.
    EXPECT_EQ(TestWeatherChannels(kLoggerUsb), (std::array<int, 3>{15, 16, 13}));
}

TEST(LoggerStore, NewTestGoesToTheMasterCopies)
{
    Store t;
    // This flag sends everything the store step writes to the master copies.
    t.s.ui.NewTestInProgress = 1;
    t.s.channels.MasterChannelFilter[3] = 2;
    EXPECT_FALSE(t.store(kLoggerUsb, kWeatherInternal, false)) << "nothing to save during a new test";
    EXPECT_EQ(t.s.specs.OtherSpecStrings[t.s.layout.slot(kSpecLogger, 0)], " 4");
    // The current test's own copies must stay untouched: its logger item is still empty, and
    // channel 15 is in use only in the master. The master filter of 2 set above does not leak into
    // the test's channels either.
    EXPECT_EQ(t.item(0), "");
    EXPECT_EQ(t.s.channels.MasterChannelType[15], "Std. Baro Pres Calibration");
    EXPECT_EQ(t.s.channels.MasterChannelInUse[15], 1);
    EXPECT_EQ(t.s.channels.ChannelInUse[15], 0);
    EXPECT_EQ(t.s.channels.ChannelFilter[3], 0);
}

TEST(LoggerHeader, VersionOneAndTwoBoxes)
{
    ProgramState s;
    s.dat.DatIsV2 = 0;
    s.dat.DatHeader1.Product = "Zephy-log v1.1 ";
    s.dat.DatHeader1.EngPts = 1200;
    // Version-1 data gives a single message. The carriage returns in the text searched for make
    // sure the count stands on a line of its own.
    auto m = DataHeaderMessages(s);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].second.find("\rEngPts:  1200\r"), std::string::npos);
    s.dat.DatIsV2 = 1;
    s.dat.DatHeader2.NumRPMChannels = 2;
    s.dat.DatHeader2.Analog.Strt[20] = 5000;
    m = DataHeaderMessages(s);
    // Version-2 data needs three messages, because the analog list is split in two and channel 20
    // falls in the second part.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].first, "RPM Channels");
    // Channel 10 is listed with zeros although only two RPM channels are set, so the list does not
    // stop at that number.
    EXPECT_NE(m[0].second.find(" 10 Strt:  0   Freq:  0   # Pts:  0   PPR:  0\r"), std::string::npos);
    EXPECT_EQ(m[2].first, "Analog Channels, cont");
    EXPECT_NE(m[2].second.find(" 20 Strt:  5000"), std::string::npos);
}

TEST(LoggerPrint, RowsAtTheirColumnsAndCollapsedRowsLeftOut)
{
    test::FakePrinter printer;
    std::string error;
    auto job = printer.startJob("", kPortrait, "Zephlog Specs", error);
    LoggerPrintout p;
    p.type = kLoggerZephlog2;
    p.captions = {"Zephlog Type", "Weather Station", "Com", "Com", "Rec", "Sample Rate", "Segments"};
    p.texts = {"Zephlog II", "None", "Com 1", "Com 2", "", "100 samples/sec", "4 Segments"};
    p.label5 = "Approx. Record time/segment: 4 min,  21 sec";
    p.comment = "Shop box";
    p.printed = "12-14-2026   12:00 pm";
    p.rows.resize(3);
    p.rows[0].cells = {"#", "Channel", "Used?", "Data Name", "Sensor and Calibration", "Filtering", "Max Expected"};
    p.rows[1].cells = {"1", "Engine RPM", "Yes", "RPM", "Engine, 8 cyl", "Light", "9000"};
    p.rows[2].cells = {"2", "Frequency 2 ... red", "", "", "", "None", ""};
    // The row still holds texts, so only this flag can keep it off the page.
    p.rows[2].collapsed = true;
    PrintLoggerSpecs(*job, p, 0);
    job->end();
    const auto& rec = *printer.jobs[0];
    const test::PrintedItem* light = rec.find("Light");
    ASSERT_NE(light, nullptr);
    // Filtering is the sixth column. Its left edge lies at 0.65 of the width, so at 7956, give or
    // take one unit for rounding.
    EXPECT_NEAR(light->x, (0.06 + 0.17 + 0.42) * 12240, 1);
    EXPECT_EQ(light->size, 9);
    EXPECT_NE(rec.find("Comment: Shop box"), nullptr);
    EXPECT_NE(rec.find("Printed: 12-14-2026   12:00 pm"), nullptr);
    EXPECT_NE(rec.find("Approx. Record time/segment"), nullptr);
    // The search accepts part of a text, as the line above shows, so this would find the label
    // even with its colour behind it.
    EXPECT_EQ(rec.find("Frequency 2"), nullptr) << "a collapsed row is not printed";
}

} // namespace
