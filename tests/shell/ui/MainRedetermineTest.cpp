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
#include "core/ShownPath.h"
#include "calc/NoiseSpikes.h"
#include "calc/SeriesPrep.h"
#include "calc/SplitTest.h"
#include "graphs/ui/frmTrackMap.h"
#include <QMainWindow>
#include <sys/stat.h>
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

// A program folder seeded as on a first start, with dialogs that answer
// no question Yes (no split is made).
struct Seeded {
    test::TempFolder folder;
    test::NoChangeDialogs dialogs;
    test::FakeServices fake;
    Services services{dialogs, fake.clock, fake.processes, fake.printer, nullptr, &fake.drives};
    ProgramState s;
    std::string library;
    Seeded()
    {
        s.programFolder = folder.path();
        EXPECT_TRUE(test::seedTestProgramFolder(s.programFolder));
        library = resolveProgramPath(s.programFolder, "\\zlgdata");
    }
};

TEST(MainRedetermine, RunsAreFoundAgainAndShown)
{
    test::GeneratedDynoTest t(2);
    ProgramState& s = t.s;
    ASSERT_TRUE(test::seedTestProgramFolder(s.programFolder));   // the run type lists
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
    ASSERT_TRUE(test::seedTestProgramFolder(s.programFolder));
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
    fake.dialogs.answer(MsgAnswer::OK);   // the laps found go into the example's own copy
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

// The files of the user's own tests folder beside the examples, by name.
std::vector<std::string> ownTestFiles(const std::string& library)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(library + "/My-Tests", ec))
        names.push_back(e.path().filename().string());
    return names;
}

// Finding the runs again on a shipped example. Where it finds the runs it
// ships with, nothing is changed, so nothing is written or copied and the
// example stays the current test. Where they differ (the drag race's runs
// moved to match its time slip, the road course's laps found from GPS by
// the track map), they go into the user's own copy, which becomes the
// current test, and the user is told once where it is. The examples folder
// keeps every byte either way.
struct ExampleRuns {
    const char* name;
    bool changed;
};
void PrintTo(const ExampleRuns& e, std::ostream* os) { *os << e.name; }

class RedetermineOnAnExample : public ::testing::TestWithParam<ExampleRuns> {};

TEST_P(RedetermineOnAnExample, CopiesItOnlyWhenTheRunsChangeAndSaysWhere)
{
    const ExampleRuns& c = GetParam();
    Seeded p;
    ProgramState& s = p.s;
    test::NoChangeDialogs& dialogs = p.dialogs;
    const std::string examples = p.library + "/EXAMPLES";
    const auto shipped = folderBytes(examples);
    StartOn(s, dialogs, examples + "/" + c.name + ".cfg");
    Started m(s, p.services);
    frmMain& w = m.w;
    s.prefs.Pref[kPrefRunSummary] = 1;
    const std::string example = s.test.CurrentTestPath;
    ASSERT_NE(example.find(c.name), std::string::npos);
    const std::vector<std::string> own = ownTestFiles(p.library);
    const size_t shown = dialogs.shown.size();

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
    std::vector<std::string> told;
    for (size_t n = shown; n < dialogs.shown.size(); ++n)
        if (dialogs.shown[n].buttons != MsgButtons::YesNo)   // the split's offer
            told.push_back(dialogs.shown[n].text);
    if (c.changed) {
        EXPECT_EQ(SplitPath(s.test.CurrentTestPath).LastFolder, "My-Tests");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(ShownPath(s.test.CurrentTestPath)), std::string::npos) << told[0];
    } else {
        EXPECT_EQ(ownTestFiles(p.library), own) << "no copy of the example is made";
        EXPECT_EQ(s.test.CurrentTestPath, example);
        EXPECT_EQ(told, std::vector<std::string>{});
    }
    int count = 0;
    ReadLapFile(s, dialogs, count);
    EXPECT_EQ(count, s.runs.RunCount);
    EXPECT_GE(count, 1);
}

INSTANTIATE_TEST_SUITE_P(Examples, RedetermineOnAnExample,
                         ::testing::Values(ExampleRuns{"1 Inertia Dyno - 3 Pulls", false},
                                           ExampleRuns{"2 Inertia Dyno with Clutch", false},
                                           ExampleRuns{"3 Absorber Dyno - Steps and Sweep", false},
                                           ExampleRuns{"4 Chassis Dyno - Through the Gears", false},
                                           ExampleRuns{"5 Drag Race - Trans-Brake", true},
                                           ExampleRuns{"6 Road Course - GPS and Beacon", true}));

