// A whole start and quit of the program on a program folder made by the
// test, as a user meets trouble: a history row that names a refused file or
// a data file, a lost configuration with a test of the user's own that has
// an example's name. The user's test files must come out byte for byte as
// they went in.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

#include "MainScreenFixture.h"
#include "QuietMainWindow.h"
#include "core/AtomicFile.h"
#include "core/ConfigFile.h"
#include "core/DatHeader.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/HistoryLog.h"
#include "library/HistoryView.h"
#include "library/LibraryWindows.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "shell/ExitSequence.h"
#include "shell/MainCommands.h"
#include "shell/MainScreen.h"
#include "shell/PrefsEdit.h"
#include "shell/Startup.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

const char* const kFirstExample = "1 Inertia Dyno - 3 Pulls";

// The files that differ between two snapshots (changed, made or gone).
std::vector<std::string> changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != bytes)
            names.push_back(name);
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            names.push_back(name + " (gone)");
    return names;
}

struct Session {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    test::RedrawingMainWindow window{s, fake.services};

    Session()
    {
        s.programFolder = folder.path();
        EXPECT_TRUE(test::seedTestProgramFolder(folder.path()));
    }
    std::string file(const std::string& relative) const { return folder.file(relative); }
    std::string zlgdata() const { return folder.file("zlgdata"); }
    std::string example(const std::string& ext) const
    {
        return file("zlgdata/EXAMPLES/" + std::string(kFirstExample) + ext);
    }
    // A configuration file whose newest history row is `row0`.
    void configNaming(const std::string& row0)
    {
        ProgramState c;
        c.programFolder = s.programFolder;
        c.history.HistFile[0] = row0;
        FakeServices quiet;
        ASSERT_TRUE(SaveLoadConfig(c, quiet.dialogs, 1));
    }
    void start()
    {
        InitProgram(s, fake.services);
        ActivateMain(s, fake.services, window);
    }
    bool quit(const LibraryWindows& windows = {})
    {
        fake.dialogs.answer(MsgAnswer::Yes);
        return RunExitSequence(s, fake.dialogs, s.specs.notes.TestNotes, windows);
    }
    int count(const std::string& fragment) const
    {
        int n = 0;
        for (const auto& d : fake.dialogs.shown)
            n += d.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    bool shown(const std::string& fragment) const { return count(fragment) > 0; }
};

// The peak torque and power and their RPM as a test spec file holds them
// (test-conditions items 45 to 48).
std::vector<std::string> peaks(const std::string& cfg)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = cfg.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(cfg.substr(from, at - from));
    if (lines.size() < 130)
        return {};
    return {lines.begin() + 1 + 80 + 45, lines.begin() + 1 + 80 + 49};
}

// The first example copied into My-Tests as a test of the user's own.
std::string ownCopyOfTheFirstExample(Session& p, const std::string& name)
{
    const std::string base = p.file("zlgdata/My-Tests/") + name;
    for (const char* ext : {".cfg", ".dat", ".lap"})
        writeFile(base + ext, readFile(p.example(ext)));
    return base;
}

// A spec file the start can not read (somebody else's file, one cut short
// with junk after the cut by a disk fault) is refused with its own message
// alone, nothing blames the user's settings, and the first example is opened
// in its place; with no test that reads whole anywhere, none is. The refused
// file is never written over, neither at the start nor when the program
// quits.
struct RefusedStart {
    const char* what;
    std::string (*make)(Session&);   // the refused spec file
    const char* message;
    bool examples;
};

std::string cutOwnTest(Session& p)
{
    const std::string base = ownCopyOfTheFirstExample(p, "Cut");
    writeFile(base + ".cfg", readFile(base + ".cfg").substr(0, 700) + std::string("\x01\x02junk\xff\r\n\0\x03", 11));
    return base + ".cfg";
}

std::string somebodyElsesFile(Session& p)
{
    const std::string refused = p.file("zlgdata/My-Tests/Dale.cfg");
    writeFile(refused, "This is somebody else's file\r\nwith two lines\r\n");
    writeFile(p.file("zlgdata/My-Tests/Dale.dat"), std::string(42000, '\x11'));
    return refused;
}

