// FindRunsAndLaps on tests on disk: the branches by run type, the lap file,
// the names of the result, the spec changes and the saves.
#include <gtest/gtest.h>

#include <cmath>

#include "RunsFixture.h"
#include "calc/LapFile.h"
#include "calc/RunFinder.h"
#include "library/DataFile.h"
#include "core/ShownPath.h"

using namespace zl;
using namespace zl::test;

namespace {

std::vector<int16_t> FinderLevel(int n, int v) { return std::vector<int16_t>(static_cast<size_t>(n), static_cast<int16_t>(v)); }

// The run types of these tests, by list index.
const std::vector<std::string> kRunTypes = {"Drag Race",      "Circle Track",   "Road Race", "Measure Tq/HP from Accel",
                                            "Custom",         "Coastdown Test", "Measure Tq/HP from Dyno"};

struct Finder : RunsFixture {
    RunFinderWindows windows;
    std::vector<int> messageScreens;
    int saves = 0;

    void SetUp() override
    {
        RunsFixture::SetUp();
        spec(1, 0) = " 2";   // a Zephlog II
        spec(6, 61) = " 3";  // a chassis dyno
        windows.runTypeName = [](int i) { return i >= 0 && i < static_cast<int>(kRunTypes.size()) ? kRunTypes[i] : ""; };
        windows.showMessageScreen = [this] { messageScreens.push_back(s.ui.MessageNumber); };
    }
    void RunType(int index) { spec(3, 7) = Str(static_cast<long long>(index)); }
    RunFinderResult Find() { return FindRunsAndLaps(s, dialogs, windows); }
};

} // namespace

TEST_F(Finder, CustomTestIsCutIntoFixedPieces)
{
    RunType(4);
    WriteDat(V2({FinderLevel(10000, 2000)}, 10));   // 1000 s at 10 per second
    s.prefs.Pref[kPrefRunSummary] = 0;
    s.runs.BackupTipState = 1;
    dialogs.answer(MsgAnswer::No);            // no split
    const RunFinderResult r = Find();
    EXPECT_EQ(r.kind, kFixedPieces);
    EXPECT_EQ(r.runCount, 4);
    EXPECT_EQ(Read("run1.LAP"), " 4 \r\n"
                                " 0 , 300 , 1 , 3000  \r\n"
                                " 300 , 600 , 3001 , 6000  \r\n"
                                " 600 , 900 , 6001 , 9000  \r\n"
                                " 900 , 1000 , 9001 , 10000  \r\n");
    EXPECT_EQ(s.ui.RunTypeTexts[0], "run1.DAT");
    EXPECT_EQ(s.ui.RunTypeTexts[1], "Custom Run");
    EXPECT_EQ(s.ui.RunTypeTexts[2], " 4");
    EXPECT_EQ(messageScreens, std::vector<int>{56});
    EXPECT_EQ(s.runs.BackupTipState, 2);
    EXPECT_EQ(s.config.RunsSinceBackup, 1);
    EXPECT_TRUE(Exists("run1.CFG"));   // saved under its own name
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Break Up Test File into 4 Test Files ?");
}

TEST_F(Finder, FixedPiecesOfADragRaceMakeItCustom)
{
    RunType(0);
    WriteDat(V2({FinderLevel(3000, 2000)}, 10));   // engine RPM only: no drag search
    s.prefs.Pref[kPrefRunSummary] = 0;
    const RunFinderResult r = Find();
    EXPECT_EQ(r.kind, kFixedPiecesNotCustom);
    EXPECT_EQ(r.runCount, 1);
    EXPECT_EQ(spec(3, 7), "4");
    EXPECT_EQ(s.ui.RunTypeTexts[1], "Custom Run");
    EXPECT_EQ(s.ui.RunTypeTexts[2], "Drag Race");
    EXPECT_EQ(messageScreens, std::vector<int>{57});
    EXPECT_TRUE(dialogs.shown.empty());   // one run: no split offered
}

TEST_F(Finder, MessageScreenOnlyWhenThePreferenceSaysSo)
{
    RunType(4);
    WriteDat(V2({FinderLevel(3000, 2000)}, 10));
    s.prefs.Pref[kPrefRunSummary] = 1;
    Find();
    EXPECT_TRUE(messageScreens.empty());
}

