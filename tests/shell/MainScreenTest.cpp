#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <stdexcept>

#include "MainScreenFixture.h"
#include "core/VbText.h"
#include "core/CorrectionStandard.h"
#include "graphs/TestSummary.h"
#include "library/LibraryFixture.h"
#include "library/TestBrowser.h"
#include "library/HistoryLog.h"
#include "shell/MainScreen.h"
#include "shell/ResultsSummary.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "shell/Startup.h"
#include "support/FileOpens.h"

namespace zl {
namespace {

using test::GeneratedDynoTest;
using test::readFile;
using test::RecordingPort;

std::string& ScreenItem(ProgramState& s, int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }

// ---- texts ----------------------------------------------------------------

TEST(SummaryLabels, EngineSizePeaksAndOperator)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    ScreenItem(s, 2, 0) = "0";
    ScreenItem(s, 2, 1) = "4";
    ScreenItem(s, 2, 2) = "8";
    ScreenItem(s, 2, 3) = "3.48";
    ScreenItem(s, 3, 45) = "452.5";
    ScreenItem(s, 3, 46) = " 4600";
    ScreenItem(s, 3, 47) = "501";
    ScreenItem(s, 3, 48) = " 6500";
    ScreenItem(s, 3, 23) = "Dale";
    s.test.TestTime = "10:42:17";
    s.test.TestDate = "06-14-2025";
    s.results.CorrFactor = 1;

    SummaryLabels l = BuildSummaryLabels(s);
    EXPECT_EQ(l.text[0], "4\" Bore");
    EXPECT_EQ(l.text[1], "10:42:17  06-14-2025");
    EXPECT_EQ(l.text[2], "PkTq: 452.50 @  4600");
    EXPECT_EQ(l.text[3], "349.85 cid  4 Cycle");
    EXPECT_EQ(l.text[5], "Operator: Dale");
    EXPECT_EQ(l.text[6], "PkHP: 501.00 @  6500");
    EXPECT_EQ(l.text[7], "3.48\" Stroke");

    // A two-stroke; peaks stored for standard 2 or another standard.
    ScreenItem(s, 2, 0) = "1";
    ScreenItem(s, 3, 12) = "2";
    l = BuildSummaryLabels(s);
    EXPECT_EQ(l.text[3], "349.85 cid  2 Cycle");
    EXPECT_EQ(l.text[2], "PkTq: " + Format(452.5 / 1.009, "######.00") + " @  4600");
    ScreenItem(s, 3, 12) = "1";
    EXPECT_EQ(BuildSummaryLabels(s).text[6], "PkHP: " + Format(501 / 1.045, "######.00") + " @  6500");

    // Metric: millimetres give cubic centimetres.
    s.prefs.Pref[kPrefMetric] = 1;
    s.prefs.VolumeUnit = "cc";
    ScreenItem(s, 2, 1) = "100";
    ScreenItem(s, 2, 3) = "80";
    ScreenItem(s, 2, 2) = "4";
    EXPECT_EQ(BuildSummaryLabels(s).text[3].substr(0, 10), "2513.28 cc");
    // English units with metric engine inputs: the millimetres give cubic
    // inches, as the caption says.
    s.prefs.Pref[kPrefMetric] = 0;
    s.prefs.Pref[kPrefMetricEngine] = 1;
    s.prefs.VolumeUnit = "cid";
    EXPECT_EQ(BuildSummaryLabels(s).text[3].substr(0, 10), "153.37 cid");
}

TEST(SummaryLabels, CorrectionFactorShownAsItsReciprocal)
{
    EXPECT_EQ(CorrectionFactorText(0.7), "1.429 Corr. Factor");
    EXPECT_TRUE(CorrectionFactorIsRed(0.7));
    EXPECT_EQ(CorrectionFactorText(1.0), "1.000 Corr. Factor");
    EXPECT_FALSE(CorrectionFactorIsRed(1.0));
    EXPECT_TRUE(CorrectionFactorIsRed(1 / 0.749));
    EXPECT_FALSE(CorrectionFactorIsRed(1 / 0.75));
    EXPECT_FALSE(CorrectionFactorIsRed(1 / 1.4));
    EXPECT_TRUE(CorrectionFactorIsRed(1 / 1.401));
    EXPECT_EQ(CorrectionFactorText(0), "Corr. Factor  NA");
    EXPECT_FALSE(CorrectionFactorIsRed(0));
}

TEST(DataPanelCaption, CorrectionStandardInTheUnitsOfThePreferences)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    s.prefs.Pref[kPrefMetric] = 1;
    ScreenItem(s, 3, 12) = "1";
    EXPECT_EQ(DataPanelCaption(s), "Test Data, corr to 1002 MBar/25 deg C moist");
}

constexpr const char* kExamples[] = {"1 Inertia Dyno - 3 Pulls", "2 Inertia Dyno with Clutch",
                                     "3 Absorber Dyno - Steps and Sweep", "4 Chassis Dyno - Through the Gears",
                                     "5 Drag Race - Trans-Brake", "6 Road Course - GPS and Beacon"};

