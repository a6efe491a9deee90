/*
 * Checks the advice and estimates worked out from a dyno run: notes on suspicious data, drag race
 * times, average power, and the wrapping and display of the warning notes. Fixture supplies a
 * state and a grid that give no notes, and each test changes only the specs or rows it is about.
 * The drag estimate joins the other parts: it reads power from the grid, averages it between two
 * RPMs and turns the result into times, so its expected labels are built from the same functions.
 * The layout must be set before a spec is written, and the column titles before the grid is
 * filled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
#include "shell/DynoNotes.h"
#include "shell/MainCommands.h"
#include "shell/MainGrid.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Returns a reference into the spec strings, so tests can assign through it. The slot comes from
// s.layout, which must therefore be set first.
std::string& Item(ProgramState& s, int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }

// The baseline for the tests: with a factor of 1.000 it yields an empty note text, so whatever
// note appears comes from what the test changed.
struct Fixture {
    ProgramState s;
    MainGrid grid;
    Fixture()
    {
        s.layout = dynoEditionSpecLayout();
        Item(s, 3, 7) = "3";                      // type of run: measure torque and power
        for (int i : {15, 16, 17}) Item(s, 3, i) = "1";
        s.test.CurrentTestName = "pull 7.cfg";
        // table() copies the column titles into row 0, so the headers have to be set up before the
        // first call.
        SetDataGridHeaders(s);
        table({{3000, 300}, {4000, 400}, {5000, 500}});
    }
    // The table: RPM and power of the current run (and of the comparison).
    void table(const std::vector<std::pair<double, double>>& rows, bool comparison = false,
               const std::vector<std::pair<double, double>>& previous = {})
    {
        grid = MainGrid{};
        // One row more than the data, for the titles. Columns 1 and 3 take RPM and power; the
        // comparison run needs two more columns, with its power in column 5.
        grid.resize(static_cast<int>(rows.size()) + 1, comparison ? 6 : 4);
        for (int c = 0; c < grid.cols; ++c) grid.set(0, c, s.summary.SummaryColumnTitles[static_cast<size_t>(c)]);
        for (size_t r = 0; r < rows.size(); ++r) {
            grid.set(static_cast<int>(r) + 1, 1, Str(rows[r].first));
            grid.set(static_cast<int>(r) + 1, 3, Format(rows[r].second, "######.00"));
            // A previous row with RPM 0, or one missing from a shorter list, leaves the cell
            // blank. That is how a test says the comparison run has no value at this RPM.
            if (comparison && r < previous.size() && previous[r].first > 0)
                grid.set(static_cast<int>(r) + 1, 5, Format(previous[r].second, "######.00"));
        }
    }
};

// Both limits are exclusive: 1.150 and 0.850 give no note, while 1.151 and .849 do.
TEST(DynoNotes, WeatherFactorThresholdsAndNoFactor)
{
    struct Case {
        const char* label;
        const char* expect;   // nullptr: no note
    };
    const Case cases[] = {
        {"1.150 Corr. Factor", nullptr},
        {"1.151 Corr. Factor", "is much higher normal."},
        {"0.850 Corr. Factor", nullptr},
        {" .849 Corr. Factor", "is much lower normal."},
        {"1.000 Corr. Factor", nullptr},
        // No factor was computed: that is no factor, not a low one.
        {"Corr. Factor  NA", nullptr},
    };
    for (const Case& c : cases) {
        Fixture f;
        const std::string notes = DynoNotes(f.s, f.grid, c.label);
        if (!c.expect) {
            EXPECT_EQ(notes, "") << c.label;
            continue;
        }
        // rfind with position 0 can match only at the start, so this is a test for a prefix; the
        // tests below use it the same way.
        EXPECT_EQ(notes.rfind(std::string("The weather correction factor of '") + c.label + "' (highlighted", 0), 0u)
            << notes;
        EXPECT_NE(notes.find(c.expect), std::string::npos) << notes;
        // A note ends with a blank line, so another one can follow it directly.
        EXPECT_EQ(notes.substr(notes.size() - 4), "\r\n\r\n");
    }

    Fixture f;
    Item(f.s, 3, 0) = "6";   // weather from the internal sensors
    // 1.400 is above the 1.150 limit, so the factor note appears and the advice on the sensors
    // follows it.
    const std::string notes = DynoNotes(f.s, f.grid, "1.400 Corr. Factor");
    EXPECT_NE(notes.find("numbers.\r\n\r\n  Because you are using internal weather sensors (or a weather station), this "
                         "could be indicating there is a problem with the sensors.\r\n\r\n"),
              std::string::npos);
}

TEST(DynoNotes, NoDataReasonsAreNumberedByTheDyno)
{
    Fixture f;
    // A single row of zeros counts as no data to graph.
    f.table({{0, 0}});
    std::string notes = DynoNotes(f.s, f.grid, "1.000 Corr. Factor");
    EXPECT_EQ(notes, "There is no torque and power data to graph from this Inertia Dyno.  Possible reasons include:  "
                     " 1) In the 'Dyno' specs screen, the 'Torque Measurement' type at the top, or the 'Type' in the "
                     "lower left are not set correctly for your dyno.   2)  For an Inertia Dyno, the Engine and/or Dyno "
                     "RPM signals are not 'clean', correct, or are missing.  Click on the 'Troubleshoot' button at the "
                     "top of the graph on the Main Screen to see these critical signals.\r\n\r\n");

    // An absorber dyno with the type of run not set and its test specs missing.
    Item(f.s, 6, 54) = "-97";
    // With a type of run other than "3" one more reason goes in front, so the reasons after it
    // move up by one number. Together with the missing test specs the list runs to 4, where the
    // inertia dyno had 2.
    Item(f.s, 3, 7) = "1";
    Item(f.s, 3, 18) = "0";
    Item(f.s, 3, 19) = "";
    notes = DynoNotes(f.s, f.grid, "1.000 Corr. Factor");
    EXPECT_NE(notes.find("this Absorber (brake) Dyno.  Possible reasons include:   1) The 'Type of Run' in the 'Test "
                         "Conditions' screen is NOT set to 'Meas Tq/HP from Dyno' 2) In the 'Dyno'"),
              std::string::npos);
    EXPECT_NE(notes.find(" 3)  For an Absorber (brake) Dyno"), std::string::npos);
    EXPECT_NE(notes.find("are missing.   4) IMPORTANT:  You must set the 'Absorber Dyno Test Specs'"), std::string::npos);

    // Item 18 alone decides here: item 19 is still blank, yet the reason about the test specs is
    // gone.
    Item(f.s, 3, 18) = "2";
    EXPECT_EQ(DynoNotes(f.s, f.grid, "1.000 Corr. Factor").find("IMPORTANT"), std::string::npos);
}

TEST(DynoNotes, WarningsChassisDynoAndTheHeading)
{
    Fixture f;
    f.s.calc.CalcWarnings[1] = "The RPM signal drops out at 5200 RPM.";
    Item(f.s, 6, 61) = "4";
    Item(f.s, 3, 16) = " ";
    const std::string notes = DynoNotes(f.s, f.grid, "1.000 Corr. Factor");
    // The order matters: calculation warnings come first, each followed by a blank line, and the
    // notes drawn from the specs come after them.
    EXPECT_EQ(notes.rfind("The RPM signal drops out at 5200 RPM.\r\n\r\nYour are specifying a 'Chassis Dyno'", 0), 0u);
    EXPECT_EQ(DynoNotesWithHeading(f.s, notes).rfind("Notes on possible problems with this test data:\r\nFile: pull "
                                                     "7.cfg\r\n\r\nThe RPM signal",
                                                     0),
              0u);
    // No notes, no heading: otherwise a file with nothing to report would still produce text.
    EXPECT_EQ(DynoNotesWithHeading(f.s, ""), "");
}

TEST(DragRaceTimes, QuarterAndEighthMile)
{
    const DragTimes quarter = DragRaceTimes(500, 85, 3000, false);
    EXPECT_EQ(Format(quarter.elapsed, "#####.000") + "/" + Format(quarter.mph, "#####.00"), "10.901/124.12");
    const DragTimes eighth = DragRaceTimes(500, 85, 3000, true);
    EXPECT_NEAR(eighth.mph, quarter.mph / 1.25, 1e-9);
    EXPECT_NEAR(eighth.elapsed, quarter.elapsed / 1.56, 1e-9);
    // Without power or without weight the results are 0, not infinite or undefined, so they can
    // still be formatted.
    const DragTimes none = DragRaceTimes(0, 85, 3000, false);
    EXPECT_EQ(none.elapsed, 0);
    EXPECT_EQ(DragRaceTimes(500, 85, 0, false).mph, 0);
}

TEST(AveragePower, EveryHundredRpmOverTheCurve)
{
    const std::vector<CurvePoint> table{{3000, 300}, {4000, 400}, {5000, 500}};
    EXPECT_DOUBLE_EQ(AveragePower(table, 4000, 4000), 400);      // one step
    // Halfway through a step: 400 + (4050 - 4000) / 1000 * 100 = 405.
    EXPECT_DOUBLE_EQ(AveragePower(table, 4050, 4050), 405);      // interpolated
    // Both ends count: 21 points from 300 to 500 in steps of 10 average 400.
    EXPECT_DOUBLE_EQ(AveragePower(table, 3000, 5000), 400);
    // Beyond the table the power falls linearly to 0 at the shift RPM.
    EXPECT_DOUBLE_EQ(AveragePower(table, 5000, 6000), 250);
    EXPECT_DOUBLE_EQ(AveragePower(table, 5500, 5500), 0);
    bool ok = true;
    // A start above the shift RPM is refused. ok begins as true, so the false has to come from the
    // call.
    EXPECT_EQ(AveragePower(table, 5000, 4000, &ok), 0);
    EXPECT_FALSE(ok);
}

// The RPMs are typed in the preferences (or read from a file someone
// edited): a range no engine turns gives no estimate, at once, instead of
// stepping for ever (at 1e17 a step of 100 no longer changes the RPM).
TEST(AveragePower, ARangeNoEngineTurnsGivesNoEstimate)
{
    const std::vector<CurvePoint> table{{3000, 300}, {4000, 400}, {5000, 500}};
    struct Case {
        double start, shift;
        bool estimated;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The limit itself is included, and one step beyond it is refused. NaN needs its own case
    // because comparisons such as "greater than the limit" are false for it.
    const Case cases[] = {
        {0, kMaxEstimateRpm, true},   // the widest range that is still estimated
        {3000, kMaxEstimateRpm + 100, false},
        {3000, 1e12, false},
        {3000, 1e17, false},
        {1e300, 1e300, false},        // neither end moves by a step
        {1e17, 1e17, false},
        {-1e12, 5000, false},
        {3000, inf, false},
        {-inf, 5000, false},
        {3000, std::nan(""), false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a call that leaves the flag untouched
        // fails the check.
        bool ok = !c.estimated;
        const double average = AveragePower(table, c.start, c.shift, &ok);
        EXPECT_EQ(ok, c.estimated) << c.start << " to " << c.shift;
        if (!c.estimated)
            EXPECT_EQ(average, 0) << c.start << " to " << c.shift;
    }
}

TEST(DragRacePerfEstimate, BoxForTheCurrentAndTheComparisonRun)
{
    Fixture f;
    EXPECT_FALSE(DragRacePerfEstimate(f.s, f.grid).shown);   // preference 46 "No"

    f.s.prefs.Pref[kPrefDragSimulation] = 1;
    // The figures are weight, efficiency, start RPM and shift RPM. With start and shift both 4000
    // the average is a single point, 500, which gives the times of the quarter mile test above.
    f.s.prefs.DragEstimateInputs = {"3000", "85", "4000", "4000"};
    f.table({{3000, 300}, {4000, 500}, {5000, 500}});
    DragEstimate e = DragRacePerfEstimate(f.s, f.grid);
    ASSERT_TRUE(e.shown);
    EXPECT_EQ(e.caption, "1/4 Mile Performance Est");
    EXPECT_EQ(e.labels[2], "Avg HP");
    EXPECT_EQ(e.labels[3], "4000-4000");
    EXPECT_EQ(e.labels[4], "10.901/124.12");
    EXPECT_EQ(e.labels[5], "500.00");
    EXPECT_FALSE(e.visible[6]);
    EXPECT_EQ(e.toolTip, "1/4 Mile Performance Est for 3000 lb vehicle assuming 85 driveline efficiency.  Adjust "
                         "these in Preferences under 'Performance Est.' tab.");

    // The comparison run (its rows outside its range have no value) and the improvement.
    f.table({{3000, 300}, {4000, 500}, {5000, 500}}, true, {{0, 0}, {4000, 400}, {5000, 400}});
    e = DragRacePerfEstimate(f.s, f.grid);
    const DragTimes cur = DragRaceTimes(500, 85, 3000, false), prev = DragRaceTimes(400, 85, 3000, false);
    EXPECT_EQ(e.labels[8], "400.00");
    EXPECT_EQ(e.labels[9], "Improvement");
    // Time is previous minus current and speed current minus previous, so a better current run
    // shows as positive in both. The power gain below is 500 - 400 = 100.
    EXPECT_EQ(e.labels[10], Format(prev.elapsed - cur.elapsed, "#####.000") + "/" + Format(cur.mph - prev.mph, "#####.00"));
    EXPECT_EQ(e.labels[11], "100.00");
    EXPECT_TRUE(e.visible[11]);

    // Comparison columns without any value: no comparison to estimate.
    f.table({{3000, 300}, {4000, 500}, {5000, 500}}, true, {});
    e = DragRacePerfEstimate(f.s, f.grid);
    EXPECT_EQ(e.labels[4], "10.901/124.12");
    EXPECT_FALSE(e.visible[6]);
    EXPECT_FALSE(e.visible[10]);

    // Metric: kilograms and a power title in kW.
    f.s.prefs.Pref[kPrefDragSimulation] = 2;
    f.s.prefs.Pref[kPrefMetric] = 1;
    f.s.prefs.DragEstimateInputs = {"100", "100", "4000", "4000"};
    // Changed before table() is called, since the grid gets its titles there.
    f.s.summary.SummaryColumnTitles[3] = "Corr kW";
    f.table({{4000, 0.7457 * 100}});
    e = DragRacePerfEstimate(f.s, f.grid);
    EXPECT_EQ(e.caption, "1/8 Mile Performance Est");
    EXPECT_EQ(e.labels[2], "Avg KW");
    // The metric input is converted before the calculation: 74.57 kW is 100 HP, and 100 kg is
    // taken as 220.5 lb. The tool tip keeps the figure as typed.
    const DragTimes metric = DragRaceTimes(100, 100, 220.5, true);
    EXPECT_EQ(e.labels[4], Format(metric.elapsed, "#####.000") + "/" + Format(metric.mph, "#####.00"));
    EXPECT_NE(e.toolTip.find("for 100 Kg vehicle"), std::string::npos);
}

// Figures from the preference file that the estimate can not use give no
// estimate (the start names them); text that is no number reads as 0.
TEST(DragRacePerfEstimate, FiguresItCanNotUseGiveNone)
{
    Fixture f;
    f.s.prefs.Pref[kPrefDragSimulation] = 1;
    f.table({{3000, 300}, {4000, 500}, {5000, 500}});
    const char* const wild[] = {"1e300", "-1e300", "1e999", "-1", "100001"};
    // One figure at a time is spoiled while the other three stay usable, so each figure's own
    // range check has to catch it.
    for (size_t figure = 0; figure < 4; ++figure) {
        for (const char* value : wild) {
            std::array<std::string, 10> in = {"3000", "85", "4000", "5000"};
            in[figure] = value;
            SCOPED_TRACE(std::to_string(figure) + " = " + value);
            f.s.prefs.DragEstimateInputs = in;
            EXPECT_FALSE(DragRacePerfEstimate(f.s, f.grid).shown);
            std::string outside;
            EXPECT_FALSE(DragEstimateFigures(in, false, &outside));
            // The message repeats the text as it was entered, not the number read from it, so even
            // "1e999" can be found again in the file.
            EXPECT_NE(outside.find(std::string(" = ") + value + "."), std::string::npos) << outside;
        }
    }
    // Zero is within the range of all four figures, and text that is no number reads as zero. The
    // box is therefore shown, with start and shift RPM equal.
    for (const char* usable : {"NaN", "", "0", "100"}) {
        SCOPED_TRACE(usable);
        f.s.prefs.DragEstimateInputs = {usable, usable, usable, usable};
        EXPECT_TRUE(DragRacePerfEstimate(f.s, f.grid).shown);
    }
}

TEST(TestWarningNotes, WrappedForTheTextEditor)
{
    const std::string sixty(60, 'x');
    EXPECT_EQ(WrapTestWarningNotes(sixty), std::vector<std::string>{sixty});
    // After the first cut 61 characters remain, still more than the 60 that fit, so a second cut
    // follows: 39 + 39 + 22 = 100.
    const std::string hundred(100, 'y');
    const auto cut = WrapTestWarningNotes(hundred);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[0].size(), 39u);
    EXPECT_EQ(cut[1].size(), 39u);
    EXPECT_EQ(cut[2].size(), 22u);
    // A blank between 39 and 60 is the break; a line break at 11 to 59 comes first.
    const std::string words = std::string(45, 'a') + " " + std::string(30, 'b');
    // The blank is the 46th character and stays at the end of its line. A line break, as in the
    // next case, is dropped.
    EXPECT_EQ(WrapTestWarningNotes(words)[0], std::string(45, 'a') + " ");
    const std::string broken = std::string(20, 'c') + "\r\n" + std::string(70, 'd');
    EXPECT_EQ(WrapTestWarningNotes(broken)[0], std::string(20, 'c'));
}

TEST(TestWarningNotes, WrittenToTheProgramFolderAndHandedToTheEditor)
{
    test::TempFolder folder;
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    s.programFolder = folder.path();
    fake.processes.result = false;   // no editor here
    ShowTestWarningNotes(s, fake.services, "Note one.\r\n\r\n");
    // One line break more than the text passed in: the writer ends the file with its own.
    EXPECT_EQ(test::readFile(folder.file("TempWarnMes.txt")), "Note one.\r\n\r\n\r\n");
    ASSERT_EQ(fake.processes.calls.size(), 1u);
    EXPECT_EQ(fake.processes.calls[0].target, folder.file("TempWarnMes.txt"));
    const auto texts = fake.dialogs.texts();
    // The message on how to return comes first, before the editor is started, so it appears even
    // when the start then fails.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "When you are finished viewing the Test Warning Notes document, click on the [X] box in the "
                        "upper right corner to return to the Zephlog Analyzer.");
    EXPECT_EQ(texts[1].rfind("An appropriate viewer was not found on your system.", 0), 0u);
}

} // namespace
} // namespace zl