void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.what; }

class ARefusedTestAtTheStart : public ::testing::TestWithParam<RefusedStart> {};

TEST_P(ARefusedTestAtTheStart, GivesWayAndIsNeverWrittenOver)
{
    const RefusedStart& c = GetParam();
    Session p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    const std::string refused = c.make(p);
    if (!c.examples)
        fs::remove_all(p.file("zlgdata/EXAMPLES"));
    p.configNaming(refused);
    const auto before = test::FilesBelow(p.zlgdata());

    p.start();
    EXPECT_EQ(p.count(c.message), 1) << ::testing::PrintToString(p.fake.dialogs.texts());
    EXPECT_EQ(p.count("Error in"), 0) << ::testing::PrintToString(p.fake.dialogs.texts());
    EXPECT_EQ(p.count("The test:\r\r    " + refused + "\r\rcan not be used"), 1);
    if (c.examples) {
        EXPECT_EQ(p.s.test.TestLoaded, 1);
        EXPECT_EQ(p.s.test.CurrentTestPath, p.example(".cfg"));
        EXPECT_EQ(p.s.history.HistFile[0], p.example(".cfg"));
        EXPECT_FALSE(p.window.view.noTestHint);
    } else {
        // The screen says how to open a test.
        EXPECT_EQ(p.s.test.TestLoaded, 0);
        EXPECT_TRUE(p.window.view.noTestHint);
    }
    EXPECT_EQ(p.window.port.pleaseWaitShown, 0);   // the automatic save never ran

    EXPECT_TRUE(p.quit());
    EXPECT_EQ(changed(before, test::FilesBelow(p.zlgdata())), std::vector<std::string>{});
}

// A spec file the start can not read (somebody else's file, one cut short
// with junk after the cut by a disk fault) is refused with its own message
// alone, nothing blames the user's settings, and the first example is opened
// in its place; with no test that reads whole anywhere, none is. The refused
// file is never written over, neither at the start nor when the program
// quits.
INSTANTIATE_TEST_SUITE_P(DataSafety, ARefusedTestAtTheStart,
                         ::testing::Values(RefusedStart{"OfAnotherProgram", somebodyElsesFile,
                                                        "This is not a Zephlog Data Analyzer file", true},
                                           RefusedStart{"CutShort", cutOwnTest, "Has been damaged and is not usable", true},
                                           RefusedStart{"CutShortWithNoExample", cutOwnTest,
                                                        "Has been damaged and is not usable", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Units for Entire Program switched to Metric and back to English: the test
// reads the same all the way (its numbers follow the units), and comes back
// with every value as it was, within the last digit the conversion prints.
TEST(DataSafety, UnitsToMetricAndBackLeaveTheTestAsItWas)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // the notes and the conversion notices are expected
    const std::string base = ownCopyOfTheFirstExample(p, "Units");
    {
        // Its own path on its path line, as the program saves a copy (the
        // start writes nothing to put it there).
        std::string cfg = readFile(base + ".cfg");
        const size_t at = cfg.find("\\zlgdata\\EXAMPLES\\");
        ASSERT_NE(at, std::string::npos);
        cfg.replace(at, cfg.find("\r\n", at) - at, "\\zlgdata\\My-Tests\\Units.cfg");
        writeFile(base + ".cfg", cfg);
    }
    p.configNaming(base + ".cfg");
    p.start();
    ASSERT_EQ(p.s.test.TestLoaded, 1);
    auto number = [](const std::string& t) { return std::atof(t.c_str()); };
    const std::string factor = p.window.view.labels.text[4];
    ASSERT_NE(factor.find("Corr. Factor"), std::string::npos) << factor;
    const std::string before = readFile(base + ".cfg");
    const std::vector<std::string> peaksBefore = peaks(before);
    ASSERT_EQ(peaksBefore.size(), 4u);

    auto switchTo = [&](int metric) {
        PrefInputs in = LoadPref(p.s.prefs);
        in.list[kPrefMetric] = metric;
        p.fake.dialogs.answer(MsgAnswer::Yes);       // switch
        if (metric == 1) {
            p.fake.dialogs.answer(MsgAnswer::Yes);   // switch anyway
            p.fake.dialogs.answer(MsgAnswer::No);    // power as HP
        } else {
            p.fake.dialogs.answer(MsgAnswer::Yes);   // report in ft lbs and HP
        }
        PrefOkHooks hooks;
        hooks.writeFiles = [](ProgramState&) { return true; };
        ASSERT_EQ(PrefOk(p.s, p.fake.dialogs, in, hooks), PrefOkResult::Saved);
        EXPECT_EQ(p.fake.dialogs.pendingAnswers(), 0u);
        p.window.updateMainScreen();
        // The correction factor does not depend on the units.
        EXPECT_NEAR(number(p.window.view.labels.text[4]), number(factor), 0.002) << p.window.view.labels.text[4];
    };
    switchTo(1);
    EXPECT_NE(readFile(base + ".cfg").find("-METRIC"), std::string::npos);
    switchTo(0);

    const std::string after = readFile(base + ".cfg");
    const std::vector<std::string> peaksAfter = peaks(after);
    ASSERT_EQ(peaksAfter.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(number(peaksAfter[i]), number(peaksBefore[i]), 0.011 * std::max(1.0, number(peaksBefore[i]) / 100))
            << i;
    // Every line: the same text, or the same number within one unit of the
    // last digit printed.
    auto lines = [](const std::string& t) {
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t at; (at = t.find("\r\n", from)) != std::string::npos; from = at + 2)
            out.push_back(t.substr(from, at - from));
        return out;
    };
    const auto a = lines(before), b = lines(after);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        char* endA = nullptr;
        char* endB = nullptr;
        const double x = std::strtod(a[i].c_str(), &endA), y = std::strtod(b[i].c_str(), &endB);
        ASSERT_TRUE(endA != a[i].c_str() && *endA == '\0' && endB != b[i].c_str() && *endB == '\0')
            << "line " << i + 1 << ": \"" << a[i] << "\" became \"" << b[i] << "\"";
        const size_t point = b[i].find('.');
        const double unit = point == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(b[i].size() - point - 1));
        EXPECT_LE(std::fabs(x - y), unit + 1e-9) << "line " << i + 1 << ": " << a[i] << " became " << b[i];
    }
}