TEST_F(Finder, WeatherIsResetOnlyForANewTest)
{
    RunType(4);
    WriteDat(V2({FinderLevel(3000, 2000)}, 10));
    spec(1, 0) = " 4";   // Zephlog III USB box (logger family 3)
    spec(1, 1) = " 3";
    spec(3, 0) = " 2";
    spec(3, 1) = "29.12";
    Find();
    EXPECT_EQ(spec(3, 0), " 2");   // a redetermination keeps the user's weather
    EXPECT_EQ(spec(3, 1), "29.12");
    s.ui.NewTestInProgress = 1;
    Find();
    EXPECT_EQ(spec(3, 0), " 6");
    EXPECT_EQ(spec(3, 1), "TBD");
    EXPECT_EQ(spec(3, 3), "TBD");
}

TEST_F(Finder, RoadCourseCancelFallsBackToFixedPieces)
{
    RunType(2);
    std::vector<int16_t> x;
    for (int i = 0; i < 6000; ++i) x.push_back(static_cast<int16_t>(5000 + 1500 * std::cos(i / 100.0 * 3.14159)));
    WriteDat(V2({x}, 20));
    dialogs.answerCancel();
    const RunFinderResult r = Find();
    EXPECT_EQ(r.kind, kFixedPiecesNotCustom);
    EXPECT_EQ(r.runCount, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "input");
}

TEST_F(Finder, CircleTrackLapsFromTimerChannel)
{
    RunType(1);
    spec(1, 0) = " 4";
    DatFileV2 f = V2({FinderLevel(25000, 3000)});
    f.header.NumTimerChannels = 1;
    f.Timer[1] = {12.0f, 75.5f, 139.0f, 202.5f};
    WriteDat(f);
    s.channels.ChannelInUse[30] = 1;
    s.channels.ChannelType[30] = "2 Lap Timer";
    dialogs.answer(MsgAnswer::No);   // no split
    const RunFinderResult r = Find();
    EXPECT_EQ(r.kind, kCircleLaps);
    EXPECT_EQ(r.channel, 30);
    EXPECT_EQ(Read("run1.LAP"), " 3 \r\n"
                                " 0 , 63.5 , 1200 , 7550  \r\n"
                                " 0 , 63.5 , 7550 , 13900  \r\n"
                                " 0 , 63.5 , 13900 , 20250  \r\n");
    EXPECT_EQ(s.ui.RunTypeTexts[1], "Circle Track Laps");
    EXPECT_EQ(s.ui.RunTypeTexts[3], "63.5");
}

// The pulls between the WOT switch's edges, searched for on the channels
// of the logger that made the recording (a USB box: 3 to 20, threshold
// 500), also after its specs were changed to name a Zephlog II (whose
// switches are 26 to 29), under either dyno run type.
TEST_F(Finder, WotSwitchMarksTheDynoPulls)
{
    DatFileV2 f = V2({FinderLevel(2000, 3000)});
    f.header.NumAnalogChannels = 2;
    f.header.Analog.Freq[2] = 10000;
    f.header.Analog.Clock[2] = 1000000;
    std::vector<int16_t> wot = FinderLevel(500, 100);
    Append(wot, FinderLevel(600, 3000));
    Append(wot, FinderLevel(900, 100));
    f.Analog[1] = FinderLevel(2000, 0);
    f.Analog[2] = wot;
    WriteDat(f);
    s.channels.ChannelInUse[5] = 1;
    s.channels.ChannelType[5] = "WOT Switch";
    for (const char* logger : {" 4", " 2"})
        for (const auto& [runType, name] : {std::pair{6, "Measure Tq/HP from Dyno"}, std::pair{3, "Measure Tq/HP from Accel"}}) {
            RunType(runType);
            spec(1, 0) = logger;
            const RunFinderResult r = Find();
            EXPECT_EQ(r.kind, kDynoPulls) << logger << " " << runType;
            EXPECT_EQ(r.channel, 5) << logger << " " << runType;
            EXPECT_EQ(Read("run1.LAP"), " 1 \r\n 0 , 6 , 500 , 1100  \r\n") << logger << " " << runType;
            EXPECT_EQ(s.ui.RunTypeTexts[1], name);
            EXPECT_EQ(spec(3, 7), Str(static_cast<long long>(runType))) << "the run type stays";
        }
}

