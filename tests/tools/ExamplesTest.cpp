// The example tests: the committed files are what the generator writes now,
// the program opens them, and the calculation engine, called as the program
// calls it (the run finder, then the output builder), finds the model's
// truth in them: the pulls, the torque curve, the weather factor, the
// engine's inertia, the torque arm, the launch and the lap times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "calc/LapFile.h"
#include "calcmenu/ChannelPanelRules.h"
#include "calcmenu/SensorLists.h"
#include "calc/MakeOutput.h"
#include "calc/NoiseSpikes.h"
#include "calc/RunFinder.h"
#include "calc/SpeedChannels.h"
#include "calc/TimeSlip.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
#include "examples/Examples.h"
#include "examples/Golden.h"
#include "examples/Model.h"
#include "graphs/GpsLaps.h"
#include "graphs/TrackMap.h"
#include "core/AtomicFile.h"
#include "library/ChannelTexts.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "library/PlotTypes.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

namespace zl::examples {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogs;
using test::TempFolder;

// ---- the committed files --------------------------------------------------

TEST(ExampleFiles, CommittedExamplesAreWhatTheGeneratorWritesNow)
{
    TempFolder fresh;
    std::set<std::string> names;
    for (const ExampleTest& example : AllExamples()) {
        std::string error;
        const std::vector<std::string> written = WriteExample(example, fresh.path(), &error);
        ASSERT_EQ(written.size(), 3u) << example.name << ": " << error;
        names.insert(written.begin(), written.end());
    }
    const fs::path committed = ZL_EXAMPLES_DIR;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(committed / name)) << "not committed; run the CMake target \"examples\"";
        EXPECT_TRUE(test::readFile((committed / name).string()) == test::readFile(fresh.file(name)))
            << "differs from what the generator writes now; run the CMake target \"examples\"";
    }
    for (const fs::directory_entry& e : fs::directory_iterator(committed)) {
        const std::string ext = UCase(e.path().extension().string());
        if (ext == ".CFG" || ext == ".DAT" || ext == ".LAP") {
            EXPECT_TRUE(names.count(e.path().filename().string())) << e.path() << " is no longer generated";
        }
    }
    // With no test in the history log the program opens the first test of
    // the examples folder: the inertia dyno.
    EXPECT_EQ(fs::path(firstMatchingFile(committed.string(), "*.cfg")).filename(), "1 Inertia Dyno - 3 Pulls.cfg");
}

// ---- the golden outputs ------------------------------------------------------

// What the main screen and a graph show of every example is what the
// committed golden files hold, to four significant figures: a change in any
// derived series shows here and, once the golden files are written again
// (the CMake target "golden"), in review.
TEST(ExampleFiles, MainScreenAndGraphAreTheGoldenOutputs)
{
    for (const ExampleTest& example : AllExamples()) {
        SCOPED_TRACE(example.name);
        TempFolder work;
        const std::string actual = GoldenOutput(example, work.path());
        const fs::path golden = fs::path(ZL_GOLDEN_DIR) / GoldenFileName(example);
        ASSERT_TRUE(fs::exists(golden)) << "not committed; run the CMake target \"golden\"";
        const std::string difference = GoldenDifference(test::readFile(golden.string()), actual);
        EXPECT_TRUE(difference.empty()) << difference << "\n(after a deliberate change run the CMake target \"golden\")";
    }
}

// ---- the program's use -------------------------------------------------------

// A program folder holding the examples, as the program seeds it.
class ExamplesHome : public ::testing::Test {
protected:
    TempFolder home;
    ProgramState s;
    FakeDialogs d;

    void SetUp() override
    {
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        for (const char* folder : {"zlgdata/EXAMPLES", "zlgdata/My-Tests", "Engine", "XEngine", "VEHICLE", "XVEHICLE"})
            fs::create_directories(home.file(folder));
    }

    void write(const ExampleTest& example)
    {
        std::string error;
        ASSERT_EQ(WriteExample(example, home.file("zlgdata/EXAMPLES"), &error).size(), 3u) << error;
    }