// Every place that shows a test's peaks reads the number the test keeps at
// its own correction standard the same way: the Open window's preview, the
// main screen's summary and the graph's test summary agree for every shipped
// example (example 4 keeps 374.12 at the 68 deg F standard and shows 370.78
// everywhere).
TEST(StoredPeaks, EveryExampleShowsTheSamePeaksInThePreviewAndOnTheMainScreen)
{
    test::LibraryFixture f;
    f.d.autoOk = true;
    auto number = [](const std::string& text, const std::string& after) {
        return Val(text.substr(text.find(after) + after.size()));
    };
    int atOtherStandards = 0;
    for (const char* name : kExamples) {
        SCOPED_TRACE(name);
        const std::string work = std::string("EXAMPLES\\") + name + ".cfg";
        f.openCurrent(work);
        if (Val(ScreenItem(f.s, 3, 12)) != 0) ++atOtherStandards;
        const SummaryLabels main = BuildSummaryLabels(f.s);
        MakeTestSummary(f.s, -1);
        const std::string graph = f.s.report.TestSummary[2];
        const FilePreview preview = PreviewFile(f.s, f.d, kKindTest, work);
        ASSERT_TRUE(preview.ok);
        const double torque = number(main.text[2], ": "), power = number(main.text[6], ": ");
        EXPECT_DOUBLE_EQ(number(preview.right[0], ": "), torque) << preview.right[0] << " | " << main.text[2];
        EXPECT_DOUBLE_EQ(number(preview.right[2], ": "), power) << preview.right[2] << " | " << main.text[6];
        EXPECT_DOUBLE_EQ(number(graph, ": "), torque) << graph;
        EXPECT_DOUBLE_EQ(number(graph.substr(graph.find('\r')), ": "), power) << graph;
    }
    EXPECT_GT(atOtherStandards, 0);   // the examples try a standard whose peaks are kept scaled
}

// With the program in metric units the examples (kept in inches) are sized
// alike in the preview and on the main screen: bore and stroke in the very
// millimetres opening the test gives them, the size in cc from those.
//
// The main screen computes its peaks anew, in Nm and kW, from the test as
// opening converted it (the dyno, its inertia, the weather). That converted
// test is the same dyno: its peaks are those the English test computes,
// converted, to the hundredths shown. (The dyno of example 1 converted to
// 7.59 kg x m^2 for 7.585 showed 615.18 Nm against the preview's 614.83.)
// The preview converts the peak kept in the file, itself in hundredths of
// lb-ft or HP at the test's standard; the two differ by one hundredth at
// most.
TEST(StoredPeaks, EveryExampleIsSizedAndPeakedAlikeInThePreviewAndOnTheMainScreenInMetricUnits)
{
    test::LibraryFixture f;
    f.d.autoOk = true;
    auto useUnits = [&](int metric) {
        f.s.prefs.Pref[kPrefMetric] = metric;
        f.s.prefs.Pref[kPrefTqHpUnits] = metric;
        DerivePrefValues(f.s.prefs);
        SetUnitLabels(f.s.prefs);
    };
    // The peaks the test's summary finds (computed to 1e-7), as shown.
    struct Peaks {
        double torque, power;
    };
    auto computedPeaks = [&](const std::string& work) {
        f.openCurrent(work);
        const std::string format = f.s.prefs.TqHpFormat;
        f.s.prefs.TqHpFormat = "0.0000000";
        BuildResultsSummary(f.s, f.d);
        f.s.prefs.TqHpFormat = format;
        const int standard = CorrectionStandardIndex(ScreenItem(f.s, 3, 12));
        return Peaks{ShownPeak(Val(ScreenItem(f.s, 3, 45)), standard), ShownPeak(Val(ScreenItem(f.s, 3, 47)), standard)};
    };
    auto shown = [](const std::string& text) {   // "PkNm: 614.83 @  4800", "Pk Nm: 614.83"
        const size_t from = text.find(": ") + 2;
        return Val(text.substr(from, text.find(" @") == std::string::npos ? std::string::npos : text.find(" @") - from));
    };
    for (const char* name : kExamples) {
        SCOPED_TRACE(name);
        const std::string work = std::string("EXAMPLES\\") + name + ".cfg";
        useUnits(0);
        const Peaks english = computedPeaks(work);
        useUnits(1);
        const Peaks metric = computedPeaks(work);
        EXPECT_NEAR(metric.torque, PeakInUnits(english.torque, true, 0, 1), 0.005);
        EXPECT_NEAR(metric.power, PeakInUnits(english.power, false, 0, 1), 0.005);

        // As a user sees it: the test opened, its summary computed.
        f.openCurrent(work);
        const FilePreview preview = PreviewFile(f.s, f.d, kKindTest, work);
        ASSERT_TRUE(preview.ok);
        ASSERT_EQ(preview.left.size(), 5u);
        EXPECT_EQ(preview.left[0], "Bore: " + Trim(ScreenItem(f.s, 2, 1)));
        EXPECT_EQ(preview.left[1], "Stroke: " + Trim(ScreenItem(f.s, 2, 3)));
        BuildResultsSummary(f.s, f.d);
        const SummaryLabels main = BuildSummaryLabels(f.s);
        EXPECT_EQ(preview.left[3], main.text[3]);   // "5848.55 cc  4 Cycle"
        EXPECT_NE(main.text[3].find(" cc "), std::string::npos) << main.text[3];
        EXPECT_NEAR(shown(main.text[2]), shown(preview.right[0]), 0.0100001) << main.text[2] << " | " << preview.right[0];
        EXPECT_NEAR(shown(main.text[6]), shown(preview.right[2]), 0.0100001) << main.text[6] << " | " << preview.right[2];
    }
}