// The marks of run 1 in a lap file: its first and last rows.
std::pair<double, double> FinderRun1Rows(const std::string& lap)
{
    const size_t line = lap.find('\n') + 1;
    std::vector<double> v;
    size_t at = line;
    for (int k = 0; k < 4; ++k) {
        const size_t comma = lap.find(',', at);
        v.push_back(Val(lap.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
        at = comma + 1;
    }
    return {v[2], v[3]};
}

TEST_F(Finder, DynoPullsWithoutWotSwitchTakeTheEngineWindowThroughTheRatio)
{
    // The recording holds the dyno's RPM, the pull's window (6000 down to
    // 3500 with margins of 3 %) is in engine RPM: a direct-drive dyno
    // records engine RPM, one driven through a ratio Q records engine RPM
    // / Q, a chassis dyno's Q comes from the tire, the gears and the
    // roller (item 17 x item 16 x roller diameter / (2 x item 15)).
    struct Case {
        const char* dynoType;
        double q;
    };
    for (const Case c : {Case{" 0", 1}, Case{" 1", 2}, Case{" 4", 2}}) {
        SCOPED_TRACE(c.dynoType);
        RunType(6);
        spec(6, kDynoTypeItem) = c.dynoType;
        spec(6, kDynoRatioItem) = "2";
        spec(6, kTorqueMethodItem) = "0";
        spec(6, 10) = "20";
        spec(3, 15) = "10";
        spec(3, 16) = "2";
        spec(3, 17) = "1";
        spec(3, 18) = " 0";   // measured from the top RPM down
        spec(3, 19) = "6000";
        spec(3, 20) = "3500";
        const double peak = 6500 / c.q;
        std::vector<int16_t> dyno = FinderLevel(300, static_cast<int>(2000 / c.q));
        Append(dyno, Ramp(100, 2000 / c.q, peak));
        Append(dyno, Ramp(800, peak, 3000 / c.q));
        Append(dyno, Ramp(100, 3000 / c.q, 1500 / c.q));
        Append(dyno, FinderLevel(300, static_cast<int>(1500 / c.q)));
        WriteDat(V2({dyno}));
        const RunFinderResult r = Find();
        EXPECT_EQ(r.kind, kDynoPulls);
        ASSERT_EQ(r.runCount, 1);
        const auto [first, last] = FinderRun1Rows(Read("run1.LAP"));
        EXPECT_NEAR(first, 400 + 800 * (6500 - 6180) / 3500.0, 10);
        EXPECT_NEAR(last, 400 + 800 * (6500 - 3395) / 3500.0, 10);
    }
}

TEST_F(Finder, CoastdownOffersNewReadingsAndWritesNoLapFile)
{
    RunType(5);
    spec(6, 61) = " 0";
    s.channels.ChannelInUse[2] = 1;
    s.channels.ChannelType[2] = "Dyno Wheel RPM";
    std::vector<int16_t> wheel;
    for (int i = 0; i <= 3000; ++i) {
        const double t = i / 100.0;
        wheel.push_back(static_cast<int16_t>(3000 - 80 * t + 0.6 * t * t));
    }
    WriteDat(V2({FinderLevel(3001, 0), wheel}));
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answer(MsgAnswer::OK);
    const RunFinderResult r = Find();
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(s.runs.NewCoastdown, 1);
    EXPECT_FALSE(Exists("run1.LAP"));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, "Use New Coastdown Data ?");
    EXPECT_NE(s.runs.CoastdownRpm[1], "");
}

TEST_F(Finder, DragRunsAreMatchedToTheTimeSlip)
{
    RunType(0);
    spec(1, 0) = " 4";
    spec(6, 61) = " 0";
    s.channels.ChannelInUse[2] = 1;
    s.channels.ChannelType[2] = "Dyno Wheel RPM";
    std::vector<int16_t> wheel = FinderLevel(300, 0);
    Append(wheel, Ramp(800, 1, 3000));
    Append(wheel, Ramp(200, 3000, 1500));
    Append(wheel, Ramp(500, 1500, 0));
    Append(wheel, FinderLevel(300, 0));
    WriteDat(V2({FinderLevel(static_cast<int>(wheel.size()), 3000), wheel}));
    spec(3, 8) = "1320";
    s.prefs.Pref[kPrefMatchTimeSlip] = 0;   // only store the times
    int reports = 0;
    windows.timeSlipReport = [&](ProgramState&, Dialogs&, TimeSlipTimes& t) {
        ++reports;
        t.total = {0, 1.6, 4, 6, 8, 10};
        t.step = t.total;
        return true;
    };
    const RunFinderResult r = Find();
    EXPECT_EQ(r.kind, kDragRuns);
    EXPECT_EQ(r.channel, 2);
    EXPECT_EQ(r.runCount, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_DOUBLE_EQ(s.runs.LapStartTime[1], -2);
    EXPECT_EQ(s.runs.LapSegmentsA[1][0], 299 + 14 - 200);
    EXPECT_EQ(s.ui.RunTypeTexts[1], "Drag Race Runs");
    EXPECT_TRUE(Exists("run1.CFG"));   // saved by the matcher
}

// No runs are made up for a data file that does not read: its fault is
// said once and no lap file is written from it.
TEST_F(Finder, DamagedDataGivesNoLapFile)
{
    RunType(6);
    writeFile(path("run1.DAT"), "not a data file");
    dialogs.answer(MsgAnswer::OK);   // the damaged-file message
    const RunFinderResult r = Find();
    EXPECT_EQ(r.runCount, 0);
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(Exists("run1.LAP"));
}

// A header that counts far more samples than its file holds (a run-finder
// fuzz input: 2,308 samples at one a second, counted as 181,570,500) is cut
// into the pieces of the samples there are, at once, not into 605,235
// pieces of a recording that is not there.
// A header counting more values than a logger records (181,570,500 in
// RPM channel 1, in a file that holds a few thousand) is a damaged data
// file: said once, naming the file, at once, and no split is offered; no
// lap file is written for a recording that did not read.
TEST_F(Finder, AHeaderCountingMoreThanALoggerRecordsIsDamaged)
{
    RunType(4);
    // The fuzz input: its first byte picks the run search, the rest is the data file.
    const std::string input = readFile(sourcePath("tests/fixtures/fuzz/runfinder/whole_v2_count_beyond_the_file"));
    writeFile(path("run1.DAT"), input.substr(1));
    dialogs.autoOk = true;   // the message is expected
    Find();
    ASSERT_EQ(dialogs.shown.size(), 1u) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown[0].text,
              DamagedFileText(path("run1.DAT"), "RPM channel 1 has 181570500 values, more than a logger records (2000000)"));
    EXPECT_FALSE(Exists("run1.LAP"));
}

// The summary names the test's data file as the disk spells it, whatever
// the case of its extension or of the test's name, and shows a name of
// kept characters as the program's text.
TEST_F(Finder, TheSummaryNamesTheDataFileAsTheDiskSpellsIt)
{
    RunType(4);
    s.prefs.Pref[kPrefRunSummary] = 0;
    WriteDat(V2({FinderLevel(3000, 2000)}, 10));
    const std::string name = "Ext \u00C3\u00B1z \u2713";
    std::filesystem::rename(path("run1.DAT"), path(name + ".dAT"));
    s.test.CurrentTestPath = folder + "\\" + "EXT \u00C3\u00B1Z \u2713.cfg";
    SplitCurrentTestPath(s);
    Find();
    EXPECT_EQ(s.ui.RunTypeTexts[0], ShownPath(name + ".dAT"));
}

// A test spelt as the shipped examples are ("run1.cfg", "run1.dat") gets
// its new lap file spelt alike, and the next finding rewrites that file.
TEST_F(Finder, ANewLapFileIsSpeltAsTheTestsOtherFiles)
{
    RunType(4);
    s.prefs.Pref[kPrefRunSummary] = 0;
    s.runs.BackupTipState = 1;
    WriteDat(V2({FinderLevel(3000, 2000)}, 10));
    std::filesystem::rename(path("run1.DAT"), path("run1.dat"));
    s.test.CurrentTestPath = path("run1.cfg");
    SplitCurrentTestPath(s);
    Find();
    Find();
    EXPECT_TRUE(Exists("run1.lap"));
    EXPECT_FALSE(Exists("run1.LAP"));
}