    // Opens an example as the Open dialog does.
    void open(const ExampleTest& example)
    {
        write(example);
        s.files.SpecFileKind = 0;
        s.files.UseAdvancedDialog = 0;
        s.files.FileOpFailed = 0;
        s.files.WorkFilePath = "EXAMPLES\\" + example.name + ".cfg";
        OpenFile(s, d, 3);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        ASSERT_TRUE(d.shown.empty()) << d.shown[0].text;
    }

    // The run finder as the Redetermine command calls it, with the run types
    // of the run-type choice list by index; as the list's loader does, entry
    // 3 of a torque-arm dyno reads "Meas Tq/HP from Dyno". (That loader also
    // shows entries 0 to 2 as "Type Not Used" in this edition, which would
    // cut the drag and road-course examples into fixed pieces; they are
    // found here by their own types.) A test with several runs is offered
    // to be split: No.
    RunFinderResult findRuns(int expectedRuns)
    {
        RunFinderWindows w;
        w.runTypeName = [this](int index) -> std::string {
            static const char* const names[] = {"Drag Race", "Circle Track", "Road Race", "Measure Tq/HP from Accel",
                                                "Custom"};
            const double method = Val(s.specs.SpecStrings[s.layout.slot(6, 54)]);
            if (index == 3 && (method == -97 || method == -99)) return "Meas Tq/HP from Dyno";
            return index >= 0 && index <= 4 ? names[index] : "";
        };
        if (expectedRuns > 1) d.answer(MsgAnswer::No);
        d.shown.clear();
        const RunFinderResult r = FindRunsAndLaps(s, d, w);
        EXPECT_EQ(d.pendingAnswers(), 0u);
        return r;
    }

    // A graph against time of one run: one row per series code.
    std::vector<std::vector<float>> timeGraph(int run, const std::vector<int>& codes)
    {
        s.config.GraphChannelFlags.fill(0);
        for (size_t k = 0; k < codes.size(); ++k) {
            s.config.GraphChannelFlags[k + 10] = 1;
            s.output.GraphDataTypeCode[k + 10] = codes[k];
            s.output.GraphDataTypeName[k + 10] = "Code" + CStr(codes[k]);
            s.output.GraphDataTypeScale[k + 10] = 0;
        }
        s.results.SeriesPerTest = static_cast<int>(codes.size());
        s.config.GraphXType = 1;   // against time
        s.config.GraphRunChoice = run;
        OutputRequest r;
        r.OutputKind = 1;
        r.RunChoiceText = CStr(run);
        d.shown.clear();
        MakeOutput(s, d, r);
        EXPECT_EQ(s.results.OutputRowCount, 0);
        EXPECT_EQ(r.XType, 0);
        EXPECT_TRUE(d.shown.empty()) << d.shown[0].text;
        std::vector<std::vector<float>> rows;
        for (size_t k = 0; k < codes.size(); ++k) {
            const auto& row = s.results.CalcSeries.at(k);
            rows.emplace_back(row.begin(), row.begin() + std::min<size_t>(row.size(), s.results.PointsPerSeries.at(k) + 1));
        }
        return rows;
    }

    // The first sample of the stretch a run's graph shows, and the samples
    // per point.
    int64_t firstSampleOf(int run) const { return s.runs.LapSegmentsA.at(static_cast<size_t>(run))[0] - 1; }
    int64_t pointStep(double rate) const { return std::lround(s.results.SeriesXStep[0] * rate); }

    // Sets a spec item of the current test and saves it under its own name
    // (the output builder reads the spec file).
    void changeSpec(int section, int item, const std::string& value)
    {
        s.specs.SpecStrings[s.layout.slot(section, item)] = value;
        s.files.SpecFileKind = 0;
        s.files.SaveMode = 2;
        s.files.FileOpFailed = 0;
        SaveFile(s, d);
        ASSERT_EQ(s.files.FileOpFailed, 0);
    }
};

