/*
 * Checks the rules behind the graph and report selection: which data types are offered, how picks
 * turn into channel flags and back, which requests are refused, which inputs can be used, and how
 * a report type is looked up. SelectableDataTypes makes items that remember their entry in the
 * type table, and a list of picks runs parallel to those items, not to the table. MakeGraphChoices
 * and CheckReportRequest take both and store flags by table entry in the configuration. The
 * fixtures start from a request that would be accepted, so a test changes one thing and sees its
 * effect.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "calcmenu/GraphSelection.h"
#include "calcmenu/ReportSelection.h"
#include "calcmenu/SelectionLists.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeDialogs;
using test::TempFolder;

// A data-type list as PLOTTYPES gives it (index 0 unused) with a blank
// entry and a channel whose name holds "End" before later types.
std::vector<std::string> plotTypesWithGaps()
{
    return {"", "Engine RPM", "Front End Temp", "", "Corrected Torque", "Corrected Power", "Air/Fuel"};
}

TEST(SelectionLists, ItemsKeepTheirTableEntryAcrossLeftOutEntries)
{
    const auto items = SelectableDataTypes(plotTypesWithGaps());
    // Entries 2 and 3, the name with "End" and the blank, are left out without ending the list.
    // Items 0 to 3 therefore stand for entries 1, 4, 5 and 6, and an item's position must not be
    // used as its entry.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].text, "Corrected Torque");
    EXPECT_EQ(items[1].entry, 4);
    EXPECT_EQ(items[3].entry, 6);

    // Picking "Air/Fuel" flags its own entry, and the flags pick it again.
    std::array<int, 100> flags{};
    flags[2] = 1;   // left over from an earlier pick: cleared
    EXPECT_EQ(FlagsFromPicks(flags, items, {false, false, false, true}), 1);
    EXPECT_EQ(flags[6], 1);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(PicksFromFlags(flags, items, 1), (std::vector<bool>{false, false, false, true}));

    // Entries past 59 are never offered.
    std::vector<std::string> long_(70, "Type");
    // Entry 0 is unused, which leaves 69 named types. The last item must still be entry 59.
    long_[0].clear();
    EXPECT_EQ(SelectableDataTypes(long_).back().entry, kSelectionLastEntry);
}

TEST(SelectionLists, SummaryNamesEightOfTenPicks)
{
    std::vector<std::string> types{""};
    for (int i = 1; i <= 10; ++i) types.push_back("Type " + std::to_string(i));
    const auto items = SelectableDataTypes(types);
    const std::vector<bool> all(items.size(), true);
    const std::string text = PickedTypesSummary(kGraphSummaryHeading, items, all, kSelectionSummaryMax);
    // The last line is 16 characters long: 8 before the name, 6 for "Type 8" and 2 for the line
    // end. Finding it at size - 16 proves that nothing follows it.
    EXPECT_EQ(text.rfind("      - Type 8\r\n"), text.size() - 16);
    EXPECT_EQ(text.find("Type 9"), std::string::npos);
    EXPECT_EQ(text.find("Data Selected to Graph (8 types max):\r\n      - Type 1\r\n"), 0u);

    ProgramState s;
    // Axis 1 accepts All Data, so the run choice cannot cause a refusal here.
    s.config.GraphXType = 1;
    FakeDialogs dialogs;
    GraphPicks picks;
    picks.xType = 1;
    ASSERT_TRUE(MakeGraphChoices(s, dialogs, picks, items, all));
    int flagged = 0;
    for (int f : s.config.GraphChannelFlags) flagged += f;
    // The limit of eight shortens the summary text only; the flags of all ten picks are stored.
    EXPECT_EQ(flagged, 10);
}

TEST(SelectionLists, RunEntries)
{
    // Three runs give four entries, with All Data at index 0, so an entry's index is also its run
    // number. A single run leaves nothing to choose and gives an empty list.
    EXPECT_EQ(RunChoiceEntries(3),
              (std::vector<std::string>{"All Data", "Just Power Run # 1", "Just Power Run #2", "Just Power Run #3"}));
    EXPECT_TRUE(RunChoiceEntries(1).empty());
    // With four entries the valid indexes are 0 to 3. An index of 4 or -1, as a choice stored for
    // another file might be, falls back to 0, All Data.
    EXPECT_EQ(GraphRunChoiceShown(3, 4), 3);
    EXPECT_EQ(GraphRunChoiceShown(4, 4), 0);
    EXPECT_EQ(GraphRunChoiceShown(-1, 4), 0);
}

// The stored settings and the picks agree: axis 0, run 2, smoothing 1, and flag 4 for "Corrected
// Torque". Making the choices unchanged must therefore count as no change.
struct GraphFixture {
    ProgramState s;
    FakeDialogs dialogs;
    std::vector<DataTypeItem> items = SelectableDataTypes(plotTypesWithGaps());
    GraphPicks picks;
    GraphFixture()
    {
        s.config.GraphXType = 0;
        s.config.GraphRunChoice = 2;
        s.config.GraphChoice3 = 1;
        s.config.GraphChannelFlags[4] = 1;
        s.config.GraphFormatName = "Pulls";
        // The order is axis, run, smoothing, then the request to clear the saved format.
        picks = {0, 2, 1, 0};
    }
    bool make(const std::vector<bool>& picked) { return MakeGraphChoices(s, dialogs, picks, items, picked); }
};

TEST(GraphSelectionMake, FormatNameClearedOnlyByChangedPicks)
{
    // Item 1 is table entry 4, the one flag the fixture has set.
    const std::vector<bool> asLoaded{false, true, false, false};
    {
        GraphFixture f;
        EXPECT_TRUE(f.make(asLoaded));
        EXPECT_EQ(f.s.config.GraphFormatName, "Pulls");
        EXPECT_EQ(f.s.ui.HistoryCaller, 1);
    }
    struct Case { const char* what; GraphPicks picks; std::vector<bool> picked; };
    const Case cases[] = {
        {"another type", {0, 2, 1, 0}, {false, true, true, false}},
        {"another run", {0, 1, 1, 0}, asLoaded},
        {"another smoothing", {0, 2, 3, 0}, asLoaded},
        {"clear saved format", {0, 2, 1, 1}, asLoaded},
        {"another axis", {1, 2, 1, 0}, asLoaded},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, because making the choices overwrites the stored settings
        // they are compared with.
        GraphFixture f;
        f.picks = c.picks;
        EXPECT_TRUE(f.make(c.picked)) << c.what;
        EXPECT_EQ(f.s.config.GraphFormatName, "") << c.what;
        // Of these cases only the last moves to axis 1, and only there is AutoScale set.
        EXPECT_EQ(f.s.startup.AutoScale, c.picks.xType == 1 ? 1 : 0) << c.what;
    }
}

TEST(GraphSelectionMake, RefusesAllDataOnRpmOrSpeedAndAnEmptyPick)
{
    for (int axis : {0, 2, 3}) {
        GraphFixture f;
        f.dialogs.autoOk = true;   // the refusal is the point
        // Run 0 is All Data. The fixture has run 2 stored, so the 0 found after the refusal was
        // written by this call.
        f.picks = {axis, 0, 1, 0};
        EXPECT_FALSE(f.make({true, false, false, false}));
        ASSERT_EQ(f.dialogs.shown.size(), 1u);
        EXPECT_EQ(f.dialogs.shown[0].text.find("You can NOT select to graph All Data for an RPM or MPH Graph."), 0u);
        EXPECT_NE(f.dialogs.shown[0].text.find("\r\rTo do an RPM or MPH graph, you must select a particular run (or lap), not All Data."),
                  std::string::npos);
        // The drop-downs are stored already.
        EXPECT_EQ(f.s.config.GraphRunChoice, 0);
    }
    GraphFixture time;
    time.picks = {1, 0, 1, 0};
    EXPECT_TRUE(time.make({true, false, false, false}));

    GraphFixture none;
    none.dialogs.autoOk = true;
    // The fixture's run 2 is valid for its axis, which leaves the empty pick as the reason for
    // refusing.
    EXPECT_FALSE(none.make({false, false, false, false}));
    EXPECT_EQ(none.dialogs.texts(), std::vector<std::string>{"You must select at least 1 type of data to report."});
}

TEST(GraphSelection, StdGraphPicksAndGreyedSmoothing)
{
    const auto items = SelectableDataTypes({"", "Engine RPM", "Corrected Torque", "Obs Power", "corrected power"});
    // Corrected torque and corrected power are picked whatever their capitals; "Obs Power" is not.
    // A list with neither gives no picks.
    EXPECT_EQ(StandardGraphPicks(items), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(StandardGraphPicks(SelectableDataTypes({"", "Engine RPM"})), std::vector<bool>{false});

    ProgramState s;
    EXPECT_FALSE(GraphChoice3Greyed(s, 0));
    // Greying needs the preference and axis 0 together: without the preference axis 0 stays
    // usable, and with it axis 1 does too.
    s.prefs.Pref[kPrefRpmGraphSpecs] = 1;
    EXPECT_TRUE(GraphChoice3Greyed(s, 0));
    EXPECT_FALSE(GraphChoice3Greyed(s, 1));
}

// Report inputs as the dialog starts them for an RPM report of run 1.
ReportInputs rpmReport()
{
    ReportInputs in;
    // The arrays are indexed by input number. Inputs 1 to 4, 8 and 9 are drop-downs with a choice;
    // 5 to 7, 10 and 11 hold text.
    in.choice[1] = 0;
    in.choiceText[1] = "Standard Data Report";
    in.choice[2] = 0;
    in.choiceText[2] = "RPM";
    in.choice[3] = 1;
    in.choice[4] = 0;
    in.choice[8] = 0;
    // Choice 1 switches the second range off, so texts 10 and 11 are not checked. The tests that
    // need those limits set it to 0.
    in.choice[9] = 1;
    in.text[5] = "3000";
    in.text[6] = "6000";
    in.text[7] = "250";
    // The refusal messages are built from these captions, as in "Ending RPM must be set higher
    // than Starting RPM .", so they must be filled before a check.
    in.caption[5] = "Starting RPM";
    in.caption[6] = "Ending RPM";
    in.caption[7] = "RPM Increment";
    in.caption[10] = "Lower Limit";
    in.caption[11] = "Upper Limit";
    return in;
}

struct ReportFixture {
    TempFolder home;
    ProgramState s;
    FakeDialogs dialogs;
    std::vector<DataTypeItem> items = SelectableDataTypes(plotTypesWithGaps());
    ReportFixture()
    {
        s.programFolder = home.path();
        std::filesystem::create_directories(home.file("COMBO"));
        // The stored data type is an index into these lines counted from 0: "3" is "Meas Tq/HP
        // from Accel" and "4" is "Custom". The refusal of an RPM report takes the type's name from
        // here.
        test::writeFile(home.file("COMBO/CMB3-7"),
                        "Drag Race\r\nCircle Track\r\nRoad Race\r\nMeas Tq/HP from Accel\r\nCustom\r\n-9999\r\n");
        s.specs.SpecStrings[s.layout.slot(kSpecConditions, kRunTypeItem)] = "3";
    }
    // Item 1 is picked unless a test says otherwise, so a refusal over the ranges is not mixed up
    // with one for an empty pick.
    bool check(const ReportInputs& in, const std::vector<bool>& picked = {false, true, false, false})
    {
        return CheckReportRequest(s, dialogs, in, items, picked);
    }
};

TEST(ReportSelectionMake, RangeAndTypeRefusals)
{
    // Each change spoils one part of an acceptable request. Empty text counts as 0, so with both
    // ends empty the message is about 0, not about the order of start and end.
    struct Case { const char* what; void (*change)(ReportInputs&); const char* message; };
    const Case cases[] = {
        {"start above end", [](ReportInputs& in) { in.text[5] = "4000"; in.text[6] = "3000"; },
         "Ending RPM must be set higher than Starting RPM ."},
        {"no increment", [](ReportInputs& in) { in.text[7] = "0"; }, "RPM Increment must be set higher than 0."},
        {"no end", [](ReportInputs& in) { in.text[5] = ""; in.text[6] = ""; }, "Ending RPM must be set higher than 0."},
        {"second range reversed", [](ReportInputs& in) { in.choice[9] = 0; in.text[10] = "9"; in.text[11] = "5"; },
         "Upper Limit must be set higher than Lower Limit ."},
        {"second range empty", [](ReportInputs& in) { in.choice[9] = 0; in.text[10] = "0"; in.text[11] = ""; },
         "Upper Limit must be set higher than 0."},
    };
    for (const Case& c : cases) {
        ReportFixture f;
        f.dialogs.autoOk = true;
        ReportInputs in = rpmReport();
        c.change(in);
        EXPECT_FALSE(f.check(in)) << c.what;
        // Comparing the whole list also shows that checking stops at the first message.
        EXPECT_EQ(f.dialogs.texts(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(f.s.config.ReportSpecs[4], "") << c.what << ": nothing stored";
    }
}

TEST(ReportSelectionMake, RpmReportNeedsAnAccelTestAndOneRun)
{
    ReportFixture f;
    f.dialogs.autoOk = true;
    f.s.specs.SpecStrings[f.s.layout.slot(kSpecConditions, kRunTypeItem)] = "4";
    EXPECT_FALSE(f.check(rpmReport()));
    EXPECT_EQ(f.dialogs.texts().back(),
              "The Data Type for this file is set to:\r\r    Custom\r\rRPM reports are only possible for data files "
              "of 'Measure Tq/HP from Accel' Data Type (set in the Track Conds menu).\r\rYou must set 'Time or RPM "
              "Report' to 'Time' or 'Distance'.");

    // The data type is put right again, so the next refusal can only come from choosing All Data.
    f.s.specs.SpecStrings[f.s.layout.slot(kSpecConditions, kRunTypeItem)] = "3";
    ReportInputs all = rpmReport();
    all.choice[3] = 0;
    EXPECT_FALSE(f.check(all));
    EXPECT_EQ(f.dialogs.texts().back().find("You can NOT select to report All Data for an RPM Report."), 0u);

    // A time report of any test goes on.
    f.s.specs.SpecStrings[f.s.layout.slot(kSpecConditions, kRunTypeItem)] = "1";
    // Copied from the refused request, so it still asks for All Data. The data type and the run
    // matter to an RPM report, not to this one.
    ReportInputs time = all;
    time.choice[2] = 1;
    time.choiceText[2] = "Time";
    EXPECT_TRUE(f.check(time));
}

TEST(ReportSelectionMake, StoresSpecsAndFlagsAndNeedsATypeUnlessFixed)
{
    ReportFixture f;
    ReportInputs in = rpmReport();
    // Not a number, yet accepted, because the second range is off. The comma must survive storing.
    in.text[10] = "a,b";
    ASSERT_TRUE(f.check(in, {false, false, true, true}));
    const auto& specs = f.s.config.ReportSpecs;
    // Spec n holds input n + 1. Choices are stored as numbers with a leading space, so input 1 at
    // 0 becomes " 0", while typed text such as "3000" is stored as it stands.
    EXPECT_EQ(specs[0], " 0");
    EXPECT_EQ(specs[2], " 1");
    EXPECT_EQ(specs[3], " 0");
    EXPECT_EQ(specs[4], "3000");
    EXPECT_EQ(specs[6], "250");
    EXPECT_EQ(specs[8], " 1");
    EXPECT_EQ(specs[9], "a,b");
    // Items 2 and 3 are picked, which are table entries 5 and 6.
    EXPECT_EQ(f.s.config.ReportChannelFlags[5], 1);
    EXPECT_EQ(f.s.config.ReportChannelFlags[6], 1);

    f.dialogs.autoOk = true;
    EXPECT_FALSE(f.check(in, {false, false, false, false}));
    EXPECT_EQ(f.dialogs.texts(), std::vector<std::string>{"You must select at least 1 type of data to report."});

    ReportInputs accel = in;
    accel.choice[1] = 1;
    accel.choiceText[1] = "Accel Time Report";
    EXPECT_TRUE(f.check(accel, {false, false, false, false}));
    // Still the one message from the refusal above: a report with fixed content needs no picked
    // type.
    EXPECT_EQ(f.dialogs.shown.size(), 1u);
}

TEST(ReportSelectionLook, CaptionsAndUsableInputs)
{
    ProgramState s;
    const auto items = SelectableDataTypes(plotTypesWithGaps());
    const std::vector<bool> picked{false, true, false, false};

    ReportInputs in = rpmReport();
    ReportLook look = ReportSelectionLook(s, in, items, picked);
    EXPECT_EQ(look.rangeCaptions, (std::array<std::string, 3>{"Starting RPM", "Ending RPM", "RPM Increment"}));
    EXPECT_EQ(look.summary, "Data to Report (8 types max):\r\n      - Corrected Torque\r\n\r\nData averaged over each increment.");
    EXPECT_FALSE(look.enabled[8]);
    EXPECT_FALSE(look.enabled[10]);
    EXPECT_TRUE(look.enabled[5]);
    EXPECT_TRUE(look.listEnabled);

    in.choice[3] = 0;   // all data
    // All Data and the preference are both set at this point, so the check below does not tell
    // which of them disables which input.
    s.prefs.Pref[kPrefRpmGraphSpecs] = 1;
    look = ReportSelectionLook(s, in, items, picked);
    EXPECT_FALSE(look.enabled[5] || look.enabled[6] || look.enabled[4] || look.enabled[7]);

    // The text of input 2 still says "RPM" here. The captions turn to MPH because they follow the
    // choice's index.
    in.choice[2] = 2;
    look = ReportSelectionLook(s, in, items, picked);
    EXPECT_EQ(look.rangeCaptions, (std::array<std::string, 3>{"Starting MPH", "Ending MPH", "MPH Increment"}));
    EXPECT_NE(look.summary.find("\nData reported at each MPH increment, not averaged over the increment."), std::string::npos);

    in.choice[2] = 1;
    // Switching the second range on makes both of its limits usable.
    in.choice[9] = 0;
    look = ReportSelectionLook(s, in, items, picked);
    EXPECT_EQ(look.rangeCaptions[2], "Time Increment, sec");
    EXPECT_TRUE(look.enabled[8] && look.enabled[10] && look.enabled[11] && look.enabled[4]);

    // A fixed-content type: only the range inputs and the type itself.
    in.choiceText[1] = "Accel Time Report";
    look = ReportSelectionLook(s, in, items, picked);
    // Input 2 is still at Time, but the fixed report type overrides it and the captions return to
    // RPM. The type is recognised by its text, since choice 1 has not changed.
    EXPECT_EQ(look.rangeCaptions[0], "Starting RPM");
    EXPECT_FALSE(look.listEnabled);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(look.enabled[static_cast<size_t>(i)], i == 1 || (i >= 5 && i <= 7)) << i;
}

TEST(ReportSelectionLook, AxisChoiceEmptiesTheRanges)
{
    ProgramState s;
    ReportInputs in = rpmReport();
    in.text[10] = "1";
    in.text[11] = "2";
    // Only the text changes; choice 2 stays at 0. Choosing an axis empties both ranges, since
    // limits typed for one axis mean nothing on another.
    in.choiceText[2] = "Time";
    ReportAxisChosen(s, in);
    for (int i : {5, 6, 7, 10, 11}) EXPECT_EQ(in.text[static_cast<size_t>(i)], "") << i;

    struct Case { int pref; const char* increment; };
    // The preference is an index, not an RPM value: 0 gives 100, 2 gives 250 and 4 gives 500. For
    // RPM the increment is filled in again after the ranges are emptied.
    for (const Case& c : {Case{2, "250"}, Case{0, "100"}, Case{4, "500"}}) {
        s.prefs.Pref[kPrefMainRpmIncrement] = c.pref;
        in.choiceText[2] = "RPM";
        ReportAxisChosen(s, in);
        EXPECT_EQ(in.text[7], c.increment);
    }
}

TEST(ReportSelection, SpecsBackIntoTheInputs)
{
    ProgramState s;
    s.config.ReportSpecs = {" 1", " 7", " 2", "1.6", "100", "200", "5", " 0", " 1", "x", "y"};
    ReportInputs in;
    in.choice[2] = 1;
    std::array<int, 12> counts{};
    // Four entries in each drop-down allow indexes 0 to 3. The stored " 7" for input 2 is past
    // that, and "1.6" for input 4 becomes 2.
    counts.fill(4);
    ReportInputsFromSpecs(s, in, counts);
    EXPECT_EQ(in.choice[1], 1);
    EXPECT_EQ(in.choice[2], 1) << "an index past the list keeps the choice";
    EXPECT_EQ(in.choice[4], 2) << "rounded";
    EXPECT_EQ(in.text[5], "100");
    EXPECT_EQ(in.text[11], "y");
}

TEST(LookupReportSpec, LastMatchBeforeEndWins)
{
    struct Case { const char* list; const char* key; const char* found; };
    // A key matches anywhere in a name, so "Accel Times" also finds "My Accel Times", and the
    // later match wins. A name beginning with "End" stops the search, even "End Marker". Fields
    // may be separated by commas or line ends, and a last record without its numbers still counts.
    const Case cases[] = {
        {"Std Report,1,2,3,4\r\nAccel Times,1,0,0,0\r\nMy Accel Times,2,0,0,0\r\nEnd,0,0,0,0\r\n", "Accel Times", "My Accel Times"},
        {"Std Report,1,2,3,4\r\nEnd,0,0,0,0\r\nAccel Times,1,0,0,0\r\n", "Accel Times", "old"},
        {"End Marker,1,2,3,4\r\nAccel Times,1,0,0,0\r\n", "Accel Times", "old"},
        {"Std Report\r\n1\r\n2\r\n3\r\n4\r\nAccel Times\r\n1\r\n2\r\n3\r\n4\r\n", "Std", "Std Report"},
        {"Std Report,1,2,3,4\r\n", "Nothing", "old"},
        {"Accel", "Accel", "Accel"},
        {"", "Accel", "old"},
    };
    for (const Case& c : cases) {
        // Filled beforehand, because a search without a match must leave the caller's text alone.
        std::string found = "old";
        LookupReportSpecIn(c.list, c.key, found);
        EXPECT_EQ(found, c.found) << c.list;
    }
}

TEST(LookupReportSpec, ShippedListNamesEveryReportType)
{
    ProgramState s;
    // Uses the shipped list instead of a made-up one, so renaming a report type there makes this
    // test fail.
    s.programFolder = test::sourcePath("data");
    for (const char* type : {"Standard Data Report", "Accel Time Report"}) {
        std::string found;
        ASSERT_TRUE(LookupReportSpec(s, kReportSpecListName, type, found));
        EXPECT_EQ(found, type);
    }
    std::string found = "kept";
    EXPECT_FALSE(LookupReportSpec(s, "NOSUCHLIST", "x", found));
    EXPECT_EQ(found, "kept");
}

} // namespace
} // namespace zl