TEST(MainCaption, TitleCutForLongNamesAndTheCertifiedDyno)
{
    ProgramState s;
    EXPECT_EQ(MainCaption(s), " Dyno Zephlog v3.7   Vantorell");
    s.test.CurrentTestName = std::string(26, 'n') + ".cfg";   // 30 characters
    EXPECT_EQ(MainCaption(s), " Dyno Zephlog v3.7   Vantorell   [ " + s.test.CurrentTestName + " ]");
    s.test.CurrentTestName = std::string(27, 'n') + ".cfg";   // 31
    EXPECT_EQ(MainCaption(s), " Dyno Zephlog v3.7  " + std::string("   [ ") + s.test.CurrentTestName + " ]");
    s.edition.CertifiedDyno = 1;
    s.edition.DynoModelName = "Kestrodyne";
    s.edition.CertifiedDynoSpecs[24] = "1042";
    EXPECT_EQ(MainCaption(s), "Kestrodyne sn 1042  Zephlog by Vantorell   [ " + s.test.CurrentTestName + " ]");
}

// ---- layout ---------------------------------------------------------------

TEST(MainLayout, FourWidthClasses)
{
    struct Case {
        int strip;
        int widthClass, panelWidth, dataHeight, textWidth, textHeight, margin, picture2;
    };
    const int h = 12000;
    const Case cases[] = {
        {18501, 1, 18650, h - 495 - 1830 - 1700, 8815, 1350, 700, h - 495 - 1000},
        {18500, 2, 14900, 7500, 5815, 1350, 400, h - 495 - 1000},
        {15001, 2, 14900, 7500, 5815, 1350, 400, h - 495 - 1000},
        {15000, 3, 11550, 5400, 4815, 1350, 200, h - 495 - 700},
        {11901, 3, 11550, 5400, 4815, 1350, 200, h - 495 - 700},
        {11900, 4, 9135, 4000, 4815, 675, 100, -1},
    };
    for (const Case& c : cases) {
        const MainLayout L = LayOutMainScreen(c.strip, h, false);
        EXPECT_EQ(L.widthClass, c.widthClass) << c.strip;
        EXPECT_EQ(L.summaryPanel.width, c.panelWidth) << c.strip;
        EXPECT_EQ(L.dataPanel.width, c.panelWidth) << c.strip;
        EXPECT_EQ(L.dataPanel.height, c.dataHeight) << c.strip;
        EXPECT_EQ(L.comments.width, c.textWidth) << c.strip;
        EXPECT_EQ(L.comments.height, c.textHeight) << c.strip;
        EXPECT_EQ(L.titleMargin, c.margin) << c.strip;
        EXPECT_EQ(L.picture2Height, c.picture2) << c.strip;
        // The graph box from 3380 to 100 before the panel's right edge; the
        // table 3155 wide and as tall as the graph.
        EXPECT_EQ(L.graphBox.left, 3380);
        EXPECT_EQ(L.graphBox.right(), c.panelWidth - 100);
        EXPECT_EQ(L.grid.width, 3155);
        EXPECT_EQ(L.grid.height, L.graphBox.height);
    }
    // The help text beside the comments, or under them in the narrowest class.
    EXPECT_EQ(LayOutMainScreen(15001, h, false).helpText.left, 4200 + 5815 + 100);
    EXPECT_EQ(LayOutMainScreen(11900, h, false).helpText.top, 1080);
    // Graph height: reduced to 0.7; the narrowest class always 3650.
    const MainLayout full = LayOutMainScreen(15001, h, false), reduced = LayOutMainScreen(15001, h, true);
    EXPECT_EQ(reduced.graphBox.height, static_cast<int>(full.graphBox.height * 0.7));
    EXPECT_EQ(LayOutMainScreen(11900, h, true).graphBox.height, 3650);
    // A window too low for its class keeps the area below the strip as it is.
    EXPECT_EQ(LayOutMainScreen(15001, 1000, false).picture2Height, -1);
}