// The recorded RPM rescaled to new pulses per revolution on an example is
// written into the user's own copy of it; the example keeps every byte.
TEST_F(ExamplesHome, ARescaleOfAnExampleWritesItsOwnCopy)
{
    const ExampleTest example = InertiaDyno().test;
    open(example);
    const std::string shippedDat = test::readFile(home.file("zlgdata/EXAMPLES/" + example.name + ".dat"));
    const std::string shippedLap = test::readFile(home.file("zlgdata/EXAMPLES/" + example.name + ".lap"));
    RpmChannelSettings now = GetRpmChannelSettings(s);
    now.PulsesPerRev *= 2;
    d.autoOk = true;   // "Updated these data channels"
    CheckANDModifyDAT(s, d, now, [](const std::string& path, std::string_view bytes, std::string* error) {
        return writeFileAtomic(path, bytes, error);
    });
    EXPECT_TRUE(test::readFile(home.file("zlgdata/EXAMPLES/" + example.name + ".dat")) == shippedDat);
    EXPECT_TRUE(test::readFile(home.file("zlgdata/EXAMPLES/" + example.name + ".lap")) == shippedLap);
    EXPECT_EQ(SplitPath(s.test.CurrentTestPath).LastFolder, "My-Tests");
    const std::string own = test::readFile(home.file("zlgdata/My-Tests/" + example.name + ".dat"));
    EXPECT_EQ(own.size(), shippedDat.size());
    EXPECT_FALSE(own == shippedDat) << "the copy was not rescaled";
}

TEST_F(ExamplesHome, EveryExampleOpensWithItsDataAndLapFiles)
{
    struct Case {
        ExampleTest test;
        int datIsV2, family, runs;
    };
    const Case cases[] = {{InertiaDyno().test, 1, 3, 3},   {InertiaDynoWithClutch().test, 1, 3, 3},
                          {AbsorberDyno().test, 1, 3, 2},  {ChassisDyno().test, 1, 3, 3},
                          {DragRace().test, 0, 0, 1},      {RoadCourse().test, 1, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test.name);
        open(c.test);
        int count = -1;
        ReadLapFile(s, d, count);
        ASSERT_TRUE(d.shown.empty()) << d.shown[0].text;
        EXPECT_EQ(s.dat.DatIsV2, c.datIsV2);
        EXPECT_EQ(s.dat.LoggerFamily, c.family);
        EXPECT_EQ(count, c.runs);
        EXPECT_EQ(s.specs.notes.TestNotes.rfind("Example: ", 0), 0u) << "the notes say what the example shows";
        // The samples of every channel the header lists are in the file.
        std::string error;
        EXPECT_TRUE(loadDatFile(home.file("zlgdata/EXAMPLES/" + c.test.name + ".dat"), &error)) << error;
        // The pulses per revolution and divisors the header records are those
        // of the channel setup: storing the logger specs rescales nothing.
        CheckANDModifyDAT(s, d);
        ASSERT_TRUE(d.shown.empty()) << d.shown[0].text;
        // The main screen's summary of the example computes without a word.
        OutputRequest summary;
        summary.OutputKind = -1;
        MakeOutput(s, d, summary);
        EXPECT_EQ(s.results.OutputRowCount, 0);
        EXPECT_GT(summary.SeriesCount, 0);
        for (const auto& shown : d.shown) ADD_FAILURE() << shown.title << ": " << shown.text;
        d.shown.clear();
        // Each analog channel's sensor is one the analog panel's data type
        // list holds (the panel shows the channel's type, not a blank).
        if (s.dat.LoggerFamily == 3)
            for (int channel = 4; channel <= 21; ++channel) {
                if (s.channels.ChannelInUse[channel] != 1) continue;
                const std::string& sensor = s.channels.ChannelType[channel];
                EXPECT_GE(AnalogTypeEntry(LoadAnalogPanel(sensor, false), AnalogDataTypeList(channel, 3, false)), 0)
                    << "channel " << channel << " \"" << sensor << "\"";
            }
    }
}