// A command that rewrites the files of the current test, as the user gives
// it: through its menu item, or as the program calls it once its window
// has been left.
enum class Command { Redetermine, Trim, NoiseSpikes, RpmRescale, SplitOffer, Save, SaveAs };

const char* CommandName(Command c)
{
    switch (c) {
    case Command::Redetermine: return "Redetermine Beg./End of Runs";
    case Command::Trim: return "Delete Beginning or End of File";
    case Command::NoiseSpikes: return "Edit Out 'Noise' Spikes";
    case Command::RpmRescale: return "the RPM rescale of a saved calibration";
    case Command::SplitOffer: return "the offer to break up the test";
    case Command::Save: return "a save under its own name";
    case Command::SaveAs: return "Save As under a new name";
    }
    return "";
}

void Give(Command c, ProgramState& s, Dialogs& dialogs, frmMain& w)
{
    switch (c) {
    case Command::Redetermine: w.menuItem("mnuEditRedetermineLaps")->trigger(); break;
    case Command::Trim: w.menuItem("mnuEditDeleteChannel1")->trigger(); break;
    case Command::NoiseSpikes: {
        int mode = 0;
        EditNoiseSpikes(s, dialogs, s.test.CurrentTestPath, mode);
        break;
    }
    case Command::RpmRescale:
        s.channels.ChannelType[1] = "2 Cylinder, 4 Stroke";   // not what the box recorded with
        RescaleRecordedRpm(s, dialogs);
        break;
    case Command::SplitOffer: OfferSplitTest(s, dialogs, 3, {}); break;
    case Command::Save:
        // Under its own name, as a window left with changes saves it.
        s.test.TestChanged = 1;
        s.files.SpecFileKind = 0;
        s.files.SaveMode = 2;
        SaveFile(s, dialogs, w.libraryWindows());
        break;
    case Command::SaveAs: {
        // The name the Save window gives, beside the test.
        const PathParts p = SplitPath(NativePath(s, s.test.CurrentTestPath));
        s.files.SpecFileKind = 0;
        s.files.SaveMode = 3;
        s.files.WorkFilePath = p.Folder + "/Pulls Again.cfg";
        SaveFile(s, dialogs, w.libraryWindows());
        break;
    }
    }
    QApplication::processEvents();
    // A window the command opened (the section's graph) is left.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible() && qobject_cast<QMainWindow*>(top)) top->close();
    QApplication::processEvents();
}

// Example 1 (or an own copy of it, "My-Tests/Pulls") with something put in
// the way by `plant` (given the test's path without its extension and the
// library folder; it returns what the message must name and what it must
// say): `command` shows one message, naming that, before anything is
// asked, and changes no file of the library.
using Plant = std::function<std::pair<std::string, std::string>(const std::string& base, const std::string& library)>;

void CommandWithSomethingInTheWay(Command command, bool example, const Plant& plant)
{
    Seeded p;
    ProgramState& s = p.s;
    test::NoChangeDialogs& dialogs = p.dialogs;
    const std::string& library = p.library;
    std::string base = library + "/EXAMPLES/1 Inertia Dyno - 3 Pulls";
    if (!example) {
        const std::string own = library + "/My-Tests/Pulls";
        std::filesystem::create_directories(library + "/My-Tests");
        for (const char* ext : {".cfg", ".dat", ".lap"})
            std::filesystem::copy_file(base + ext, own + ext);
        base = own;
    }
    StartOn(s, dialogs, base + ".cfg");
    Started m(s, p.services);
    s.prefs.Pref[kPrefRunSummary] = 1;
    const auto [named, said] = plant(base, library);
    const std::string testPath = s.test.CurrentTestPath;
    const auto files = test::FilesBelow(library);
    std::map<std::string, std::string> planted;
    for (const char* ext : {".cfg", ".dat", ".lap"}) planted[ext] = test::FileFingerprint(base + ext);
    const size_t shown = dialogs.shown.size();

    Give(command, s, dialogs, m.w);

    std::vector<std::string> texts;
    for (size_t k = shown; k < dialogs.shown.size(); ++k) texts.push_back(dialogs.shown[k].text);
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find(named), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(said), std::string::npos) << texts[0];
    for (const char* ext : {".cfg", ".dat", ".lap"}) EXPECT_EQ(test::FileFingerprint(base + ext), planted[ext]) << ext;
    EXPECT_EQ(test::FilesBelow(library), files);
    EXPECT_EQ(s.test.CurrentTestPath, testPath);
    // The folders are the test folder's again, to be removed.
    for (const auto& e : std::filesystem::recursive_directory_iterator(library))
        if (e.is_directory()) ::chmod(e.path().c_str(), 0755);
    ::chmod(library.c_str(), 0755);
}