TEST(MainLayout, ComparisonButtonLargePeaksEstimateAndNotesLink)
{
    GeneratedDynoTest t(1);
    RecordingPort port;
    MainScreenView view;
    t.s.prefs.Pref[kPrefAutoSave] = 1;
    t.s.prefs.Pref[kPrefShowComparison] = 1;   // comparison button, shown
    t.s.prefs.Pref[kPrefLargePeaks] = 1;   // large peaks
    t.s.prefs.Pref[kPrefDragSimulation] = 1;   // quarter-mile estimate
    t.s.prefs.DragEstimateInputs = {"3000", "85", "3000", "6500"};
    // A chassis dyno without tire data (in memory only: the summary is
    // computed from the test's file) has a note.
    ScreenItem(t.s, 6, 61) = "4";
    ScreenItem(t.s, 3, 15) = "";
    UpdateMainScreen(t.s, t.fake.services, port, view);

    const MainLayout plain = LayOutMainScreen(port.stripWidth, port.windowHeight, false);
    const MainLayout& L = view.layout;
    EXPECT_TRUE(view.comparisonButtonShown);
    EXPECT_EQ(view.comparisonButtonText, "Hide Previous Run");
    EXPECT_EQ(L.comparisonButton.top, 270);
    EXPECT_EQ(L.grid.top, plain.grid.top + 260);
    EXPECT_EQ(L.grid.width, plain.grid.width + 1800);
    EXPECT_EQ(L.graphBox.left, plain.graphBox.left + 1800);
    EXPECT_EQ(L.graphBox.width, plain.graphBox.width - 1800);
    EXPECT_EQ(view.grid.cols, 6);

    EXPECT_TRUE(view.largePeaksShown);
    EXPECT_EQ(L.graphBox.height, plain.graphBox.height - 800);
    EXPECT_EQ(L.largePeaks.top, L.graphBox.bottom() + 40);
    EXPECT_EQ(L.largePeakLabels[0].width, L.largePeaks.width / 2);
    // The 9620-twip box: labels of 4810 twips, whose 19-point type is held at 18.
    EXPECT_EQ(L.largePeaks.width, 9620);
    EXPECT_EQ(L.largePeakFontPoints, 18);
    EXPECT_EQ(view.largePeaks[0], view.labels.text[2]);
    EXPECT_EQ(view.largePeaks[1], view.labels.text[6]);

    EXPECT_TRUE(view.estimate.shown);
    EXPECT_EQ(L.estimateBox.left, L.grid.left);
    EXPECT_EQ(L.estimateBox.top, L.grid.bottom());
    EXPECT_EQ(L.grid.height + L.estimateBox.height, plain.graphBox.height - 260);

    ASSERT_TRUE(view.notesLinkShown);
    // The help text 1350 twips high becomes 810; the link stands 891 below its top (360).
    EXPECT_EQ(plain.helpText.height, 1350);
    EXPECT_EQ(L.helpText.height, 810);
    EXPECT_EQ(L.notesLink.top, 1251);
    EXPECT_EQ(view.DynoNotesText.rfind("Notes on possible problems with this test data:\r\nFile: pulls.cfg\r\n\r\nYour "
                                       "are specifying a 'Chassis Dyno'",
                                       0),
              0u);
}

// ---- the redraw -------------------------------------------------------------

TEST(UpdateMainScreen, DrawsTheCurrentRunOfTheTest)
{
    GeneratedDynoTest t(3);
    RecordingPort port;
    MainScreenView view;
    t.s.prefs.Pref[kPrefAutoSave] = 1;
    t.s.runs.CurrentRun = 1;
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_TRUE(t.fake.dialogs.shown.empty()) << t.fake.dialogs.texts().front();

    EXPECT_EQ(port.presented, 1);
    EXPECT_FALSE(port.busy);
    EXPECT_TRUE(view.panelsShown);
    EXPECT_EQ(t.s.runs.RunCount, 3);
    EXPECT_EQ(t.s.config.SummaryShown, 1);
    EXPECT_EQ(t.s.flags.StopReadings, 1);
    EXPECT_EQ(view.tabs.count, 3);
    EXPECT_EQ(view.tabs.selected, 2);
    EXPECT_EQ(view.tabs.labels[1], "Run # 2");
    EXPECT_EQ(view.dataPanelCaption, "Test Data, corr to 29.92 / 60 deg F dry air");
    EXPECT_EQ(view.labels.text[3], "349.85 cid  4 Cycle");
    EXPECT_EQ(view.labels.text[4], "1.000 Corr. Factor");
    EXPECT_EQ(view.grid.rows, t.s.summary.SummaryRows + 1);
    EXPECT_EQ(view.grid.text(1, 1), t.s.summary.SummaryTable[1][0]);
    EXPECT_EQ(view.grid.row, 1);
    EXPECT_EQ(view.grid.topRow, 1);
    ASSERT_EQ(view.graph.series.size(), 2u);
    EXPECT_EQ(view.graph.series[0].x.size(), static_cast<size_t>(t.s.summary.SummaryRows));
    EXPECT_EQ(view.graph.leftTitle, "Corr Tq");
    EXPECT_EQ(view.titleColors, (std::array<int, 2>{3, 4}));
    EXPECT_FALSE(view.notesLinkShown);
}