// The inertia dyno: the run finder finds the model's three pulls; observed
// torque follows the torque the model's engine put into the dyno, and
// corrected torque that torque over the weather factor.
TEST_F(ExamplesHome, InertiaDynoTorqueIsTheModelsWithinTwoPercent)
{
    struct Case {
        DynoExample ex;
        double margin;      // seconds left out at each end of a pull
        double tolerance;   // of each point
    };
    // The clutch and chassis dynos measure engine torque through a ratio and
    // a second pick-up. The chassis dyno's rollers turn slowly (60 RPM/s in
    // fourth gear), so their whole-RPM readings leave each point a few per
    // cent of noise: its points are held to 6 % and each pull's mean (of
    // every example) to 1.5 % (what is left is mostly the loss model that
    // three coastdown readings give). It is left 0.4 s at the ends: in second gear the acceleration the
    // torque window averages over (0.2 s either side) is still rising from
    // the throttle's opening 0.3 s into the pull.
    Case cases[] = {{InertiaDyno(), 0.3, 0.02}, {InertiaDynoWithClutch(), 0.3, 0.02}, {ChassisDyno(), 0.4, 0.06}};
    for (Case& c : cases) {
        const DynoTruth& truth = c.ex.truth;
        SCOPED_TRACE(c.ex.test.name);
        open(c.ex.test);
        const RunFinderResult found = findRuns(static_cast<int>(truth.pulls.size()));
        ASSERT_EQ(found.runCount, static_cast<int>(truth.pulls.size()));
        EXPECT_EQ(found.kind, kDynoPulls);
        for (int run = 1; run <= found.runCount; ++run) {
            SCOPED_TRACE(run);
            const auto [wotOn, wotOff] = truth.pulls[static_cast<size_t>(run - 1)];
            EXPECT_NEAR(s.runs.LapSegmentsA[run][0], wotOn, 1);
            EXPECT_NEAR(s.runs.LapSegmentsB[run][0], wotOff, 1);

            const auto rows = timeGraph(run, {6, 16});   // observed and corrected torque
            const int64_t first = firstSampleOf(run), step = pointStep(truth.rate);
            const int64_t margin = std::lround(c.margin * truth.rate);
            int checked = 0;
            double observedSum = 0, modelSum = 0;
            for (size_t k = 0; k < rows[0].size(); ++k) {
                const int64_t j = first + static_cast<int64_t>(k) * step;
                if (j < wotOn + margin || j > wotOff - margin) continue;
                const double model = truth.measuredTorque[static_cast<size_t>(j)];
                ASSERT_NEAR(rows[0][k], model, c.tolerance * model) << "observed, sample " << j;
                ASSERT_NEAR(rows[1][k], model / truth.weatherFactor, c.tolerance * model / truth.weatherFactor)
                    << "corrected, sample " << j;
                observedSum += rows[0][k];
                modelSum += model;
                ++checked;
            }
            EXPECT_GT(checked, truth.rate);   // more than a second of each pull
            EXPECT_NEAR(observedSum / modelSum, 1, 0.015);
        }
    }
}

// "Correct for Eng Inertia Effects": the engine's own inertia (from its
// specs) times its acceleration is added, so the result becomes the torque
// the engine makes.
TEST_F(ExamplesHome, EngineInertiaOptionAddsTheModelsEngineInertiaTerm)
{
    const DynoExample ex = InertiaDyno();
    const DynoTruth& truth = ex.truth;
    open(ex.test);
    ASSERT_EQ(findRuns(3).runCount, 3);
    const auto off = timeGraph(2, {6});
    changeSpec(3, 13, " 1");
    const auto on = timeGraph(2, {6});
    ASSERT_EQ(on[0].size(), off[0].size());
    const auto [wotOn, wotOff] = truth.pulls[1];
    const int64_t first = firstSampleOf(2), step = pointStep(truth.rate), margin = std::lround(0.3 * truth.rate);
    for (size_t k = 0; k < on[0].size(); ++k) {
        const int64_t j = first + static_cast<int64_t>(k) * step;
        if (j < wotOn + margin || j > wotOff - margin) continue;
        const double term = truth.engineInertia * kTorquePerInertia * truth.engineAccel[static_cast<size_t>(j)];
        ASSERT_GT(term, 5);
        ASSERT_NEAR(on[0][k] - off[0][k], term, 0.05 * term) << "sample " << j;
        ASSERT_NEAR(on[0][k], truth.engineTorque[static_cast<size_t>(j)], 0.02 * truth.engineTorque[static_cast<size_t>(j)]);
    }
}