void RedetermineWithTheLapFileInTheWay(bool example, const std::function<void(const std::string&)>& plant,
                                       const std::string& said = "")
{
    CommandWithSomethingInTheWay(Command::Redetermine, example,
                                 [&](const std::string& base, const std::string&) {
                                     plant(base + ".lap");
                                     return std::pair{base + ".lap", said};
                                 });
}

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
    RedetermineWithTheLapFileInTheWay(
        false,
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

// What may stand in the way of a command that rewrites a test: the test's
// own files and folder, and for an example the place of its own copy.
enum class InTheWay {
    ReadOnlyDataFile,   // the data file marked read-only
    ReadOnlyFolder,     // the test's folder marked read-only
    UnreadableLapFile,  // a lap file whose bytes can not be read
    MyTestsIsAFile,     // an example: "My-Tests" is a file
    LibraryReadOnly,    // an example: no "My-Tests" yet, and the library folder read-only
    MissingDataFile,    // the data file is not there
};

struct CommandCase {
    Command command;
    InTheWay state;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    static const char* const kStates[] = {"a read-only data file", "a read-only folder", "an unreadable lap file",
                                          "an example, My-Tests a file", "an example, a read-only library",
                                          "a missing data file"};
    *os << CommandName(c.command) << ", " << kStates[static_cast<int>(c.state)];
}

bool OfAnExample(InTheWay state) { return state == InTheWay::MyTestsIsAFile || state == InTheWay::LibraryReadOnly; }

// Puts `state` in place; returns what the message must name and say.
std::pair<std::string, std::string> Put(InTheWay state, const std::string& base, const std::string& library)
{
    namespace fs = std::filesystem;
    const std::string own = library + "/My-Tests";
    switch (state) {
    case InTheWay::ReadOnlyDataFile: ::chmod((base + ".dat").c_str(), 0444); return {base + ".dat", "read-only"};
    case InTheWay::ReadOnlyFolder: ::chmod(own.c_str(), 0555); return {own, "read-only"};
    case InTheWay::UnreadableLapFile:
        test::PlantFile(base + ".lap", test::FileKind::Unreadable, "", kLapFileLimit);
        return {base + ".lap", "can not be read"};
    case InTheWay::MyTestsIsAFile:
        fs::remove_all(own);
        test::writeFile(own, "not a folder");
        return {own, "example test has not been"};
    case InTheWay::LibraryReadOnly:
        fs::remove_all(own);
        ::chmod(library.c_str(), 0555);
        return {library, "example test has not been"};
    case InTheWay::MissingDataFile:
        // Named as the test names it: its extension spelled as the program does.
        fs::remove(base + ".dat");
        return {base + ".", "Not Found"};
    }
    return {};
}

class CommandOverATest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandOverATest, NamesWhatIsInTheWayOnceBeforeAskingAndChangesNothing)
{
    const CommandCase c = GetParam();
    CommandWithSomethingInTheWay(c.command, OfAnExample(c.state), [&](const std::string& base, const std::string& library) {
        return Put(c.state, base, library);
    });
}