// The cell the user chose in the table stays chosen when the same run of
// the same test is drawn again (the main window come back to, the test
// reloaded); another run or another test starts at the first data cell.
TEST(UpdateMainScreen, KeepsTheChosenCellOfTheSameRunOfTheSameTest)
{
    const struct {
        const char* name;
        std::function<void(ProgramState&)> between;
        int row, col, topRow;
    } cases[] = {
        {"the same run drawn again", [](ProgramState&) {}, 12, 3, 3},
        {"another run", [](ProgramState& s) { s.runs.CurrentRun = 2; }, 1, 1, 1},
        {"another test",
         [](ProgramState& s) {
             // A copy of the test under another name, opened.
             namespace fs = std::filesystem;
             const fs::path cfg = s.test.CurrentTestPath;
             for (const char* ext : {".cfg", ".DAT", ".LAP"})
                 fs::copy_file(fs::path(cfg).replace_extension(ext),
                               cfg.parent_path() / (std::string("copy") + ext));
             s.test.CurrentTestPath = (cfg.parent_path() / "copy.cfg").string();
             s.test.CurrentTestName = "copy.cfg";
         },
         1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratedDynoTest t(3);
        RecordingPort port;
        MainScreenView view;
        t.s.runs.CurrentRun = 1;
        UpdateMainScreen(t.s, t.fake.services, port, view);
        ASSERT_GT(view.grid.rows, 12);
        SelectGridPoint(view.grid, 12, 3);
        ASSERT_EQ(view.grid.topRow, 3);
        c.between(t.s);
        UpdateMainScreen(t.s, t.fake.services, port, view);
        EXPECT_EQ(view.grid.row, c.row);
        EXPECT_EQ(view.grid.col, c.col);
        EXPECT_EQ(view.grid.topRow, c.topRow);
    }
}

// A redraw reads the test's run list, its runs and its summary: each of
// the test's files is opened once for all of it.
TEST(UpdateMainScreen, ARedrawOpensEachFileOfTheTestOnce)
{
    GeneratedDynoTest t(3);
    RecordingPort port;
    MainScreenView view;
    const std::vector<std::string> files{t.file("zlgdata/MyTests/pulls.DAT"), t.file("zlgdata/MyTests/pulls.LAP"),
                                         t.cfg};
    EXPECT_EQ(test::OpensOf(files, [&] { UpdateMainScreen(t.s, t.fake.services, port, view); }),
              (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(t.fake.dialogs.shown.empty()) << t.fake.dialogs.texts().front();
    EXPECT_EQ(t.s.runs.RunCount, 3);
    EXPECT_EQ(view.grid.rows, t.s.summary.SummaryRows + 1);
}

// The start chooses the first test, opens it, describes it in the history
// and draws it: each of its files is opened once for all of that.
TEST(UpdateMainScreen, TheStartOpensEachFileOfTheFirstTestOnce)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    bool fresh = false;
    ASSERT_TRUE(seedProgramFolder(folder.path(), test::sourcePath("data"), nullptr, &fresh));
    s.config.FolderSeededNow = fresh ? 1 : 0;
    fake.dialogs.autoOk = true;   // the start message
    test::RedrawingMainWindow window{s, fake.services};
    InitProgram(s, fake.services);
    const std::string example = folder.file("zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls");
    const std::vector<std::string> files{example + ".dat", example + ".lap", example + ".cfg"};
    EXPECT_EQ(test::OpensOf(files, [&] { ActivateMain(s, fake.services, window); }), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(s.test.CurrentTestPath, example + ".cfg");
    EXPECT_EQ(s.test.TestLoaded, 1);
    EXPECT_EQ(window.view.grid.rows, s.summary.SummaryRows + 1);
    EXPECT_GT(s.summary.SummaryRows, 1);
}

// Fault mended: a blank or zero barometer gave the lowest weather factor
// (0.1), so corrected torque and power came out ten times the observed ones.
TEST(UpdateMainScreen, MissingBarometerLeavesTorqueUncorrected)
{
    GeneratedDynoTest standardDay(1);   // 29.92 / 60 F / dew point 0: factor 1.000
    RecordingPort port;
    MainScreenView view;
    standardDay.s.prefs.Pref[kPrefAutoSave] = 1;
    UpdateMainScreen(standardDay.s, standardDay.fake.services, port, view);
    ASSERT_GT(standardDay.s.summary.SummaryRows, 5);
    const auto observed = standardDay.s.summary.SummaryTable;

    for (const char* barometer : {"", "0", "-3"}) {
        SCOPED_TRACE(barometer);
        GeneratedDynoTest t(1);
        t.s.prefs.Pref[kPrefAutoSave] = 1;
        ScreenItem(t.s, 3, 1) = barometer;
        fixture::WriteTest(t.s, "pulls", test::PullData(1), test::PullRuns(1));
        t.fake.dialogs.autoOk = true;
        UpdateMainScreen(t.s, t.fake.services, port, view);
        ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
        EXPECT_NE(t.fake.dialogs.shown[0].text.find("barometer reading of this test is missing"), std::string::npos);
        EXPECT_EQ(view.labels.text[4], "Corr. Factor  NA");
        EXPECT_FALSE(view.labels.factorRed);
        EXPECT_EQ(t.s.calc.WeatherUsable, 0);
        EXPECT_EQ(t.s.calc.DensityAltitude, 0);
        ASSERT_EQ(t.s.summary.SummaryRows, standardDay.s.summary.SummaryRows);
        for (int row = 1; row <= t.s.summary.SummaryRows; ++row)
            for (int col : {1, 2})
                EXPECT_NEAR(Val(t.s.summary.SummaryTable[row][col]), Val(observed[row][col]),
                            0.002 * std::abs(Val(observed[row][col])) + 0.01)
                    << row << "," << col;
    }
}

// The redraws after the peaks changed save the test once; the first redraw
// of a test just opened takes its peaks and writes nothing.
TEST(UpdateMainScreen, AutomaticSaveOnceWhenThePeaksChange)
{
    GeneratedDynoTest t(1);
    RecordingPort port;
    MainScreenView view;
    const std::string before = readFile(t.cfg);
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.pleaseWaitShown, 0);
    EXPECT_EQ(readFile(t.cfg), before);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.s.config.AutoSaveWatchSpecs[static_cast<size_t>(i)], ScreenItem(t.s, 3, 45 + i));
    EXPECT_NEAR(t.fake.clock.seconds, 12 * 3600.0, 1e-9);

    // The peaks were last seen otherwise (the test changed meanwhile).
    t.s.config.AutoSaveWatchSpecs[2] = "1";
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.pleaseWaitShown, 1);
    const std::string saved = readFile(t.cfg);
    EXPECT_NE(saved, before);
    EXPECT_NE(saved.find(ScreenItem(t.s, 3, 47)), std::string::npos);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.s.config.AutoSaveWatchSpecs[static_cast<size_t>(i)], ScreenItem(t.s, 3, 45 + i));
    // Shown painted: the save waits for nothing.
    EXPECT_EQ(t.fake.clock.seconds, 12 * 3600.0);
    EXPECT_EQ(t.fake.clock.yields, 0);

    // The same peaks again: nothing is saved.
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.pleaseWaitShown, 1);
    EXPECT_EQ(readFile(t.cfg), saved);
    EXPECT_EQ(port.activations, 0);
}