// The absorber dyno: torque from the arm, at the steady steps and over the
// sweep, within 1 % of the torque on the model's arm.
TEST_F(ExamplesHome, AbsorberArmTorqueIsTheModelsWithinOnePercent)
{
    const DynoExample ex = AbsorberDyno();
    const DynoTruth& truth = ex.truth;
    open(ex.test);
    const RunFinderResult found = findRuns(2);
    ASSERT_EQ(found.runCount, 2);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto [wotOn, wotOff] = truth.pulls[static_cast<size_t>(run - 1)];
        EXPECT_NEAR(s.runs.LapSegmentsA[run][0], wotOn, 1);
        const auto rows = timeGraph(run, {6});
        const int64_t first = firstSampleOf(run), step = pointStep(truth.rate), margin = std::lround(0.3 * truth.rate);
        int checked = 0;
        for (size_t k = 0; k < rows[0].size(); ++k) {
            const int64_t j = first + static_cast<int64_t>(k) * step;
            if (j < wotOn + margin || j > wotOff - margin) continue;
            const double model = truth.measuredTorque[static_cast<size_t>(j)];
            ASSERT_NEAR(rows[0][k], model, 0.01 * model) << "sample " << j;
            ++checked;
        }
        EXPECT_GT(checked, 10 * truth.rate);
    }
}

// The drag race: one run, time 0 at the launch off the trans-brake.
TEST_F(ExamplesHome, DragRunStartsAtTheModelsLaunch)
{
    const DragExample ex = DragRace();
    open(ex.test);
    d.answer(MsgAnswer::OK);   // the runs moved to the time slip go into the example's own copy
    const RunFinderResult found = findRuns(1);
    ASSERT_EQ(found.runCount, 1);
    EXPECT_EQ(found.kind, kDragRuns);
    // The run starts 2 s before the launch; its marks count samples of
    // channel 1 from 0.
    EXPECT_EQ(s.runs.LapStartTime[1], -2);
    const double launch = s.runs.LapSegmentsA[1][0] / ex.rate + 2;
    EXPECT_NEAR(launch, ex.launchTime, 1 / ex.rate);
    // It ends after the finish line.
    EXPECT_GT(s.runs.LapSegmentsB[1][0] / ex.rate, ex.finishTime);
}

// The chassis dyno's USB box recording, its specs then switched to a
// Zephlog II and saved: everything that works on the recording still reads
// it as the USB box's (its data file's header), so the pulls, their torque
// and power and the logger identity are those before the switch.
TEST_F(ExamplesHome, ARecordingKeepsItsLoggerAfterTheSpecsNameAnother)
{
    const DynoExample ex = ChassisDyno();
    open(ex.test);
    int count = -1;
    ReadLapFile(s, d, count);   // reads the data file's header
    const DataHeaders recorded = s.dat;
    ASSERT_EQ(recorded.LoggerFamily, 3);
    const auto identityKept = [&](const char* after) {
        EXPECT_EQ(s.dat.LoggerFamily, recorded.LoggerFamily) << after;
        EXPECT_EQ(s.dat.LoggerSubModel, recorded.LoggerSubModel) << after;
        EXPECT_EQ(s.dat.LoggerFamily4Flag, recorded.LoggerFamily4Flag) << after;
        EXPECT_EQ(s.dat.DataDelimiter, recorded.DataDelimiter) << after;
    };
    ASSERT_EQ(findRuns(3).runCount, 3);
    const std::string name = s.ui.RunTypeTexts[1];
    const auto before = timeGraph(2, {6, 16, 7});   // observed and corrected torque, power

    changeSpec(1, 0, " 2");   // the Zephlog II
    int wheel = 0, dynoWheel = 0;
    FindSpeedChannels(s, wheel, dynoWheel);
    identityKept("the speed channels");
    const RunFinderResult found = findRuns(3);
    EXPECT_EQ(found.runCount, 3);
    EXPECT_EQ(found.kind, kDynoPulls);
    EXPECT_EQ(s.ui.RunTypeTexts[1], name);
    identityKept("the run finder");
    EXPECT_EQ(timeGraph(2, {6, 16, 7}), before);
    identityKept("the graph");
    OutputRequest summary;
    summary.OutputKind = -1;
    MakeOutput(s, d, summary);
    identityKept("the main screen's summary");
    FindIntakeAirThermocouple(s);
    identityKept("the intake air thermocouple");
    BuildPlotTypes(s, 0, {});
    identityKept("the list of graph types");
    TimeSlipWindows none;
    MatchTimeSlip(s, d, 1, none);
    d.shown.clear();
    identityKept("the time slip");
    int mode = 1;                  // count only
    d.answer(MsgAnswer::No);       // not edited out now
    EditNoiseSpikes(s, d, s.test.CurrentTestPath, mode, {});
    EXPECT_EQ(d.pendingAnswers(), 0u);
    identityKept("the noise spikes");
}