INSTANTIATE_TEST_SUITE_P(
    CommandsAndStates, CommandOverATest,
    ::testing::Values(CommandCase{Command::Redetermine, InTheWay::ReadOnlyFolder},
                      CommandCase{Command::Redetermine, InTheWay::MyTestsIsAFile},
                      CommandCase{Command::Redetermine, InTheWay::LibraryReadOnly},
                      CommandCase{Command::Trim, InTheWay::ReadOnlyDataFile},
                      CommandCase{Command::Trim, InTheWay::ReadOnlyFolder},
                      CommandCase{Command::Trim, InTheWay::UnreadableLapFile},
                      CommandCase{Command::Trim, InTheWay::MyTestsIsAFile},
                      CommandCase{Command::NoiseSpikes, InTheWay::ReadOnlyDataFile},
                      CommandCase{Command::NoiseSpikes, InTheWay::ReadOnlyFolder},
                      CommandCase{Command::NoiseSpikes, InTheWay::MyTestsIsAFile},
                      CommandCase{Command::NoiseSpikes, InTheWay::LibraryReadOnly},
                      CommandCase{Command::RpmRescale, InTheWay::ReadOnlyDataFile},
                      CommandCase{Command::RpmRescale, InTheWay::ReadOnlyFolder},
                      CommandCase{Command::RpmRescale, InTheWay::UnreadableLapFile},
                      CommandCase{Command::RpmRescale, InTheWay::MyTestsIsAFile},
                      CommandCase{Command::SplitOffer, InTheWay::ReadOnlyDataFile},
                      CommandCase{Command::SplitOffer, InTheWay::ReadOnlyFolder},
                      CommandCase{Command::SplitOffer, InTheWay::UnreadableLapFile},
                      CommandCase{Command::Redetermine, InTheWay::MissingDataFile},
                      CommandCase{Command::Save, InTheWay::MyTestsIsAFile},
                      CommandCase{Command::Save, InTheWay::LibraryReadOnly},
                      CommandCase{Command::SaveAs, InTheWay::MyTestsIsAFile},
                      CommandCase{Command::SaveAs, InTheWay::LibraryReadOnly}));

// An example the user has marked read-only, its lap file or its folder:
// finding its runs again is not held back, as nothing of it is written. One
// that ships without a lap file is changed by the runs found: they go into
// the user's own copy, the lap file made there, and the user is told once
// where that copy is (nothing is said of the file the example lacks).
TEST(RedetermineOnAnExample, ReadOnlyChangesNothingAndOneWithoutALapFileGoesIntoTheOwnCopy)
{
    namespace fs = std::filesystem;
    const struct {
        std::function<void(const std::string&)> state;
        bool copied;
    } cases[] = {
        {[](const std::string& base) { ::chmod((base + ".lap").c_str(), 0444); }, false},
        {[](const std::string& base) { ::chmod(fs::path(base).parent_path().c_str(), 0555); }, false},
        {[](const std::string& base) { fs::remove(base + ".lap"); }, true},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        Seeded p;
        ProgramState& s = p.s;
        test::NoChangeDialogs& dialogs = p.dialogs;
        const std::string examples = p.library + "/EXAMPLES";
        const std::string base = examples + "/1 Inertia Dyno - 3 Pulls";
        StartOn(s, dialogs, base + ".cfg");
        Started m(s, p.services);
        s.prefs.Pref[kPrefRunSummary] = 1;
        const std::string example = s.test.CurrentTestPath;
        cases[k].state(base);
        const auto shipped = folderBytes(examples);
        const std::vector<std::string> own = ownTestFiles(p.library);
        const size_t shown = dialogs.shown.size();

        m.w.menuItem("mnuEditRedetermineLaps")->trigger();
        QApplication::processEvents();

        std::vector<std::string> told;
        for (size_t n = shown; n < dialogs.shown.size(); ++n)
            if (dialogs.shown[n].buttons != MsgButtons::YesNo)   // the split's offer
                told.push_back(dialogs.shown[n].text);
        EXPECT_EQ(changedFiles(shipped, examples), std::vector<std::string>{});
        if (cases[k].copied) {
            EXPECT_EQ(SplitPath(s.test.CurrentTestPath).LastFolder, "My-Tests");
            EXPECT_TRUE(fs::exists(NativeTestFile(s, s.test.CurrentTestPath, ".LAP")));
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(ShownPath(s.test.CurrentTestPath)), std::string::npos) << told[0];
        } else {
            EXPECT_EQ(s.test.CurrentTestPath, example);
            EXPECT_EQ(ownTestFiles(p.library), own);
            EXPECT_EQ(told, std::vector<std::string>{});
        }
        ::chmod(examples.c_str(), 0755);
    }
}

} // namespace
} // namespace zl