// A failed automatic save is reported, leaves the test's file as it was and
// keeps the test marked as changed, so that the exit still offers the save.
TEST(UpdateMainScreen, FailedAutomaticSaveKeepsTheTestUnsaved)
{
    GeneratedDynoTest t(1);
    RecordingPort port;
    MainScreenView view;
    // The test's folder as the save sees it is a file: nothing can be written there.
    test::writeFile(t.file("zlgdata/Blocked"), "not a folder");
    t.s.test.CurrentTestFolder = "Blocked";
    t.s.test.TestChanged = 0;
    const std::string before = readFile(t.cfg);
    t.fake.dialogs.autoOk = true;   // the failed save is reported
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.pleaseWaitShown, 0);   // the first sight of the test
    t.s.config.AutoSaveWatchSpecs[2] = "1";
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.pleaseWaitShown, 1);
    ASSERT_FALSE(t.fake.dialogs.shown.empty());
    EXPECT_EQ(readFile(t.cfg), before);
    EXPECT_EQ(t.s.test.TestChanged, 1);
    EXPECT_EQ(t.s.files.FileOpFailed, 1);
    // The same peaks again: no second attempt, no second report.
    const size_t reports = t.fake.dialogs.shown.size();
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.pleaseWaitShown, 1);
    EXPECT_EQ(t.fake.dialogs.shown.size(), reports);
}

TEST(UpdateMainScreen, NoAutomaticSaveOfAnExample)
{
    GeneratedDynoTest t(1);
    RecordingPort port;
    MainScreenView view;
    t.s.test.CurrentTestFolder = "Examples";
    const std::string before = readFile(t.cfg);
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.pleaseWaitShown, 0);
    EXPECT_EQ(readFile(t.cfg), before);
    EXPECT_FALSE(std::filesystem::exists(t.file("zlgdata/My-Tests")));
    EXPECT_EQ(t.s.config.AutoSaveWatchSpecs[2], ScreenItem(t.s, 3, 47));   // the peaks are still watched
}

TEST(UpdateMainScreen, NoAutomaticSaveWithPreferenceNoAndARefreshWithRefresh)
{
    {
        GeneratedDynoTest t(1);
        RecordingPort port;
        MainScreenView view;
        t.s.prefs.Pref[kPrefAutoSave] = 1;   // "No"
        const std::string before = readFile(t.cfg);
        UpdateMainScreen(t.s, t.fake.services, port, view);
        UpdateMainScreen(t.s, t.fake.services, port, view);
        EXPECT_EQ(port.pleaseWaitShown, 0);
        EXPECT_EQ(readFile(t.cfg), before);
        EXPECT_EQ(t.s.config.AutoSaveWatchSpecs[2], ScreenItem(t.s, 3, 47));   // the peaks are still watched
    }
    {
        GeneratedDynoTest t(1);
        RecordingPort port;
        MainScreenView view;
        t.s.prefs.Pref[kPrefAutoSave] = 2;   // "Yes,with refresh"
        UpdateMainScreen(t.s, t.fake.services, port, view);
        t.s.config.AutoSaveWatchSpecs[2] = "1";
        UpdateMainScreen(t.s, t.fake.services, port, view);
        EXPECT_EQ(port.pleaseWaitShown, 1);
        EXPECT_EQ(port.activations, 1);
    }
}