// With no test loaded (its spec file deleted in the library, say) a Save
// makes no spec file without its data.
TEST(DataSafety, NoSaveWithoutALoadedTest)
{
    Session p;
    const std::string base = ownCopyOfTheFirstExample(p, "Gone");
    std::filesystem::remove(base + ".cfg");
    p.s.test.CurrentTestPath = base + ".cfg";
    SplitCurrentTestPath(p.s);
    p.s.test.TestLoaded = 0;
    p.s.test.TestChanged = 1;
    const auto before = test::FilesBelow(p.zlgdata());
    EXPECT_FALSE(SaveCurrentTest(p.s, p.fake.dialogs, {}));
    EXPECT_TRUE(p.fake.dialogs.shown.empty());
    EXPECT_EQ(changed(before, test::FilesBelow(p.zlgdata())), std::vector<std::string>{});
}

// The History Log row the start-up makes for the test it opens describes the
// test as a logged copy of it does (title, date, engine data, peaks); every
// row's peaks read in the heading's units, whatever units they were logged in.
TEST(DataSafety, TheStartUpRowDescribesItsTestAndPeaksFollowTheHeadingsUnits)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    const std::string base = ownCopyOfTheFirstExample(p, "Copy");
    p.start();
    const HistoryLog& h = p.s.history;
    ASSERT_NE(h.HistFile[0].find(kFirstExample), std::string::npos);
    const std::vector<std::string> startUp = HistoryRowCells(p.s, 0);

    // The copy, logged as opening it logs it, then the example again.
    const std::string example = p.s.test.CurrentTestPath;
    auto open = [&](const std::string& path) {
        p.s.files.SpecFileKind = 0;
        p.s.files.WorkFilePath = path;
        p.s.files.FileOpFailed = 0;
        OpenFile(p.s, p.fake.dialogs, 3);
        ASSERT_EQ(p.s.files.FileOpFailed, 0);
        p.window.updateMainScreen();   // the summary the peaks come from
        AddTestToHistory(p.s, p.fake.dialogs, 1);
    };
    open(base + ".cfg");
    const std::vector<std::string> copy = HistoryRowCells(p.s, 0);
    for (int c : {6, 7, 8, 9, 10, 11, 12, 13}) {
        EXPECT_FALSE(Trim(startUp[static_cast<size_t>(c)]).empty()) << c;
        EXPECT_EQ(startUp[static_cast<size_t>(c)], copy[static_cast<size_t>(c)]) << c;
    }
    EXPECT_EQ(h.HistFile[1], example);
    EXPECT_FALSE(Trim(h.HistTitle[1]).empty());

    // Torque and power in Nm and kW from now on: both rows, logged in lb-ft
    // and HP, read in Nm and kW.
    auto number = [](const std::string& cell) { return std::atof(cell.c_str()); };
    p.s.prefs.Pref[kPrefTqHpUnits] = 1;
    DerivePrefValues(p.s.prefs);
    EXPECT_EQ(HistoryHeadings(p.s, 0)[8], "Peak Nm");
    for (int row : {0, 1}) {
        const std::vector<std::string> cells = HistoryRowCells(p.s, row);
        EXPECT_NEAR(number(cells[8]), number(copy[8]) / 0.7375, 0.02) << cells[8];
        EXPECT_NEAR(number(cells[9]), number(copy[9]) * 0.7457, 0.02) << cells[9];
    }
}

