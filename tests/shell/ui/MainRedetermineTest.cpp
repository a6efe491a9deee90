// The main window's Edit, "Redetermine Beg./End of Runs": the runs of the
// current test found again and the main screen redrawn; on the road-course
// example the run finder opens the track map window, which finds the laps
// from GPS.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <map>

#include "../MainScreenFixture.h"
#include "calc/LapFile.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "graphs/ui/frmTrackMap.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "shell/ui/frmMain.h"
#include "support/FileStates.h"

namespace zl {
namespace {

// The configuration of a start on the test `cfg` (the history's first
// row), with the start message and the tips seen.
void StartOn(ProgramState& s, Dialogs& dialogs, const std::string& cfg)
{
    s.history.HistFile[0] = cfg;
    ASSERT_TRUE(SaveLoadConfig(s, dialogs, 1));
    s.startup.StartMessageShown = 1;
    s.config.InfoTipFlags.fill(1);
}

// The main window on the current test of the history's first row.
struct Started {
    frmMain w;
    Started(ProgramState& s, Services& services) : w(s, services)
    {
        w.setEndProgram([] {});
        w.enableAfterSplash();
        w.runActivateMain();
        w.resize(1024, 700);
        w.show();
        QApplication::processEvents();
    }
};

TEST(MainRedetermine, RunsAreFoundAgainAndShown)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    ASSERT_TRUE(seedProgramFolder(s.programFolder, test::sourcePath("data")));   // the run type lists
    s.history.HistFile[0] = t.cfg;
    ASSERT_TRUE(SaveLoadConfig(s, t.fake.dialogs, 1));
    s.startup.StartMessageShown = 1;
    s.config.InfoTipFlags.fill(1);
    s.prefs.Pref[kPrefRunSummary] = 1;
    Started m(s, t.fake.services);
    const std::string lap = NativeTestFile(s, s.test.CurrentTestPath, ".LAP");
    test::writeFile(lap, " 1 \r\n 0 , 20 , 1 , 2000 \r\n");   // one run over both pulls

    QAction* item = m.w.menuItem("mnuEditRedetermineLaps");
    ASSERT_TRUE(item->isEnabled());
    t.fake.dialogs.answer(MsgAnswer::No);   // no split into one test per pull
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(t.fake.dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(test::readFile(lap).substr(0, 5), " 2 \r\n");
    EXPECT_EQ(s.runs.RunCount, 2);
    EXPECT_EQ(m.w.mainView().tabs.count, 2);
}

TEST(MainRedetermine, TheRoadCourseExampleGetsItsLapsFromGps)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    ASSERT_TRUE(seedProgramFolder(s.programFolder, test::sourcePath("data")));
    s.history.HistFile[0] =
        resolveProgramPath(s.programFolder, "\\zlgdata\\EXAMPLES") + "/6 Road Course - GPS and Beacon.cfg";
    ASSERT_TRUE(SaveLoadConfig(s, fake.dialogs, 1));
    s.startup.StartMessageShown = 1;
    s.config.InfoTipFlags.fill(1);
    Started m(s, fake.services);
    s.prefs.Pref[kPrefRunSummary] = 1;
    ASSERT_NE(s.test.CurrentTestPath.find("6 Road Course"), std::string::npos);

    // The window closes itself once the laps are found.
    bool opened = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* map = qobject_cast<frmTrackMap*>(top);
                map && map->isVisible() && s.runs.GpsLapState == 2 && map->menuItem("mnuBack")->isVisible()) {
                opened = true;
                map->menuItem("mnuBack")->trigger();
            }
    });
    poll.start();
    fake.dialogs.answer(MsgAnswer::No);   // no split into one test per lap
    m.w.menuItem("mnuEditRedetermineLaps")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(fake.dialogs.pendingAnswers(), 0u);
    EXPECT_GE(s.runs.RunCount, 4);
    EXPECT_EQ(m.w.mainView().tabs.count, s.runs.RunCount);
    EXPECT_EQ(s.ui.RunTypeTexts[1], "Road Coarse Laps");
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> folderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = test::readFile(e.path().string());
    return files;
}

// The names of the files of `folder` that differ from `before` (changed,
// made or gone).
std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before, const std::string& folder)
{
    const auto after = folderBytes(folder);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after)
        if (auto it = before.find(name); it == before.end() || it->second != bytes) names.push_back(name);
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) names.push_back(name + " (gone)");
    return names;
}

// Finding the runs again on a shipped example writes them into the user's
// own copy of it: the example is saved into My-Tests (with its data and lap
// files) before its lap file is written, and the examples folder keeps every
// byte, the road course's GPS laps found by the track map included.
class RedetermineOnAnExample : public ::testing::TestWithParam<const char*> {};