TEST(UpdateMainScreen, NothingWhileADownloadRuns)
{
    GeneratedDynoTest t(1);
    RecordingPort port;
    MainScreenView view;
    t.s.flags.DownloadFlagA = 1;
    t.s.prefs.Pref[kPrefTestRunLog] = 1;
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(port.presented, 0);
    EXPECT_EQ(t.s.prefs.Pref[kPrefTestRunLog], 1);
    EXPECT_EQ(t.s.summary.SummaryRows, 0);
}

TEST(UpdateMainScreen, WithoutATestFileTheHintIsShown)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    s.test.CurrentTestPath = folder.path() + "/zlgdata/my-tests/";
    s.test.TestLoaded = 1;
    RecordingPort port;
    MainScreenView view;
    UpdateMainScreen(s, fake.services, port, view);
    EXPECT_TRUE(fake.dialogs.shown.empty());
    EXPECT_FALSE(view.panelsShown);
    EXPECT_TRUE(view.noTestHint);
    EXPECT_EQ(view.hintLine1, "Click on 'File' in the upper left corner, then select 'New' to start a new test, or "
                              "one of the 'Open' options to open a previous test.");
    EXPECT_EQ(view.hintLine2.rfind("Note:  If", 0), 0u);
    EXPECT_EQ(port.presented, 1);
}

TEST(UpdateMainScreen, DownloadedTestIsLoggedAndCountersMove)
{
    GeneratedDynoTest t(1);
    RecordingPort port;
    MainScreenView view;
    t.s.prefs.Pref[kPrefAutoSave] = 1;
    t.s.flags.RedrawPending = 1;
    t.s.history.AddTestForGraph = 1;
    t.s.runs.BackupTipState = 2;
    t.s.config.SavedTestCount = 5;
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(t.s.flags.RedrawPending, 0);
    EXPECT_EQ(t.s.history.AddTestForGraph, 0);
    EXPECT_EQ(t.s.history.HistFile[0], t.s.test.CurrentTestPath);
    EXPECT_EQ(t.s.history.HistRunNo[0], "1");
    EXPECT_EQ(port.tips, std::vector<int>{13});
    EXPECT_EQ(t.s.config.SavedTestCount, 6);
    EXPECT_EQ(t.s.runs.BackupTipState, 3);
}

TEST(BackupTipOrReminder, TipForEarlyTestsAndTheReminderEveryNRuns)
{
    struct Case {
        int tipState, savedTests, tipFlag, reminderRuns, runsSince;
        bool tip, reminder;
        int savedAfter, runsAfter;
    };
    const Case cases[] = {
        {2, 3, 0, 50, 50, true, false, 4, 50},      // the tip takes the place of the reminder
        {2, 29, 0, 50, 0, true, false, 30, 0},
        {2, 30, 0, 50, 0, false, false, 31, 0},
        {2, 2, 0, 50, 0, false, false, 3, 0},
        {2, 10, 2, 50, 0, false, false, 11, 0},     // tip switched off
        {2, 20000, 0, 50, 0, false, false, 20000, 0},
        {3, 5, 0, 50, 50, false, true, 5, 0},
        {0, 5, 0, 50, 49, false, false, 5, 49},
        {0, 5, 0, 0, 5000, false, false, 5, 5000},  // never remind
    };
    for (const Case& c : cases) {
        ProgramState s;
        test::FakeServices fake;
        fake.dialogs.autoOk = true;   // the messages are expected
        RecordingPort port;
        s.runs.BackupTipState = c.tipState;
        s.config.SavedTestCount = c.savedTests;
        s.config.InfoTipFlags[13] = c.tipFlag;
        s.prefs.BackupReminderRuns = c.reminderRuns;
        s.config.RunsSinceBackup = c.runsSince;
        BackupTipOrReminder(s, fake.services, port);
        EXPECT_EQ(!port.tips.empty(), c.tip) << c.savedTests;
        EXPECT_EQ(fake.dialogs.shown.size(), c.reminder ? 1u : 0u) << c.savedTests;
        EXPECT_EQ(s.config.SavedTestCount, c.savedAfter);
        EXPECT_EQ(s.config.RunsSinceBackup, c.runsAfter);
        if (c.reminder) {
            EXPECT_EQ(fake.dialogs.shown[0].text.rfind("You have run your program  50 times since you have backed up "
                                                       "your data.  You should Back Up",
                                                       0),
                      0u);
        }
    }
}