TEST(DataSafety, DamagedDataOrLapFilesSaveNoWrongPeaks)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& base)> damage;
        std::string message;   // the one message of the fault ("" when the file's path is the whole of it)
    };
    const Case cases[] = {
        {"sample rate 0",
         [](const std::string& base) {
             std::string bytes = readFile(base + ".dat");
             DatHeader2 h = *readDatHeader2(bytes);
             h.Rpm.Freq[1] = 0;
             bytes.replace(0, kDatHeader2Size, writeDatHeader2(h));
             writeFile(base + ".dat", bytes);
         },
         "Has been damaged and is not usable (RPM channel 1 has a sample rate of 0)."},
        {"garbage lap file", [](const std::string& base) { writeFile(base + ".lap", "PK\x03\x04 not a lap file"); },
         "does not fit the recording in the data file"},
        // Marks outside the recording: clamped, they gave the peaks of a
        // stretch the file never named (57.57 @ 1400 for 453.44 @ 4800).
        {"lap marks outside the recording",
         [](const std::string& base) {
             writeFile(base + ".lap", " 2 \r\n 0 , 60 , -2147483648 , 2147483647  \r\n 0 , 60 , 2147483647 , "
                                      "-2147483648  \r\n");
         },
         "does not fit the recording in the data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session p;
        p.fake.dialogs.autoOk = true;   // the messages are expected
        const std::string base = ownCopyOfTheFirstExample(p, "Dale");
        c.damage(base);
        p.configNaming(base + ".cfg");
        const auto before = test::FilesBelow(p.zlgdata());
        p.start();
        EXPECT_EQ(p.s.test.TestLoaded, 1);
        EXPECT_EQ(p.count(c.message), 1);
        EXPECT_FALSE(p.shown("Appears to be empty"));
        EXPECT_EQ(p.window.port.pleaseWaitShown, 0);   // no automatic save
        // The peaks the test holds are not replaced by wrong ones, neither in
        // the test nor in the history.
        EXPECT_TRUE(p.quit());
        // Quit saves nothing of a test the user did not change: it keeps
        // the peaks it held.
        EXPECT_EQ(changed(before, test::FilesBelow(p.zlgdata())), std::vector<std::string>{});
        EXPECT_EQ(peaks(readFile(base + ".cfg")), peaks(before.at("My-Tests/Dale.cfg")));
        EXPECT_EQ(p.s.history.HistPeak1[0], peaks(before.at("My-Tests/Dale.cfg"))[0]);
    }
}