TEST_P(RedetermineOnAnExample, WritesItsRunsIntoTheOwnCopyOnly)
{
    test::TempFolder folder;
    test::NoChangeDialogs dialogs;   // no split, no question answered Yes
    test::FakeServices fake;
    Services services{dialogs, fake.clock, fake.processes, fake.printer, nullptr, &fake.drives};
    ProgramState s;
    s.programFolder = folder.path();
    ASSERT_TRUE(seedProgramFolder(s.programFolder, test::sourcePath("data")));
    const std::string examples = resolveProgramPath(s.programFolder, "\\zlgdata\\EXAMPLES");
    const auto shipped = folderBytes(examples);
    StartOn(s, dialogs, examples + "/" + GetParam() + ".cfg");
    Started m(s, services);
    frmMain& w = m.w;
    s.prefs.Pref[kPrefRunSummary] = 1;
    ASSERT_NE(s.test.CurrentTestPath.find(GetParam()), std::string::npos);

    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* map = qobject_cast<frmTrackMap*>(top);
                map && map->isVisible() && s.runs.GpsLapState == 2 && map->menuItem("mnuBack")->isVisible())
                map->menuItem("mnuBack")->trigger();
    });
    poll.start();
    w.menuItem("mnuEditRedetermineLaps")->trigger();
    QApplication::processEvents();
    poll.stop();

    EXPECT_EQ(changedFiles(shipped, examples), std::vector<std::string>{});
    EXPECT_EQ(SplitPath(s.test.CurrentTestPath).LastFolder, "My-Tests");
    const std::string ownLap = NativeTestFile(s, s.test.CurrentTestPath, ".LAP");
    ASSERT_TRUE(std::filesystem::exists(ownLap));
    int count = 0;
    ReadLapFile(s, dialogs, count);
    EXPECT_EQ(count, s.runs.RunCount);
    EXPECT_GE(count, 1);
}

INSTANTIATE_TEST_SUITE_P(Examples, RedetermineOnAnExample,
                         ::testing::Values("1 Inertia Dyno - 3 Pulls", "2 Inertia Dyno with Clutch",
                                           "3 Absorber Dyno - Steps and Sweep", "4 Chassis Dyno - Through the Gears",
                                           "5 Drag Race - Trans-Brake", "6 Road Course - GPS and Beacon"));

// A lap file that is there but can not be written over (a pipe, a link to
// a device, a folder, bytes that can not be read, larger than any lap
// file): finding the runs again names it in one message and stops there.
// Nothing is copied into My-Tests, no split is offered, and no file of the
// library changes; an example and an own test alike.
struct LapInTheWay {
    test::FileKind kind;
    bool example;
};

void PrintTo(const LapInTheWay& c, std::ostream* os)
{
    *os << test::FileKindName(c.kind) << (c.example ? ", example" : ", own test");
}

// Example 1 (or an own copy of it) with its lap file put in the way by
// `plant`: Redetermine Beg./End of Runs shows one message, naming the lap
// file (and holding `said`), and changes no file of the library.
void RedetermineWithTheLapFileInTheWay(bool example, const std::function<void(const std::string&)>& plant,
                                       const std::string& said = "")
{
    test::TempFolder folder;
    test::NoChangeDialogs dialogs;
    test::FakeServices fake;
    Services services{dialogs, fake.clock, fake.processes, fake.printer, nullptr, &fake.drives};
    ProgramState s;
    s.programFolder = folder.path();
    ASSERT_TRUE(seedProgramFolder(s.programFolder, test::sourcePath("data")));
    const std::string library = resolveProgramPath(s.programFolder, "\\zlgdata");
    std::string base = library + "/EXAMPLES/1 Inertia Dyno - 3 Pulls";
    if (!example) {
        const std::string own = library + "/My-Tests/Pulls";
        std::filesystem::create_directories(library + "/My-Tests");
        for (const char* ext : {".cfg", ".dat", ".lap"})
            std::filesystem::copy_file(base + ext, own + ext);
        base = own;
    }
    const std::string lap = base + ".lap";
    plant(lap);
    const std::string planted = test::FileFingerprint(lap);
    StartOn(s, dialogs, base + ".cfg");
    Started m(s, services);
    s.prefs.Pref[kPrefRunSummary] = 1;
    const std::string testPath = s.test.CurrentTestPath;
    const auto files = test::FilesBelow(library);
    const size_t shown = dialogs.shown.size();

    m.w.menuItem("mnuEditRedetermineLaps")->trigger();
    QApplication::processEvents();

    std::vector<std::string> texts;
    for (size_t k = shown; k < dialogs.shown.size(); ++k) texts.push_back(dialogs.shown[k].text);
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find(lap), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(said), std::string::npos) << texts[0];
    EXPECT_EQ(test::FileFingerprint(lap), planted);
    EXPECT_EQ(test::FilesBelow(library), files);
    EXPECT_EQ(s.test.CurrentTestPath, testPath);
}

class RedetermineOverALapFile : public ::testing::TestWithParam<LapInTheWay> {};

TEST_P(RedetermineOverALapFile, NamesItOnceAndChangesNothing)
{
    RedetermineWithTheLapFileInTheWay(GetParam().example, [](const std::string& lap) {
        test::PlantFile(lap, GetParam().kind, test::readFile(lap), kLapFileLimit, '\n');
    });
}

// A lap file its user marked read-only is not written over either, though
// the folder allows it.
TEST(RedetermineOverAReadOnlyLapFile, NamesItOnceAndChangesNothing)
{
    for (const bool example : {true, false})
        RedetermineWithTheLapFileInTheWay(
            example,
            [](const std::string& lap) {
                std::filesystem::permissions(lap, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
            },
            "read-only");
}

INSTANTIATE_TEST_SUITE_P(
    States, RedetermineOverALapFile,
    ::testing::Values(LapInTheWay{test::FileKind::Pipe, true}, LapInTheWay{test::FileKind::Zero, true},
                      LapInTheWay{test::FileKind::Folder, true}, LapInTheWay{test::FileKind::Unreadable, true},
                      LapInTheWay{test::FileKind::OverLimit, true}, LapInTheWay{test::FileKind::Folder, false},
                      LapInTheWay{test::FileKind::Pipe, false}, LapInTheWay{test::FileKind::OverLimit, false}));

} // namespace
} // namespace zl
