// A test whose spec file does not read whole, met on each road that opens a
// test into the current test: the start, Open, the History Log, the
// external drive, a graph's overlay and the working copy that brings the
// current test back from a window. After the road, a save of the current
// test under its own name (as the run finder makes after "Keep This
// Change ?") writes over no damaged file: the current test is one read whole
// from the file its path names, or the first example in its place.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>

#include "core/ConfigFile.h"
#include "core/Drives.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/TextFile.h"
#include "library/HistoryView.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "shell/ExternalDrive.h"
#include "shell/Startup.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

const std::string kRoadExample = "1 Inertia Dyno - 3 Pulls";

// The first 300 lines of a spec file: its specs and part of its channels.
std::string cutAtLine300(const std::string& cfg)
{
    std::string out;
    size_t from = 0;
    for (int line = 0; line < 300; ++line) {
        const size_t end = cfg.find("\r\n", from);
        out += cfg.substr(from, end + 2 - from);
        from = end + 2;
    }
    return out;
}

// The engine notes block of the first example, which tells its store.
const char* const kOtherTestsNotes = "Notes of another test\r\n";

struct RoadLibrary {
    TempFolder home, stick;
    test::FakeServices fake;
    test::FakeDialogs& d = fake.dialogs;
    ProgramState s;
    LibraryWindows w;

    RoadLibrary()
    {
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        d.autoOk = true;   // the damaged-file messages are expected
        copyTest(sourcePath("data/zlgdata/EXAMPLES/" + kRoadExample), home.file("zlgdata/EXAMPLES/" + kRoadExample));
        copyTest(sourcePath("data/zlgdata/EXAMPLES/" + kRoadExample), home.file("zlgdata/My-Tests/Good"));
        copyTest(sourcePath("data/zlgdata/EXAMPLES/" + kRoadExample), home.file("zlgdata/My-Tests/Cut"));
        writeFile(cut(), cutAtLine300(readFile(cut())));
    }
    std::string example() const { return home.file("zlgdata/EXAMPLES/" + kRoadExample + ".cfg"); }
    std::string good() const { return home.file("zlgdata/My-Tests/Good.cfg"); }
    std::string cut() const { return home.file("zlgdata/My-Tests/Cut.cfg"); }

    static void copyTest(const std::string& from, const std::string& to)
    {
        fs::create_directories(fs::path(to).parent_path());
        for (const char* ext : {".cfg", ".dat", ".lap"})
            fs::copy_file(from + ext, to + ext, fs::copy_options::overwrite_existing);
    }
    // Reads `path` into the current test, as the Open dialog does.
    void open(const std::string& path)
    {
        s.files.SpecFileKind = 0;
        s.files.UseAdvancedDialog = 0;
        s.files.WorkFilePath = path;
        s.files.FileOpFailed = 0;
        OpenFile(s, d, kOpenWorkFile, w);
    }
    void openGood()
    {
        open(good());
        ASSERT_EQ(s.files.FileOpFailed, 0);
        s.test.TestLoaded = 1;
    }
    // A window that filled the store with another test, then brings the
    // current test back from its working copy.
    void restoreWorkingCopyAfterAnotherTest()
    {
        s.files.SaveMode = 1;
        SaveFile(s, d, w);
        s.specs.notes.EngineNotes = kOtherTestsNotes;
        writeFile(home.file("ZGCURDAT.KVO"), cutAtLine300(readFile(home.file("ZGCURDAT.KVO"))));
        s.files.FileOpFailed = 0;
        OpenFile(s, d, kOpenWorkingCopy, w);
    }
};

struct OpenRoad {
    const char* name;
    std::function<void(RoadLibrary&)> take;
    std::function<std::string(const RoadLibrary&)> current;   // the test current afterwards
};