TEST(UpdateMainScreen, SixtyThousandRpmPreferenceIsTurnedOffForAnAbsorberDyno)
{
    GeneratedDynoTest t(1);
    RecordingPort port;
    MainScreenView view;
    t.s.prefs.Pref[kPrefAutoSave] = 1;
    t.s.prefs.Pref[kPrefRpmTo60000] = 1;
    ScreenItem(t.s, 6, 54) = "-97";
    t.fake.dialogs.autoOk = true;
    UpdateMainScreen(t.s, t.fake.services, port, view);
    ASSERT_FALSE(t.fake.dialogs.shown.empty());
    EXPECT_EQ(t.fake.dialogs.shown[0].text, "The Preference of allowing Engine RPM up to 60,000 RPM is only allowed for "
                                            "Inertia Dynos.  This Preference will now be turned Off.");
    EXPECT_EQ(t.s.prefs.Pref[kPrefRpmTo60000], 0);
    EXPECT_TRUE(std::filesystem::exists(t.file("pref2")));
}

// ---- error traps --------------------------------------------------------------

// A test whose torque computation shows a warning (a blank dyno inertia); the
// warning stands for any failure inside the computation of a series.
struct FailingSeries {
    GeneratedDynoTest t{1};
    RecordingPort port;
    MainScreenView view;
    int failures = 0;
    FailingSeries(int times)
        : failures(times)
    {
        t.s.prefs.Pref[kPrefAutoSave] = 1;
        ScreenItem(t.s, 6, 51) = "";
        fixture::WriteTest(t.s, "pulls", test::PullData(1), test::PullRuns(1));
        t.fake.dialogs.autoOk = true;   // the warning and the reports are expected
        t.fake.dialogs.onShow = [this](const test::ShownDialog&) {
            if (failures > 0) {
                --failures;
                throw std::runtime_error("out of memory");
            }
        };
    }
    void redraw() { UpdateMainScreen(t.s, t.fake.services, port, view); }
};

TEST(ErrorTraps, FailureInsideASeriesIsReportedOnceWithItsSeries)
{
    FailingSeries f(1);
    f.redraw();
    const auto texts = f.t.fake.dialogs.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Inertia value = 0.", 0), 0u);
    EXPECT_EQ(texts[1], "Err out of memory     Erl series 0");
    EXPECT_EQ(f.port.presented, 1);
}

TEST(ErrorTraps, FailureLeavingTheRequestGivesTheSummaryARowOfZeros)
{
    FailingSeries f(2);   // the report of the first failure fails too
    f.redraw();
    EXPECT_EQ(f.t.fake.dialogs.shown.size(), 2u);   // and the redraw has nothing to report
    EXPECT_EQ(f.t.s.summary.SummaryRows, 1);
    EXPECT_EQ(Val(f.t.s.summary.SummaryTable[1][1]), 0);
    EXPECT_EQ(f.port.presented, 1);   // the redraw went on
}

TEST(ErrorTraps, RedrawReportsItsFirstFailureAndGoesOn)
{
    struct FailingPort : RecordingPort {
        void showPleaseWait(bool) override { throw std::runtime_error("no window"); }
    };
    GeneratedDynoTest t(1);
    // Seen before, and its peaks changed since: the automatic save runs.
    t.s.summary.PeaksWatchedFor = t.s.test.CurrentTestPath;
    FailingPort port;
    MainScreenView view;
    t.fake.dialogs.autoOk = true;   // the report is expected
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(t.fake.dialogs.texts(), std::vector<std::string>{"Draw Tabs Error no window"});
    EXPECT_EQ(port.presented, 1);
    EXPECT_TRUE(view.panelsShown);
}

TEST(UpdateMainScreen, RunTabAndComparisonButtonRedraw)
{
    GeneratedDynoTest t(2);
    RecordingPort port;
    MainScreenView view;
    t.s.prefs.Pref[kPrefAutoSave] = 1;
    t.s.prefs.Pref[kPrefShowComparison] = 1;
    t.s.config.PreviousRunHidden = 1;
    UpdateMainScreen(t.s, t.fake.services, port, view);
    EXPECT_EQ(view.grid.cols, 4);
    EXPECT_EQ(view.comparisonButtonText, "Show Previous Run");

    t.s.test.MapBuilt = 1;
    RunTabClicked(t.s, t.fake.services, port, view, 1);
    EXPECT_EQ(t.s.runs.CurrentRun, 1);
    EXPECT_EQ(t.s.test.MapBuilt, 0);
    EXPECT_EQ(view.tabs.selected, 2);

    // The first run's table is the comparison, shown beside the second's.
    RunTabClicked(t.s, t.fake.services, port, view, 0);
    StoreSummaryAsPreviousRun(t.s);
    RunTabClicked(t.s, t.fake.services, port, view, 1);
    ComparisonButtonClicked(t.s, t.fake.services, port, view);
    EXPECT_EQ(t.s.config.PreviousRunHidden, 0);
    EXPECT_EQ(view.comparisonButtonText, "Hide Previous Run");
    ASSERT_EQ(view.grid.cols, 6);
    EXPECT_FALSE(view.grid.text(5, 4).empty());
    EXPECT_EQ(view.graph.series.size(), 4u);
}

} // namespace
} // namespace zl