TEST(DataSafety, AMissingLapFileWithTheDefaultAnswersKeepsTheWholeRecording)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    const std::string base = ownCopyOfTheFirstExample(p, "Dale");
    fs::remove(base + ".lap");
    p.configNaming(base + ".cfg");
    const std::string recording = readFile(base + ".dat");
    // The default answers: a lap file is made, and the test is broken up
    // into one test per pull under the proposed names.
    p.fake.dialogs.answer(MsgAnswer::OK);    // Lap File not found
    p.fake.dialogs.answer(MsgAnswer::Yes);   // Should one be created
    p.fake.dialogs.answer(MsgAnswer::Yes);   // Break Up Test File
    for (int k = 2; k <= 3; ++k) {
        p.fake.dialogs.answerText("Dale" + std::to_string(k));
        p.fake.dialogs.answer(MsgAnswer::OK);   // saved
    }
    p.start();
    EXPECT_EQ(p.fake.dialogs.pendingAnswers(), 0u);
    EXPECT_TRUE(fs::exists(p.file("zlgdata/My-Tests/Dale2.cfg")));
    EXPECT_TRUE(fs::exists(p.file("zlgdata/My-Tests/Dale3.dat")));
    // The recording was cut to the first pull, and kept whole beside it.
    EXPECT_LT(fs::file_size(base + ".dat"), recording.size());
    EXPECT_EQ(readFile(base + ".BAK"), recording);
    EXPECT_TRUE(p.shown("The whole recording, as it was before the test was broken up, is kept in:\r\r    " + base +
                        ".BAK"));
}

TEST(DataSafety, LeftoverTemporaryFilesAreRemovedAtStart)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    // Every folder the program saves into: the program folder, the tests,
    // the calculation layouts, saved report and graph formats and scales.
    const std::string leftovers[] = {p.file(".ZGConFig.KVO.k3j4h5.tmp"),
                                     p.file("zlgdata/EXAMPLES/.1 Inertia Dyno - 3 Pulls.cfg.abc123.tmp"),
                                     p.file("CALC/.IDgraph.CLC.q1w2e3.tmp"),
                                     p.file("ReportFormats/.Peaks.a1b2c3.tmp"),
                                     p.file("GraphFormats/.Pulls.d4e5f6.tmp"),
                                     p.file("Scales/.Rpm.g7h8i9.tmp"),
                                     p.file("Current Readings Configs/.Gauges.j1k2l3.tmp")};
    // One a copy of a restore left when it was killed a moment ago.
    const std::string killed = p.file("zlgdata/Cust1/.run1.dat.x7y8z9.tmp");
    fs::create_directories(fs::path(killed).parent_path());
    writeFile(killed, "cut short just now");
    // One another copy of the program is writing now.
    fs::create_directories(p.file("Scales"));
    std::string writing;
    const int fd = createTemporaryBeside(p.file("Scales/Speed"), writing);
    ASSERT_GE(fd, 0);
    for (const std::string& f : leftovers) {
        fs::create_directories(fs::path(f).parent_path());
        writeFile(f, "cut short");
        fs::last_write_time(f, old);
    }
    p.start();
    for (const std::string& f : leftovers)
        EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(writing));
    ::close(fd);
}

TEST(DataSafety, WhenTheLastTestIsGoneTheUserIsToldBeforeAnExampleOpens)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    p.configNaming(p.file("zlgdata/My-Tests/Dale.cfg"));   // since deleted
    p.start();
    EXPECT_EQ(p.s.test.CurrentTestPath, p.example(".cfg"));
    ASSERT_GE(p.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.fake.dialogs.shown[0].text,
              "The test last used can no longer be found:\r\r    " + p.file("zlgdata/My-Tests/Dale.cfg") +
                  "\r\rNor can any other test of the History Log.  An example test is opened in its place; nothing "
                  "has been written over.");
}