const OpenRoad kOpenRoads[] = {
    {"the start",
     [](RoadLibrary& l) {
         l.s.history.HistFile[0] = l.cut();
         ChooseCurrentTest(l.s, l.d);
         ASSERT_TRUE(fs::equivalent(l.s.test.CurrentTestPath, l.cut()));
         l.s.test.TestLoaded = 0;
         EXPECT_TRUE(OpenCurrentTest(l.s, l.d, l.w) == false);
     },
     [](const RoadLibrary& l) { return l.example(); }},
    {"Open",
     [](RoadLibrary& l) {
         l.openGood();
         l.open(l.cut());
     },
     [](const RoadLibrary& l) { return l.good(); }},
    {"the History Log",
     [](RoadLibrary& l) {
         l.openGood();
         l.s.history.HistFile[3] = l.cut();
         EXPECT_EQ(OpenFromHistory(l.s, l.d, l.w, 3, kHistoryLogMode, false, {}), HistoryOpenResult::NotOpened);
     },
     [](const RoadLibrary& l) { return l.good(); }},
    {"the external drive",
     [](RoadLibrary& l) {
         l.openGood();
         l.fake.drives.drives =
             AssignDriveLetters(l.home.path(), {}, ParseDriveMap("E = " + l.stick.path()));
         l.s.files.ExternalDriveRoot = "E:\\";
         l.s.prefs.Pref[kPrefFloppyDrive] = 4;
         RoadLibrary::copyTest(l.home.file("zlgdata/My-Tests/Cut"), l.stick.file("Cut"));
         l.d.answerText(l.stick.file("Cut.cfg"));
         l.d.answer(MsgAnswer::OK);   // refused as damaged
         l.d.answerCancel();          // no other file
         l.w.showSaveDialog = [](bool) { ADD_FAILURE() << "a refused test is taken into the library"; };
         EXPECT_FALSE(OpenFromExternalDrive(l.s, l.fake.services, l.w));
     },
     [](const RoadLibrary& l) { return l.good(); }},
    {"a graph's overlay",
     [](RoadLibrary& l) {
         l.openGood();
         l.s.files.SaveMode = 1;
         SaveFile(l.s, l.d, l.w);
         l.s.files.FileOpFailed = 0;
         l.s.test.CurrentTestFolder = l.cut();
         OpenFile(l.s, l.d, kOpenOverlay, l.w);
         EXPECT_EQ(l.s.files.FileOpFailed, 1);
         l.s.files.FileOpFailed = 0;
         OpenFile(l.s, l.d, kOpenWorkingCopy, l.w);
         EXPECT_EQ(l.s.files.FileOpFailed, 0);
     },
     [](const RoadLibrary& l) { return l.good(); }},
    {"a working copy cut short",
     [](RoadLibrary& l) {
         l.openGood();
         l.restoreWorkingCopyAfterAnotherTest();
         EXPECT_EQ(l.s.files.FileOpFailed, 1);
     },
     [](const RoadLibrary& l) { return l.good(); }},
    {"a working copy cut short, and the test's own file too",
     [](RoadLibrary& l) {
         l.openGood();
         writeFile(l.good(), cutAtLine300(readFile(l.good())));
         l.restoreWorkingCopyAfterAnotherTest();
         EXPECT_EQ(l.s.files.FileOpFailed, 1);
     },
     [](const RoadLibrary& l) { return l.example(); }},
};

void PrintTo(const OpenRoad& road, std::ostream* os) { *os << road.name; }

class DamagedTestRoad : public ::testing::TestWithParam<OpenRoad> {};

TEST_P(DamagedTestRoad, LeavesNoTestThatASaveWritesOverADamagedFile)
{
    const OpenRoad& road = GetParam();
    RoadLibrary l;
    l.s.files.SpecFileKind = 0;
    road.take(l);
    // Every file that does not read whole, as it is now.
    std::map<std::string, std::string> damaged;
    for (const std::string& f : {l.cut(), l.good()})
        damaged[f] = readFile(f);
    if (damaged[l.good()] == readFile(l.example()))
        damaged.erase(l.good());

    EXPECT_EQ(l.s.test.TestLoaded, 1);
    ASSERT_TRUE(fs::equivalent(NativePath(l.s, l.s.test.CurrentTestPath), road.current(l)))
        << l.s.test.CurrentTestPath;
    EXPECT_NE(l.s.specs.notes.EngineNotes, kOtherTestsNotes);
    // The store is the current test's: a save under its own name writes
    // the file it was read from as it was (an example's into My-Tests).
    l.d.dropUnusedAnswers();
    l.s.files.SpecFileKind = 0;
    l.s.files.SaveMode = 2;
    l.s.files.FileOpFailed = 0;
    SaveFile(l.s, l.d, l.w);
    EXPECT_EQ(l.s.files.FileOpFailed, 0);
    for (const auto& [file, bytes] : damaged)
        EXPECT_EQ(readFile(file), bytes) << file << " was written over";
    const std::string saved = readFile(NativePath(l.s, l.s.test.CurrentTestPath));
    EXPECT_EQ(splitLines(saved).size(), splitLines(readFile(road.current(l))).size());
}

INSTANTIATE_TEST_SUITE_P(DamagedTestRoads, DamagedTestRoad, ::testing::ValuesIn(kOpenRoads),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

} // namespace
} // namespace zl