// The road course: the laps the example ships are the model's laps, and the
// laps the track map finds from GPS (the run finder's way for a road race
// of the USB box) time the model's laps from another point of the course.
TEST_F(ExamplesHome, RoadCourseLapsAreTheModelsLapTimes)
{
    const RoadExample ex = RoadCourse();
    ASSERT_EQ(ex.lapTimes.size(), 4u);
    open(ex.test);
    int shipped = 0;
    ReadLapFile(s, d, shipped);
    ASSERT_EQ(shipped, 4);
    for (int lap = 1; lap <= 4; ++lap) {
        SCOPED_TRACE(lap);
        EXPECT_NEAR(s.runs.LapEndTime.at(static_cast<size_t>(lap)), ex.lapTimes[static_cast<size_t>(lap - 1)], 1 / ex.rate);
        // The lap's marks are the samples of the passes of the start/finish line.
        EXPECT_NEAR(s.runs.LapSegmentsB[lap][0] / ex.rate, ex.beaconTimes[static_cast<size_t>(lap)], 1 / ex.rate);
    }

    RunFinderWindows w;
    w.runTypeName = [](int index) { return index == 2 ? std::string("Road Race") : std::string(); };
    w.showTrackMapLaps = [this] {
        s.runs.MapMode = kMapTrack;
        MakeMap(s, d, 0, 0);
        FindLapsFromGPS(s, d);
    };
    s.prefs.Pref[kPrefRunSummary] = 1;   // no message screen
    d.answer(MsgAnswer::OK);             // the laps found go into the example's own copy
    d.answer(MsgAnswer::No);             // not split into one test per lap
    d.shown.clear();
    const RunFinderResult found = FindRunsAndLaps(s, d, w);
    EXPECT_EQ(d.pendingAnswers(), 0u);
    EXPECT_EQ(found.kind, kRoadLaps);
    // The laps the track map finds are the laps the notes name, timed at
    // the same place, the first from the standing start too: the car's
    // fixes show it setting off when it does.
    ASSERT_EQ(found.runCount, 4);
    for (int lap = 1; lap <= 4; ++lap)
        EXPECT_NEAR(s.runs.LapEndTime.at(static_cast<size_t>(lap)), ex.lapTimes[static_cast<size_t>(lap - 1)], 0.1)
            << "GPS lap " << lap;
    const double longest = *std::max_element(ex.lapTimes.begin(), ex.lapTimes.end());
    EXPECT_NEAR(Val(s.ui.RunTypeTexts[4]), longest, 0.1);
    EXPECT_NE(s.specs.notes.TestNotes.find(Format(longest, "0.00") + " s"), std::string::npos) << s.specs.notes.TestNotes;
}

} // namespace
} // namespace zl::examples