// A last test whose spec file is there but does not open is named by what
// it is, never said to be gone.
TEST(DataSafety, ALastTestThatIsThereButDoesNotOpenIsNotSaidToBeGone)
{
    using test::FileKind;
    for (const FileKind kind : {FileKind::Folder, FileKind::Pipe, FileKind::Zero}) {
        SCOPED_TRACE(test::FileKindName(kind));
        Session p;
        p.fake.dialogs.autoOk = true;   // the messages are expected
        const std::string last = p.file("zlgdata/My-Tests/Dale.cfg");
        fs::create_directories(fs::path(last).parent_path());
        test::PlantFile(last, kind, "x\r\n", kSpecFileLimit);
        const std::string before = test::FileFingerprint(last);
        p.configNaming(last);
        p.start();
        EXPECT_EQ(p.s.test.CurrentTestPath, p.example(".cfg"));
        ASSERT_GE(p.fake.dialogs.shown.size(), 1u);
        const std::string& text = p.fake.dialogs.shown[0].text;
        EXPECT_EQ(text.find("can no longer be found"), std::string::npos) << text;
        EXPECT_EQ(text.rfind("The file:\r\r    " + last + "\r\r", 0), 0u) << text;
        EXPECT_NE(text.find("An example test is opened in its place"), std::string::npos) << text;
        EXPECT_EQ(test::FileFingerprint(last), before);
    }
}

TEST(DataSafety, AHistoryRowNamingADataFileIsNotUsed)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    const std::string dat = p.file("zlgdata/My-Tests/Dale.dat");
    writeFile(dat, std::string(42000, '\x22'));
    p.configNaming(dat);
    const auto before = test::FilesBelow(p.zlgdata());

    p.start();
    // The first example is opened instead, quietly.
    EXPECT_EQ(p.s.test.CurrentTestPath, p.example(".cfg"));
    EXPECT_EQ(p.s.test.TestLoaded, 1);
    EXPECT_FALSE(p.shown("This is not a Zephlog Data Analyzer file"));

    EXPECT_TRUE(p.quit());
    EXPECT_EQ(changed(before, test::FilesBelow(p.zlgdata())), std::vector<std::string>{});
}

TEST(DataSafety, AnUnchangedExampleIsNotSavedAtExit)
{
    // A lost configuration file, and a test of the user's own with the first
    // example's name; then the first quit on a fresh folder.
    for (bool ownTest : {true, false}) {
        SCOPED_TRACE(ownTest ? "own test of the same name" : "fresh folder");
        Session p;
        p.fake.dialogs.autoOk = true;   // the lost configuration file is reported
        if (ownTest) {
            const std::string base = p.file("zlgdata/My-Tests/") + kFirstExample;
            writeFile(base + ".cfg", readFile(p.example(".cfg")) + "my own notes\r\n");
            writeFile(base + ".dat", std::string(40000, '\x33'));
            writeFile(base + ".lap", " 1 \r\n 0 , 5 , 1 , 500  \r\n");
        }
        const auto before = test::FilesBelow(p.zlgdata());
        p.start();
        EXPECT_EQ(p.s.test.CurrentTestPath, p.example(".cfg"));
        EXPECT_TRUE(p.quit());
        EXPECT_EQ(changed(before, test::FilesBelow(p.zlgdata())), std::vector<std::string>{});
        EXPECT_EQ(p.s.history.HistFile[0], p.example(".cfg"));
    }
}

// A changed example whose name is taken in My-Tests: the quit offers the
// Save dialog for a new name; cancelled (or with no dialog to offer) the
// program stays with the changes, and nothing of the user's is replaced.
TEST(DataSafety, AChangedExampleNeverReplacesTheUsersOwnTestNorIsDroppedAtExit)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    const std::string base = p.file("zlgdata/My-Tests/") + kFirstExample;
    writeFile(base + ".cfg", readFile(p.example(".cfg")) + "my own notes\r\n");
    writeFile(base + ".dat", std::string(40000, '\x33'));
    const auto before = test::FilesBelow(p.zlgdata());
    p.start();
    p.s.specs.notes.TestNotes = "changed at the dyno";
    p.s.test.TestChanged = 1;

    // No Save dialog to offer: told why, and back to the program.
    EXPECT_FALSE(p.quit());
    EXPECT_TRUE(p.shown("The example test has not been saved, because a test of the same name is already in "
                        "My-Tests:\r\r    " + base + ".cfg"));
    // The Save dialog cancelled: back to the program as well.
    int offered = 0;
    LibraryWindows cancelled;
    cancelled.showSaveDialog = [&](bool modal) {
        EXPECT_TRUE(modal);
        ++offered;
    };
    EXPECT_FALSE(p.quit(cancelled));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(changed(before, test::FilesBelow(p.zlgdata())), std::vector<std::string>{});
    EXPECT_EQ(p.s.test.TestChanged, 1);
    EXPECT_EQ(p.s.specs.notes.TestNotes, "changed at the dyno");

    // A new name given in the dialog: saved there, and the program ends.
    LibraryWindows named;
    named.showSaveDialog = [&](bool) {
        p.s.files.SaveMode = 3;
        p.s.files.WorkFilePath = p.file("zlgdata/My-Tests/Mine.cfg");
        SaveFile(p.s, p.fake.dialogs, named);
    };
    EXPECT_TRUE(p.quit(named));
    EXPECT_NE(readFile(p.file("zlgdata/My-Tests/Mine.cfg")).find("changed at the dyno"), std::string::npos);
    EXPECT_EQ(readFile(base + ".dat"), std::string(40000, '\x33'));
}

TEST(DataSafety, AChangedExampleIsSavedIntoMyTestsWithItsFiles)
{
    Session p;
    p.fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    p.start();
    p.s.specs.notes.TestNotes = "changed at the dyno";
    p.s.test.TestChanged = 1;
    EXPECT_TRUE(p.quit());
    const std::string base = p.file("zlgdata/My-Tests/") + kFirstExample;
    EXPECT_NE(readFile(base + ".cfg").find("changed at the dyno"), std::string::npos);
    EXPECT_EQ(readFile(base + ".dat"), readFile(p.example(".dat")));
    EXPECT_EQ(readFile(base + ".lap"), readFile(p.example(".lap")));
}

// A saved test and the History Log keep the paths inside the program folder
// relative to it, as the examples do: a program folder copied elsewhere (a
// new machine, a restored backup, a second folder) opens and saves its own
// tests, and so do the absolute paths an earlier version wrote into the
// folder it was copied from.
TEST(DataSafety, AProgramFolderCopiedElsewhereKeepsToItsOwnTests)
{
    Session old;
    old.fake.dialogs.autoOk = true;   // the messages are expected
    const std::string base = ownCopyOfTheFirstExample(old, "Moved");
    old.configNaming(base + ".cfg");
    old.start();
    ASSERT_EQ(old.s.test.CurrentTestPath, base + ".cfg");
    old.s.specs.notes.TestNotes = "first folder";
    old.s.test.TestChanged = 1;
    EXPECT_TRUE(old.quit());
    const std::string cfg = readFile(base + ".cfg");
    EXPECT_NE(cfg.find("\r\n\\zlgdata\\My-Tests\\Moved.cfg\r\n\\VEHICLE\\Untitled\r\n\\Engine\\Untitled\r\n"),
              std::string::npos);
    EXPECT_EQ(cfg.find(old.s.programFolder), std::string::npos);
    const std::string config = readFile(old.file("ZGConFig.KVO"));
    EXPECT_NE(config.find("\r\n\\zlgdata\\My-Tests\\Moved.cfg\r\n"), std::string::npos);
    EXPECT_EQ(config.find(old.s.programFolder), std::string::npos);

    for (bool absoluteRows : {false, true}) {
        SCOPED_TRACE(absoluteRows ? "rows an earlier version wrote" : "rows as written now");
        Session copy;
        copy.fake.dialogs.autoOk = true;
        fs::copy(old.s.programFolder, copy.s.programFolder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (absoluteRows)
            copy.configNaming(base + ".cfg");   // the first folder's own path
        const auto first = test::FilesBelow(old.s.programFolder);
        copy.start();
        EXPECT_EQ(copy.s.test.CurrentTestPath, copy.file("zlgdata/My-Tests/Moved.cfg"));
        EXPECT_EQ(copy.s.history.HistFile[0], copy.file("zlgdata/My-Tests/Moved.cfg"));
        copy.s.specs.notes.TestNotes = "second folder";
        copy.s.test.TestChanged = 1;
        EXPECT_TRUE(copy.quit());
        EXPECT_NE(readFile(copy.file("zlgdata/My-Tests/Moved.cfg")).find("second folder"), std::string::npos);
        EXPECT_EQ(changed(first, test::FilesBelow(old.s.programFolder)), std::vector<std::string>{});
    }
}

} // namespace
} // namespace zl
