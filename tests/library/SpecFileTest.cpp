// The test spec file: round trips through SaveFile and OpenFile, the
// working copy of the current test, the older forms the reader accepts, the
// save to and the open from the external drive, the save on quitting and
// the save asked for inside a command, the failure messages, and the
// faults mended in the save and open paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/SpecLayout.h"
#include "core/state/ChannelSetup.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "library/QueryQuit.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogs;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

const char* const kNotThisProgram = "This is not a Zephlog Data Analyzer file, and can not be used by the program";
const char* const kCorrupted = "The Configuration File for this test has become corrupted and can not be used.";
const char* const kCompanionProblem = "Problem copying either the '.DAT' and '.LAP' file for this file.";
const char* const kFloppyProblem = "Problem writing to Floppy Disk.  Be sure a formatted disk with plenty of unused "
                                   "space is installed and the disk drive door is closed.";

// A refusal's text followed by the file it refuses.
std::string Naming(const char* text, const std::string& path)
{
    return std::string(text) + "\r\r    " + ShownPath(path);
}

std::string fixture(const std::string& name)
{
    return readFile(sourcePath("tests/fixtures/specfiles/" + name));
}

class SpecFileTest : public ::testing::Test {
protected:
    TempFolder home;
    ProgramState s;
    FakeDialogs d;

    void SetUp() override
    {
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        for (const char* folder : {"zlgdata/Cust", "zlgdata/EXAMPLES", "Engine", "XEngine", "VEHICLE", "XVEHICLE"})
            fs::create_directories(home.file(folder));
    }

    std::string file(const std::string& relative) const { return home.file(relative); }

    // A current test with a distinct value in every slot, channel item and
    // notes block.
    void fillTest(const std::string& folder = "Cust", const std::string& name = "run1.cfg")
    {
        for (int i = 0; i < kSpecSlots; ++i)
            s.specs.SpecStrings[i] = "V" + std::to_string(i);
        for (int item : {0, 7, 12, 13})
            s.specs.SpecStrings[s.layout.slot(3, item)] = "1";
        s.specs.SpecStrings[s.layout.slot(2, 49)] = "ENGLISH";
        auto& ch = s.channels;
        for (int c = 1; c <= kEditionChannels; ++c) {
            ch.ChannelKind[c] = static_cast<int16_t>(c % 5);
            ch.ChannelInUse[c] = static_cast<int16_t>(c % 2);
            ch.ChannelName[c] = "Name" + std::to_string(c);
            ch.ChannelType[c] = "Sensor" + std::to_string(c) + " 0-5 = 0-100 %";
            ch.ChannelFilter[c] = static_cast<int16_t>(c % 4 - 1);
            ch.ChannelMaxExpected[c] = "Max, " + std::to_string(c);
            ch.ChannelSpare[c] = static_cast<int16_t>(-c);
        }
        auto& n = s.specs.notes;
        n.TestNotes = "Test notes\r\nsecond line\r\n";
        n.EngineNotes = "Engine notes\r\n";
        n.VehicleNotes = "Vehicle notes\r\n";
        n.RecordsNotes = "Records\r\n";
        n.TestNotes5 = "Fifth\r\n";
        s.test.TestTime = "10:15:00";
        s.test.TestDate = "03/14/2024";
        s.test.CurrentTestPath = file("zlgdata/" + folder + "/" + name);
        SplitCurrentTestPath(s);
        s.test.EngineFilePath = file("Engine/motor.eng");
        s.test.VehicleFilePath = file("VEHICLE/car.veh");
        s.test.TestLoaded = 1;
        // The test's own lap file, which logging reads.
        const PathParts p = SplitPath(s.test.CurrentTestPath);
        writeFile(p.Folder + "/" + p.BaseName + ".lap", "0\r\n");
    }

    void save(int saveMode, int kind = 0)
    {
        s.files.SpecFileKind = kind;
        s.files.SaveMode = saveMode;
        s.files.FileOpFailed = 0;
        SaveFile(s, d);
    }

    void open(int mode, const std::string& work = {}, int kind = 0)
    {
        s.files.SpecFileKind = kind;
        s.files.WorkFilePath = work;
        s.files.FileOpFailed = 0;
        OpenFile(s, d, mode);
    }

    // The test opened by name in a state of its own, as a later run opens it.
    void openInAFreshRun(const char* name)
    {
        ProgramState fresh;
        fresh.programFolder = s.programFolder;
        fresh.layout = s.layout;
        s = fresh;
        open(3, name);
    }

    void expectSameTest(const ProgramState& a, const ProgramState& b)
    {
        for (int i = 0; i <= 285; ++i)
            ASSERT_EQ(a.specs.SpecStrings[i], b.specs.SpecStrings[i]) << "slot " << i;
        for (int c = 1; c <= kEditionChannels; ++c) {
            ASSERT_EQ(a.channels.ChannelKind[c], b.channels.ChannelKind[c]) << c;
            ASSERT_EQ(a.channels.ChannelInUse[c], b.channels.ChannelInUse[c]) << c;
            ASSERT_EQ(a.channels.ChannelName[c], b.channels.ChannelName[c]) << c;
            ASSERT_EQ(a.channels.ChannelType[c], b.channels.ChannelType[c]) << c;
            ASSERT_EQ(a.channels.ChannelFilter[c], b.channels.ChannelFilter[c]) << c;
            ASSERT_EQ(a.channels.ChannelMaxExpected[c], b.channels.ChannelMaxExpected[c]) << c;
            ASSERT_EQ(a.channels.ChannelSpare[c], b.channels.ChannelSpare[c]) << c;
        }
        const auto& x = a.specs.notes;
        const auto& y = b.specs.notes;
        EXPECT_EQ(x.TestNotes, y.TestNotes);
        EXPECT_EQ(x.EngineNotes, y.EngineNotes);
        EXPECT_EQ(x.VehicleNotes, y.VehicleNotes);
        EXPECT_EQ(x.RecordsNotes, y.RecordsNotes);
        EXPECT_EQ(x.TestNotes5, y.TestNotes5);
    }
};

// ---- round trips -------------------------------------------------------------

TEST_F(SpecFileTest, SaveByNameAndOpenKeepEverySlotChannelAndNotesBlock)
{
    fillTest();
    save(2);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    const std::string first = readFile(file("zlgdata/Cust/run1.cfg"));
    EXPECT_EQ(first.substr(0, 15), "`ZLG-KVO*2.00\r\n");
    EXPECT_NE(first.find("\r\n 3 \r\n 1 \r\nName3\r\n"), std::string::npos);   // a seven-line channel record
    EXPECT_NE(first.find("\r\n-3 \r\n"), std::string::npos);                    // spare of channel 3

    const ProgramState saved = s;
    openInAFreshRun("Cust\\run1.cfg");
    ASSERT_EQ(s.files.FileOpFailed, 0);
    expectSameTest(saved, s);
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
    EXPECT_EQ(s.test.CurrentTestName, "run1.cfg");
    EXPECT_EQ(s.test.CurrentTestFolder, "Cust");
    EXPECT_EQ(s.test.EngineFilePath, file("Engine/motor.eng"));
    EXPECT_EQ(s.test.VehicleFileName, "car.veh");
    EXPECT_EQ(s.test.TestTime, "10:15:00");
    EXPECT_EQ(s.test.TestDate, "03/14/2024");

    save(2);
    EXPECT_EQ(readFile(file("zlgdata/Cust/run1.cfg")), first);
}

// Notes typed with characters beyond Windows-1252 keep them in the file
// (as UTF-8 among the Windows-1252 bytes) and read back as typed; the first
// save of such a file in a run says so, the working copy and later saves
// do not. Letters of Windows-1252 stay single Windows-1252 bytes.
TEST_F(SpecFileTest, NotesWithCharactersBeyondWindows1252AreKeptAndToldOnce)
{
    fillTest();
    s.specs.notes.TestNotes = utf8ToCp1252("Gr\u00FC\u00DF" "e \u2713 \u65E5\u672C");
    d.autoOk = true;   // the note is expected
    save(2);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_NE(d.shown[0].text.find("\u2713\u65E5\u672C"), std::string::npos) << d.shown[0].text;
    const std::string bytes = readFile(file("zlgdata/Cust/run1.cfg"));
    EXPECT_NE(bytes.find("Gr\xFC\xDF" "e \u2713 \u65E5\u672C"), std::string::npos);
    save(2);
    EXPECT_EQ(d.shown.size(), 1u);

    openInAFreshRun("Cust\\run1.cfg");
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(cp1252ToUtf8(s.specs.notes.TestNotes), "Gr\u00FC\u00DF" "e \u2713 \u65E5\u672C\r\n");
}

// A customer folder, an engine or a vehicle file named with characters
// beyond Windows-1252 sits in the path lines as the disk spells it, kept
// byte for byte: the saves of such a test say nothing of those characters,
// and a note's own such characters are the only ones named.
TEST_F(SpecFileTest, CharactersOfThePathLinesAreKeptAndNeverToldOfAsTheFilesOwn)
{
    const std::string folder = "M\u00FCller \u2713";
    fs::create_directories(file("zlgdata/" + folder));
    fillTest(folder, "Surro.cfg");
    s.test.EngineFilePath = file("Engine/V8 \u2713.eng");
    s.test.VehicleFilePath = file("VEHICLE/\u65E5\u672C.veh");
    d.autoOk = true;   // a note, if any, is seen below
    save(2);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_TRUE(d.shown.empty()) << d.shown[0].text;
    const std::string bytes = readFile(file("zlgdata/" + folder + "/Surro.cfg"));
    EXPECT_NE(bytes.find("\\zlgdata\\" + folder + "\\Surro.cfg\r\n"), std::string::npos);
    openInAFreshRun((folder + "\\Surro.cfg").c_str());
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/" + folder + "/Surro.cfg"));
    EXPECT_EQ(s.test.EngineFilePath, file("Engine/V8 \u2713.eng"));

    s.specs.notes.EngineNotes = utf8ToCp1252("\u00C5 \u20AC \u00A9 \u2122 \u0160 \u03A9\r\n");
    s.files.BeyondCp1252Told.clear();
    save(2);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_NE(d.shown[0].text.find("\r    \u03A9\r"), std::string::npos) << d.shown[0].text;
}

TEST_F(SpecFileTest, WorkingCopyCarriesTheTestAndItsPath)
{
    fillTest();
    s.test.TestChanged = 1;
    save(1);
    ASSERT_TRUE(fs::exists(file("ZGCURDAT.KVO")));
    const ProgramState saved = s;

    s.specs.SpecStrings[5] = "changed";
    s.channels.ChannelName[7] = "changed";
    s.specs.notes.TestNotes5 = "changed";
    s.test.CurrentTestPath = "elsewhere";
    open(1);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    expectSameTest(saved, s);
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
    EXPECT_EQ(s.test.CurrentTestFolder, "Cust");
    EXPECT_EQ(s.test.TestChanged, 0);
    // A working copy is no save under a name: the history is not touched.
    EXPECT_TRUE(s.history.HistFile[0].empty());
}

TEST_F(SpecFileTest, WorkingCopyTakesTheCommentBoxAndShowsItBack)
{
    fillTest();
    LibraryWindows w;
    std::string shown;
    w.commentText = [] { return std::string("Typed in the box\r\n"); };
    w.showComment = [&](const std::string& t) { shown = t; };
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 1;
    SaveFile(s, d, w);
    s.specs.notes.TestNotes.clear();
    s.files.FileOpFailed = 0;
    OpenFile(s, d, 1, w);
    EXPECT_EQ(s.specs.notes.TestNotes, "Typed in the box\r\n");
    EXPECT_EQ(shown, "Typed in the box\r\n");
}

TEST_F(SpecFileTest, PreviewFilterAndListModesFillOnlyTheOtherStore)
{
    fillTest();
    save(2);
    const ProgramState saved = s;
    for (int i = 0; i <= 285; ++i)
        s.specs.SpecStrings[i] = "current";
    s.specs.notes = {"cur1", "cur2", "cur3", "cur4", "cur5"};
    s.runs.CurrentRun = 3;

    open(2, "Cust\\run1.cfg");
    EXPECT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.specs.OtherSpecStrings[200], saved.specs.SpecStrings[200]);
    EXPECT_EQ(s.specs.otherNotes.TestNotes, saved.specs.notes.TestNotes);
    EXPECT_EQ(s.specs.otherNotes.VehicleNotes, saved.specs.notes.VehicleNotes);
    EXPECT_EQ(s.specs.SpecStrings[200], "current");
    EXPECT_EQ(s.specs.notes.TestNotes, "cur1");
    EXPECT_EQ(s.specs.notes.TestNotes5, "cur5");
    EXPECT_EQ(s.runs.CurrentRun, 0);

    s.specs.OtherSpecStrings.fill("untouched");
    open(12, "Cust\\run1.cfg");
    EXPECT_EQ(s.specs.OtherSpecStrings[131], saved.specs.SpecStrings[131]);
    EXPECT_EQ(s.specs.OtherSpecStrings[132], "untouched");

    s.specs.otherNotes = {};
    open(13, "Cust\\run1.cfg");
    EXPECT_EQ(s.specs.otherNotes.RecordsNotes, saved.specs.notes.RecordsNotes);
    EXPECT_EQ(s.specs.otherNotes.TestNotes5, saved.specs.notes.TestNotes5);
    EXPECT_EQ(s.specs.notes.TestNotes5, "cur5");
    EXPECT_TRUE(d.shown.empty());
}

TEST_F(SpecFileTest, GraphOverlayModeReadsSpecsChannelsAndNotesButNoPaths)
{
    fillTest();
    save(2);
    const ProgramState saved = s;
    s.channels.ChannelName[1] = "other";
    s.specs.SpecStrings[200] = "other";
    s.test.EngineFilePath = "kept";
    s.test.TestChanged = 1;
    s.test.CurrentTestFolder = file("zlgdata/Cust/run1.cfg");
    s.files.FileOpFailed = 0;
    s.files.SpecFileKind = 0;
    OpenFile(s, d, 6);
    EXPECT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.specs.SpecStrings[200], saved.specs.SpecStrings[200]);
    EXPECT_EQ(s.channels.ChannelName[1], "Name1");
    EXPECT_EQ(s.test.EngineFilePath, "kept");
    EXPECT_EQ(s.test.TestChanged, 1);
}

TEST_F(SpecFileTest, NotesBlocksDropBlankLinesEndInCrLfAndSettleAfterOneSave)
{
    fillTest();
    auto& n = s.specs.notes;
    n.TestNotes = "first\r\n\r\n   \r\nsecond";   // blank lines, no line end at the end
    n.EngineNotes = "";
    save(2);
    open(3, "Cust\\run1.cfg");
    EXPECT_EQ(n.TestNotes, "first\r\nsecond\r\n");
    EXPECT_EQ(n.EngineNotes, "");

    save(2);
    const std::string second = readFile(file("zlgdata/Cust/run1.cfg"));
    open(3, "Cust\\run1.cfg");
    EXPECT_EQ(n.TestNotes, "first\r\nsecond\r\n");
    save(2);
    EXPECT_EQ(readFile(file("zlgdata/Cust/run1.cfg")), second);
}

TEST_F(SpecFileTest, ALineOfMinus9999EndsItsBlockAndTheRestBecomesTheNextBlock)
{
    fillTest();
    s.specs.notes.TestNotes = "before\r\n-9999\r\nafter\r\n";
    s.specs.notes.EngineNotes = "engine\r\n";
    save(2);
    open(3, "Cust\\run1.cfg");
    EXPECT_EQ(s.specs.notes.TestNotes, "before\r\n");
    EXPECT_EQ(s.specs.notes.EngineNotes, "after\r\n");
    EXPECT_EQ(s.specs.notes.VehicleNotes, "engine\r\n");
}

TEST_F(SpecFileTest, ALastLineWithoutEndMarkEndsTheBlockWithoutLineEnd)
{
    s.files.SpecFileKind = 1;
    // An engine file that ends inside its notes block.
    std::string bytes = "ZLG-KVO*2.00-ENGINE\r\n";
    for (int i = 30; i <= 79; ++i)
        bytes += "s\r\n";
    bytes += "note one\r\nnote two";
    s.files.FileOpFailed = 0;
    OpenSpecFileBytes(s, d, 2, bytes, "/t.cfg");
    EXPECT_EQ(s.specs.otherNotes.TestNotes, "note one\r\nnote two");
}

// ---- versions of the first line ----------------------------------------------

TEST_F(SpecFileTest, FourItemChannelRecordsReadWithDefaultsAndAreWrittenBackWithSeven)
{
    writeFile(file("zlgdata/Cust/four.cfg"), fixture("four_item.cfg"));
    s.channels.ChannelFilter[2] = 3;
    s.channels.ChannelMaxExpected[2] = "old";
    s.channels.ChannelSpare[2] = 9;
    open(3, "Cust\\four.cfg");
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_TRUE(d.shown.empty());
    EXPECT_EQ(s.channels.ChannelName[2], "Ch2");
    EXPECT_EQ(s.channels.ChannelType[2], "Sensor2 0-5 = 0-100 %");
    EXPECT_EQ(s.channels.ChannelKind[2], 2);
    EXPECT_EQ(s.channels.ChannelFilter[2], 0);
    EXPECT_EQ(s.channels.ChannelMaxExpected[2], "");
    EXPECT_EQ(s.channels.ChannelSpare[2], 0);
    EXPECT_EQ(s.specs.notes.TestNotes, "Test notes line 1\r\nTest notes line 2\r\n");
    EXPECT_EQ(s.specs.notes.RecordsNotes, "Records notes\r\n");
    // Blank or negative test conditions 0, 7, 12, 13 read as "0".
    EXPECT_EQ(s.specs.SpecStrings[80], "0");
    EXPECT_EQ(s.specs.SpecStrings[92], "0");
    EXPECT_EQ(s.specs.SpecStrings[93], "1");

    s.test.TestLoaded = 1;
    writeFile(file("zlgdata/Cust/four.lap"), "0\r\n");
    save(2);
    const std::string written = readFile(file("zlgdata/Cust/four.cfg"));
    EXPECT_EQ(written.substr(0, 15), "`ZLG-KVO*2.00\r\n");
    EXPECT_NE(written.find("\r\nCh2\r\nSensor2 0-5 = 0-100 %\r\n 0 \r\n\r\n 0 \r\n"), std::string::npos);
}

TEST_F(SpecFileTest, Version201FillsEverySlotAnd149Channels)
{
    s.files.SpecFileKind = 0;
    OpenSpecFileBytes(s, d, 6, fixture("v201.cfg"), file("x.cfg"));
    EXPECT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.specs.SpecStrings[1500], "S1500");
    EXPECT_EQ(s.specs.SpecStrings[1499], "S1499");
    EXPECT_EQ(s.channels.ChannelName[149], "Ch149");
    EXPECT_EQ(s.channels.ChannelMaxExpected[149], "Max149");
    EXPECT_EQ(s.specs.notes.VehicleNotes, "Vehicle notes\r\n");
    EXPECT_TRUE(d.shown.empty());
}

struct FirstLineCase {
    std::string firstLine;
    bool asks;             // the edition question comes up
    std::string title;
};

// What makes a test spec file of `firstLine`'s version whole after its
// first line and 286 spec lines: the further spec lines of its version, its
// channel records and its three note blocks.
std::string wholeFileTail(const std::string& firstLine)
{
    const bool wide = firstLine.find("2.01") != std::string::npos;
    const int slots = wide ? kSpecSlots : 286;
    const int records = (wide ? kMaxChannels : kEditionChannels) * (firstLine.rfind('`', 0) == 0 ? 7 : 4);
    std::string tail;
    for (int i = 286; i < slots; ++i)
        tail += "\r\n";
    for (int i = 0; i < records; ++i)
        tail += "0\r\n";
    for (int b = 0; b < 3; ++b)
        tail += "-9999\r\n";
    return tail;
}

TEST_F(SpecFileTest, FirstLinesOfEveryAcceptedVersion)
{
    d.autoOk = true;   // the messages are expected
    const FirstLineCase cases[] = {
        {"`ZLG-KVO*2.00", false, ""},
        {"ZLG-KVO*2.00", false, ""},
        {"`ZLG-KVO*2.00-METRIC", false, ""},
        {"`zlg-kvo*2.00", false, ""},   // refused: see below
        {"`ZLG-KVO*2.01", false, ""},
        {"`ZLG-KVO*3.70", true, "Program Can NOT Analyze as should not happen"},
        {"`ZLG-KVO*2.01DR", true, "Program Can NOT Analyze as Drag Racing"},
        {"`ZLG-KVO*2.00CT-METRIC", true, "Program Can NOT Analyze as Circle Track/Road Race"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        d.shown.clear();
        std::string bytes = c.firstLine + "\r\n";
        for (int i = 0; i < 286; ++i)
            bytes += "s" + std::to_string(i) + "\r\n";
        bytes += wholeFileTail(c.firstLine);
        if (c.asks)
            d.answer(MsgAnswer::No);
        s.files.SpecFileKind = 0;
        s.files.FileOpFailed = 0;
        s.specs.SpecStrings[10] = "before";
        OpenSpecFileBytes(s, d, 6, bytes, "/x.cfg");
        if (c.firstLine == "`zlg-kvo*2.00") {
            ASSERT_EQ(d.texts().size(), 1u);
            EXPECT_EQ(d.texts()[0], Naming(kNotThisProgram, "/x.cfg"));
            EXPECT_EQ(s.specs.SpecStrings[10], "before");
            continue;
        }
        if (c.asks) {
            ASSERT_EQ(d.shown.size(), 1u);
            EXPECT_EQ(d.shown[0].title, c.title);
            EXPECT_EQ(d.shown[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(s.files.FileOpFailed, 1);
            EXPECT_EQ(s.specs.SpecStrings[10], "before");   // refused: nothing read
        } else {
            EXPECT_TRUE(d.shown.empty());
            EXPECT_EQ(s.files.FileOpFailed, 0);
            EXPECT_EQ(s.specs.SpecStrings[10], "s10");
        }
    }
}

TEST_F(SpecFileTest, MetricFileIsConvertedForAnEnglishProgram)
{
    d.autoOk = true;   // the messages are expected
    writeFile(file("zlgdata/Cust/metric.cfg"), fixture("metric.cfg"));
    open(3, "Cust\\metric.cfg");
    ASSERT_EQ(s.files.FileOpFailed, 0);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_NE(d.shown[0].text.find("Was saved with Metric units but the program is set to English units"),
              std::string::npos);
    EXPECT_NE(d.shown[0].text.find(file("zlgdata/Cust/metric.cfg")), std::string::npos);
    EXPECT_EQ(s.specs.SpecStrings[200], "3.000");   // 76.2 mm

    // The first save in English units keeps the metric file beside it, once.
    const std::string original = readFile(file("zlgdata/Cust/metric.cfg"));
    writeFile(file("zlgdata/Cust/metric.lap"), " 0 \r\n");
    d.shown.clear();
    save(2);
    EXPECT_EQ(readFile(file("zlgdata/Cust/metric.cfg.bak")), original);
    ASSERT_EQ(d.texts(), std::vector<std::string>{
                             "This test was saved with its numbers in the units set in the Preferences.  The file as it "
                             "was, in its own units, is kept as:\r\r    " + file("zlgdata/Cust/metric.cfg.bak")});
    EXPECT_EQ(readFile(file("zlgdata/Cust/metric.cfg")).substr(0, 15), "`ZLG-KVO*2.00\r\n");
    d.shown.clear();
    save(2);
    EXPECT_TRUE(d.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(file("zlgdata/Cust/metric.cfg.bak2")));
}

TEST_F(SpecFileTest, EditionConversionKeepsTheOriginalBesideTheConvertedTest)
{
    const std::string original = fixture("dragrace.cfg");
    writeFile(file("zlgdata/Cust/drag.cfg"), original);
    writeFile(file("zlgdata/Cust/drag.lap"), "0\r\n");
    d.answer(MsgAnswer::Yes);
    open(3, "Cust\\drag.cfg");
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.specs.SpecStrings[87], "4");   // Custom
    EXPECT_EQ(readFile(file("zlgdata/Cust/drag.cfg.bak")), original);
    const std::string converted = readFile(file("zlgdata/Cust/drag.cfg"));
    EXPECT_EQ(converted.substr(0, 15), "`ZLG-KVO*2.00\r\n");
    EXPECT_EQ(s.test.TestChanged, 0);

    // The converted test opens without a question; a second conversion of
    // another file of that name keeps the first backup.
    d.shown.clear();
    open(3, "Cust\\drag.cfg");
    EXPECT_TRUE(d.shown.empty());
    writeFile(file("zlgdata/Cust/drag.cfg"), original);
    d.answer(MsgAnswer::Yes);
    open(3, "Cust\\drag.cfg");
    EXPECT_EQ(readFile(file("zlgdata/Cust/drag.cfg.bak")), original);
    EXPECT_EQ(readFile(file("zlgdata/Cust/drag.cfg.bak2")), original);
}

TEST_F(SpecFileTest, FilterModesConvertWithoutAskingAndSaveNothing)
{
    const std::string original = fixture("circletrack.cfg");
    writeFile(file("zlgdata/Cust/ct.cfg"), original);
    open(13, "Cust\\ct.cfg");
    EXPECT_TRUE(d.shown.empty());
    EXPECT_EQ(s.specs.OtherSpecStrings[87], "4");
    EXPECT_EQ(readFile(file("zlgdata/Cust/ct.cfg")), original);
    EXPECT_FALSE(fs::exists(file("zlgdata/Cust/ct.cfg.bak")));
}

// ---- failures ------------------------------------------------------------------

TEST_F(SpecFileTest, AMissingFileIsReportedAsNotFoundWithItsPath)
{
    d.autoOk = true;   // the messages are expected
    open(3, "Cust\\nothere.cfg");
    EXPECT_EQ(s.files.FileOpFailed, 1);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_NE(d.texts()[0].find("not found"), std::string::npos);
    EXPECT_NE(d.texts()[0].find(file("zlgdata/Cust/nothere.cfg")), std::string::npos);

    d.shown.clear();
    open(1);   // no working copy yet
    EXPECT_EQ(s.files.FileOpFailed, 1);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_NE(d.texts()[0].find("ZGCURDAT.KVO"), std::string::npos);

    d.shown.clear();
    open(12, "Cust\\nothere.cfg");
    EXPECT_TRUE(d.shown.empty());
    EXPECT_EQ(s.files.FileFormatCheck, -1);
}

TEST_F(SpecFileTest, SizeLimitIs300000Bytes)
{
    d.autoOk = true;   // the messages are expected
    std::string bytes = "`ZLG-KVO*2.00\r\n";
    for (int i = 0; i < 286; ++i)
        bytes += "x\r\n";
    bytes += wholeFileTail("`ZLG-KVO*2.00");
    const std::string filler(kMaxSpecFileBytes - bytes.size(), 'n');
    writeFile(file("zlgdata/Cust/big.cfg"), bytes + filler);
    open(2, "Cust\\big.cfg");
    EXPECT_EQ(s.files.FileOpFailed, 0);
    EXPECT_TRUE(d.shown.empty());

    writeFile(file("zlgdata/Cust/big.cfg"), bytes + filler + "n");
    s.specs.OtherSpecStrings[0] = "kept";
    open(2, "Cust\\big.cfg");
    EXPECT_EQ(s.files.FileOpFailed, 1);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_EQ(d.texts()[0], Naming(kCorrupted, file("zlgdata/Cust/big.cfg")));
    EXPECT_EQ(s.specs.OtherSpecStrings[0], "kept");
}

TEST_F(SpecFileTest, FilesOfNoAcceptedVersionOrTheWrongKindAreRefused)
{
    d.autoOk = true;   // the messages are expected
    const struct {
        int kind;
        std::string firstLine;
    } cases[] = {
        {0, "Hello world"},
        {0, ""},
        {1, "ZLG-KVO*2.00-VEHICLE"},
        {3, "ZLG-KVO*2.00-ENGINE"},
        {1, "`ZLG-KVO*2.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        d.shown.clear();
        s.files.SpecFileKind = c.kind;
        s.files.FileOpFailed = 0;
        OpenSpecFileBytes(s, d, 3, c.firstLine + "\r\nrest\r\n", "/x.cfg");
        EXPECT_EQ(s.files.FileOpFailed, 1);
        EXPECT_LT(s.files.FileFormatCheck, 0);
        ASSERT_EQ(d.shown.size(), 1u);
        EXPECT_EQ(d.shown[0].text, Naming(kNotThisProgram, "/x.cfg"));
        EXPECT_EQ(d.shown[0].title, "");

        d.shown.clear();
        OpenSpecFileBytes(s, d, 12, c.firstLine + "\r\nrest\r\n", "/x.cfg");
        EXPECT_TRUE(d.shown.empty());
        EXPECT_EQ(s.files.FileFormatCheck, -1);
    }
}

// A file that ends before all of its lines (cut short, whatever follows the
// cut) is refused whole with the damaged-file message: nothing of it is
// taken, in any mode, and the list and filter modes pass it over silently.
TEST_F(SpecFileTest, AFileCutShortIsRefusedAsDamagedAndNothingIsTaken)
{
    s.channels.ChannelName[5] = "before5";
    s.specs.SpecStrings[3] = "before";
    s.specs.OtherSpecStrings[3] = "other before";
    s.specs.notes.TestNotes = "old";
    s.test.CurrentTestPath = file("zlgdata/Cust/current.cfg");
    s.files.SpecFileKind = 0;
    const std::string whole = readFile(sourcePath("data/zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls.cfg"));
    const std::string cases[] = {
        fixture("truncated.cfg"),
        whole.substr(0, 700) + std::string("\x01\x02junk\xff\r\n\0\x03", 11),
        // Ends after the second notes block.
        whole.substr(0, whole.find("-9999\r\n", whole.find("-9999\r\n") + 1) + 7),
    };
    for (const std::string& bytes : cases) {
        for (int mode : {1, 2, 3, 6}) {
            d.shown.clear();
            d.answer(MsgAnswer::OK);
            s.files.FileOpFailed = 0;
            OpenSpecFileBytes(s, d, mode, bytes, file("zlgdata/Cust/t.cfg"));
            EXPECT_EQ(s.files.FileOpFailed, 1) << mode;
            ASSERT_EQ(d.shown.size(), 1u) << mode;
            EXPECT_EQ(d.shown[0].text, "The file:\r\r" + file("zlgdata/Cust/t.cfg") +
                                           "\r\rHas been damaged and is not usable (it ends before all of its specs, "
                                           "channels and notes).");
        }
        for (int mode : {12, 13}) {
            d.shown.clear();
            OpenSpecFileBytes(s, d, mode, bytes, file("zlgdata/Cust/t.cfg"));
            EXPECT_TRUE(d.shown.empty());
            EXPECT_EQ(s.files.FileFormatCheck, -1);
        }
        EXPECT_EQ(s.channels.ChannelName[5], "before5");
        EXPECT_EQ(s.specs.SpecStrings[3], "before");
        EXPECT_EQ(s.specs.OtherSpecStrings[3], "other before");
        EXPECT_EQ(s.specs.notes.TestNotes, "old");
        EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/current.cfg"));
    }
    // The whole example reads.
    s.files.FileOpFailed = 0;
    OpenSpecFileBytes(s, d, 3, whole, file("zlgdata/Cust/t.cfg"));
    EXPECT_EQ(s.files.FileOpFailed, 0);
}

// A test saved with Save As (the standard dialog) into a folder outside the
// library is saved again where it is: Ctrl+S and the automatic saves work
// for it, and nothing is made inside the library for it.
TEST_F(SpecFileTest, ATestSavedOutsideTheLibraryIsSavedAgainWhereItIs)
{
    fillTest();
    writeFile(file("zlgdata/Cust/run1.DAT"), "data");
    s.config.InfoTipFlags[8] = 1;
    TempFolder elsewhere;
    const std::string out = elsewhere.file("outside/OutTest.cfg");
    fs::create_directories(elsewhere.file("outside"));
    s.files.UseAdvancedDialog = 1;
    d.answerText(out);
    save(3);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    ASSERT_EQ(s.test.CurrentTestPath, out);
    EXPECT_EQ(readFile(elsewhere.file("outside/OutTest.DAT")), "data");
    const auto library = test::folderHashes(file("zlgdata"));

    s.specs.notes.TestNotes = "changed after the Save As\r\n";
    d.shown.clear();
    save(2);
    EXPECT_TRUE(d.shown.empty()) << ::testing::PrintToString(d.texts());
    EXPECT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.test.CurrentTestPath, out);
    EXPECT_NE(readFile(out).find("changed after the Save As"), std::string::npos);
    EXPECT_EQ(test::folderHashes(file("zlgdata")), library);
}

// ---- engine and vehicle files ----------------------------------------------------

TEST_F(SpecFileTest, EngineFileFromTheExamplesIsSavedIntoTheOwnFolder)
{
    s.specs.SpecStrings[s.layout.slot(2, 49)] = "ENGLISH";
    for (int i = 30; i <= 78; ++i)
        s.specs.SpecStrings[i] = "E" + std::to_string(i);
    s.specs.notes.EngineNotes = "engine notes\r\n";
    s.test.EngineFilePath = file("XEngine/big.eng");
    save(2, 1);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    const std::string written = readFile(file("Engine/big.eng"));
    EXPECT_EQ(written.substr(0, 21), "ZLG-KVO*2.00-ENGINE\r\n");
    EXPECT_FALSE(fs::exists(file("XEngine/big.eng")));

    s.specs.SpecStrings[40] = "changed";
    s.test.TestChanged = 0;
    s.test.EngineChanged = 1;
    open(3, "big.eng", 1);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.specs.SpecStrings[40], "E40");
    EXPECT_EQ(s.specs.notes.EngineNotes, "engine notes\r\n");
    EXPECT_EQ(s.test.TestChanged, 1);   // the test's engine specs changed
    EXPECT_EQ(s.test.EngineChanged, 0);
    EXPECT_EQ(s.test.EngineFilePath, file("Engine/big.eng"));
}

TEST_F(SpecFileTest, VehicleFileHoldsOnlyItsNotesAndPaths)
{
    s.specs.notes.VehicleNotes = "car\r\n";
    s.test.VehicleFilePath = file("VEHICLE/car.veh");
    s.test.CurrentTestPath = file("zlgdata/Cust/run1.cfg");
    save(2, 3);
    const std::string written = readFile(file("VEHICLE/car.veh"));
    EXPECT_EQ(written.substr(0, written.find("\r\n-9999")), "ZLG-KVO*2.00-VEHICLE\r\ncar\r\n");
    s.specs.notes.VehicleNotes.clear();
    open(3, "car.veh", 3);
    EXPECT_EQ(s.specs.notes.VehicleNotes, "car\r\n");
}

// ---- saving ------------------------------------------------------------------------

TEST_F(SpecFileTest, ATestOfTheExamplesIsSavedIntoMyTestsWithItsDataAndLapFiles)
{
    fillTest("EXAMPLES", "demo.cfg");
    writeFile(file("zlgdata/EXAMPLES/demo.dat"), "DATA");
    writeFile(file("zlgdata/EXAMPLES/demo.lap"), "0\r\n");
    fs::remove_all(file("zlgdata/My-Tests"));
    save(2);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_TRUE(fs::exists(file("zlgdata/My-Tests/demo.cfg")));
    EXPECT_EQ(readFile(file("zlgdata/My-Tests/demo.dat")), "DATA");
    EXPECT_EQ(readFile(file("zlgdata/My-Tests/demo.lap")), "0\r\n");
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/My-Tests/demo.cfg"));
    EXPECT_EQ(s.test.CurrentTestFolder, "My-Tests");
    EXPECT_EQ(s.history.HistFile[0], file("zlgdata/My-Tests/demo.cfg"));
    // The example itself is never written.
    EXPECT_FALSE(fs::exists(file("zlgdata/EXAMPLES/demo.cfg")));
}

TEST_F(SpecFileTest, AnExampleNeverReplacesATestOfThatNameInMyTests)
{
    d.autoOk = true;   // the messages are expected
    fillTest("EXAMPLES", "demo.cfg");
    writeFile(file("zlgdata/EXAMPLES/demo.dat"), "DATA");
    writeFile(file("zlgdata/My-Tests/demo.dat"), "MY OWN DATA");   // the user's, even without its spec file
    std::vector<bool> dialogs;
    LibraryWindows w;
    w.showSaveDialog = [&](bool modal) { dialogs.push_back(modal); };

    // Under its own name: the Save dialog decides, modally; nothing is written here.
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    SaveFile(s, d, w);
    EXPECT_EQ(dialogs, std::vector<bool>{true});
    EXPECT_TRUE(d.shown.empty());
    EXPECT_FALSE(fs::exists(file("zlgdata/My-Tests/demo.cfg")));

    // A name the dialog chose in the examples folder, or no dialog at all:
    // refused with a message.
    s.files.SaveMode = 3;
    s.files.WorkFilePath = file("zlgdata/EXAMPLES/demo.cfg");
    SaveFile(s, d, w);
    s.files.SaveMode = 2;
    SaveFile(s, d);
    EXPECT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(d.shown.size(), 2u);
    EXPECT_EQ(d.shown[1].text, "The example test has not been saved, because a test of the same name is already in "
                               "My-Tests:\r\r    " + file("zlgdata/My-Tests/demo.cfg") +
                                   "\r\rThat test has not been changed.  To keep the changes to the example, save it "
                                   "under a new name.");
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(readFile(file("zlgdata/My-Tests/demo.dat")), "MY OWN DATA");
    EXPECT_FALSE(fs::exists(file("zlgdata/My-Tests/demo.cfg")));
}

TEST_F(SpecFileTest, SaveAsCopiesDataAndLapFilesAndNamesItsOwnFile)
{
    d.autoOk = true;   // the messages are expected
    fillTest();
    writeFile(file("zlgdata/Cust/run1.dat"), "DATA");
    s.files.WorkFilePath = file("zlgdata/Cust/run2.cfg");
    save(3);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(readFile(file("zlgdata/Cust/run2.dat")), "DATA");   // the source's spelling
    EXPECT_EQ(readFile(file("zlgdata/Cust/run2.lap")), "0\r\n");
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run2.cfg"));
    EXPECT_EQ(s.test.CurrentTestName, "run2.cfg");
    // The copy's path line names the copy, never the test it came from.
    const std::string copy = readFile(file("zlgdata/Cust/run2.cfg"));
    EXPECT_NE(copy.find("run2.cfg"), std::string::npos);
    EXPECT_EQ(copy.find("run1.cfg"), std::string::npos);
    // Saved again under its own name it is the same file.
    save(2);
    EXPECT_EQ(readFile(file("zlgdata/Cust/run2.cfg")), copy);
}

// The files of a test made by Save As are made together or not at all:
// whichever of them fails (a data file missing at the source, a full disk,
// a target in the way), no file of the new test is left, no temporary file
// either, the current test stays what it was, and one message says what
// failed.
TEST_F(SpecFileTest, SaveAsMakesAllOfTheNewTestsFilesOrNone)
{
    const std::string dat = file("zlgdata/Cust/run1.dat");
    const std::string target = file("zlgdata/Cust/run3.cfg");
    const struct {
        const char* name;
        std::function<void()> plant;
        std::string message;
    } cases[] = {
        {"data file missing", [&] { fs::remove(dat); },
         "Can't find the file to copy:\r\r    " + file("zlgdata/Cust/run1.DAT") + "\r\r" + std::strerror(ENOENT) +
             "\r\rError number: 53\r\r" + kCompanionProblem},
        {"full disk", [&] { writeFile(dat, std::string(200000, 'D')); },
         FailureText(file("zlgdata/Cust/run3.dat"), EFBIG) + "\r\r" + kCompanionProblem},
        {"spec file in the way", [&] { fs::create_directories(target); },
         FailureText(target, EISDIR)},
        {"lap file in the way",
         [&] {
             writeFile(file("zlgdata/Cust/run1.lap"), "0\r\n");
             fs::create_directories(file("zlgdata/Cust/run3.lap"));
         },
         FailureText(file("zlgdata/Cust/run3.lap"), EISDIR) + "\r\r" + kCompanionProblem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file("zlgdata/Cust"));
        d.shown.clear();
        d.autoOk = true;   // the message is expected
        fillTest();
        writeFile(dat, "DATA");
        c.plant();
        const auto before = test::FilesBelow(file("zlgdata/Cust"));
        s.test.TestChanged = 1;
        s.files.WorkFilePath = target;
        {
            // A disk that takes no file beyond 100,000 bytes.
            test::FileSizeLimit full(100000);
            save(3);
        }
        EXPECT_EQ(s.files.FileOpFailed, 1);
        EXPECT_EQ(d.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(test::FilesBelow(file("zlgdata/Cust")), before);
        EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
        EXPECT_EQ(s.test.TestChanged, 1);
    }
}

TEST_F(SpecFileTest, CopiedCompanionsShowTipEightWhileItsFlagIsClear)
{
    fillTest();
    writeFile(file("zlgdata/Cust/run1.dat"), "DATA");
    LibraryWindows w;
    std::vector<int> tips;
    w.showInfoTip = [&](int tip) {
        tips.push_back(tip);
        // Shown once the files it names are in place.
        EXPECT_EQ(readFile(file("zlgdata/Cust/run2.dat")), "DATA");
        EXPECT_TRUE(std::filesystem::exists(file("zlgdata/Cust/run2.cfg")));
        return 0;
    };
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 3;
    s.files.WorkFilePath = file("zlgdata/Cust/run2.cfg");
    SaveFile(s, d, w);
    ASSERT_EQ(tips, std::vector<int>{8});
    EXPECT_EQ(s.ui.InfoNoteText.rfind("Copied '.DAT' and '.LAP' files also from:\r\r    ", 0), 0u);
    // Both paths as the disk writes them, one way through.
    EXPECT_NE(s.ui.InfoNoteText.find(file("zlgdata/Cust/run1") + "\r"), std::string::npos) << s.ui.InfoNoteText;
    EXPECT_NE(s.ui.InfoNoteText.find(file("zlgdata/Cust/run2") + "\r"), std::string::npos) << s.ui.InfoNoteText;

    s.config.InfoTipFlags[8] = 1;
    s.files.SaveMode = 3;
    s.files.WorkFilePath = file("zlgdata/Cust/run3.cfg");
    SaveFile(s, d, w);
    EXPECT_EQ(tips.size(), 1u);
}

TEST_F(SpecFileTest, WriteFailureShowsTheMessagesAndLeavesTheFlagsAlone)
{
    d.autoOk = true;   // the messages are expected
    fillTest();
    s.test.TestChanged = 1;
    s.files.WorkFilePath = file("zlgdata/NoSuchFolder/run2.cfg");
    save(3);
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(d.texts(), std::vector<std::string>{"Can't find this folder (directory):\r\r    " +
                                                  file("zlgdata/NoSuchFolder/run2.cfg") + "\r\r" +
                                                  std::strerror(ENOENT) + "\r\rError number: 76"});
    EXPECT_EQ(s.test.TestChanged, 1);
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
}

// A failed save is one message worded by its cause (SystemError.h): a spec
// file that is a folder can not be written.
TEST_F(SpecFileTest, AFailedSaveIsOneMessageWordedByItsCause)
{
    const std::string target = file("zlgdata/Cust/run2.cfg");
    // Through a save: a spec file that is a folder can not be written.
    d.autoOk = true;   // the message is expected
    fillTest();
    fs::create_directories(target);
    s.files.WorkFilePath = target;
    save(3);
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(d.texts(), std::vector<std::string>{"Could not write the file:\r\r    " + target +
                                                  "\r\rIs a directory\r\rError number: 75"});
}

TEST_F(SpecFileTest, SpecsAreClearedAfterASaveOnlyWhenItSucceeded)
{
    d.autoOk = true;   // the messages are expected
    fillTest();
    s.files.ClearSpecsAfterSave = 1;
    s.test.EngineFilePath = file("Nowhere/x/motor.eng");
    s.files.WorkFilePath = file("zlgdata/NoSuchFolder/motor.eng");
    s.files.SpecFileKind = 1;
    s.files.SaveMode = 3;
    SaveFile(s, d);
    EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(2, 5)], "V35");   // kept: the save failed

    s.files.ClearSpecsAfterSave = 1;
    s.files.SaveMode = 2;
    SaveFile(s, d);
    EXPECT_TRUE(fs::exists(file("Engine/motor.eng")));
    EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(2, 5)], "");
    EXPECT_EQ(s.files.ClearSpecsAfterSave, 0);
}

TEST_F(SpecFileTest, PeaksComeOnlyFromTheSavedTestsOwnSummaryAndAreMarkedOnce)
{
    fillTest();
    auto& sum = s.summary;
    sum.SummaryTable = {{"", "", ""}, {"3000", "400.0", "228.4"}, {"3500", "420.0", "280.0"}};
    sum.SummaryRows = 2;
    sum.SummaryTestPath = file("zlgdata/Cust/other.cfg");
    save(1);
    EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(3, 45)], "V125");   // another test's summary is not used

    sum.SummaryTestPath = s.test.CurrentTestPath;
    save(1);
    save(2);
    EXPECT_EQ(Trim(s.specs.SpecStrings[s.layout.slot(3, 46)]), "3500");
    EXPECT_EQ(sum.SummaryTable[2][1], "420.0 Pk");
    EXPECT_EQ(sum.SummaryTable[2][2], "280.0 Pk");
}

TEST_F(SpecFileTest, PathLinesFromAnotherMachineOnlyNameFilesInTheProgramsFolders)
{
    fillTest();
    save(2);
    std::string bytes = readFile(file("zlgdata/Cust/run1.cfg"));
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
    };
    replace("\\VEHICLE\\car.veh", "D:\\Other\\..\\Place\\XVEHICLE\\demo.veh");
    replace("\\Engine\\motor.eng", "/etc/../etc/passwd");
    writeFile(file("zlgdata/Cust/run1.cfg"), bytes);
    open(3, "Cust\\run1.cfg");
    EXPECT_EQ(s.test.VehicleFilePath, file("XVEHICLE/demo.veh"));
    EXPECT_EQ(s.test.EngineFilePath, file("Engine/passwd"));
    EXPECT_EQ(s.test.EngineFileName, "passwd");
}

TEST_F(SpecFileTest, WorkingCopyPathOfAnotherInstallationIsFoundInTheTestFolder)
{
    fillTest();
    save(1);
    std::string bytes = readFile(file("ZGCURDAT.KVO"));
    const std::string own = "\\zlgdata\\Cust\\run1.cfg";   // the path line: inside the program folder, relative to it
    const size_t at = bytes.find(own);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, own.size(), "C:\\Program Files\\Zephlog\\zlgdata\\Cust\\run9.cfg");
    writeFile(file("ZGCURDAT.KVO"), bytes);
    open(1);
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run9.cfg"));
    EXPECT_EQ(s.test.CurrentTestName, "run9.cfg");

    // A path that holds a comma is written quoted and comes back whole.
    fs::create_directories(file("zlgdata/A, B"));
    s.test.CurrentTestPath = file("zlgdata/A, B/run1.cfg");
    writeFile(s.test.CurrentTestPath, "x");
    save(1);
    open(1);
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/A, B/run1.cfg"));
    EXPECT_EQ(s.test.CurrentTestFolder, "A, B");
}

TEST_F(SpecFileTest, ChannelThirteensDoubledCorrectionIsRepaired)
{
    fillTest();
    s.channels.ChannelType[13] = "Std Thermocouple 0-5 = 0-1000 F (corr: 0) (corr: 0)";
    save(2);
    open(3, "Cust\\run1.cfg");
    EXPECT_EQ(s.channels.ChannelType[13], "Std Thermocouple 0-5 = 0-1000 F (corr: 0)");
}

TEST_F(SpecFileTest, ExternalSaveAsksBeforeReplacingAndPutsThePathBack)
{
    fillTest();
    // A drive given by its letter is not ready on this system: the user may
    // pick another letter, and nothing is written.
    s.files.ExternalDriveMode = 1;
    s.files.ExternalDriveRoot = "A:\\";
    d.answer(MsgAnswer::No);
    save(2);
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(d.shown.at(0).title, "Try a Different Drive?");
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
    d.shown.clear();

    TempFolder drive;
    writeFile(drive.file("run1.cfg"), "old");
    s.files.ExternalDriveMode = 1;
    s.files.ExternalDriveRoot = drive.path() + "/";
    d.answer(MsgAnswer::No);
    save(2);
    EXPECT_EQ(readFile(drive.file("run1.cfg")), "old");
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "File Already Exists");
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
    EXPECT_EQ(s.files.ExternalDriveMode, 0);

    writeFile(file("zlgdata/Cust/run1.dat"), "DATA");
    s.files.ExternalDriveMode = 1;
    d.answer(MsgAnswer::Yes);
    save(2);
    EXPECT_EQ(readFile(drive.file("run1.cfg")).substr(0, 13), "`ZLG-KVO*2.00");
    EXPECT_EQ(readFile(drive.file("run1.dat")), "DATA");   // from the test itself
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
}

// A test saved to the external drive is its three files or nothing there:
// whatever keeps one of them from being written or read, the drive keeps
// what it held (nothing, or an older copy of the test), and one message
// names the file and says why.
TEST_F(SpecFileTest, ExternalSaveWritesTheTestsFilesWholeOrNone)
{
    const std::string dat = file("zlgdata/Cust/run1.dat");
    TempFolder drive;
    const auto floppy = [](const std::string& path, int number, const char* shown) {
        return std::string(kFloppyProblem) + "\r\r    " + ShownPath(path) + "\r\r" + SystemErrorText(number) +
               "\r\rError number: " + shown + "\r\r" + kCompanionProblem;
    };
    const auto unread = [](const std::string& path, int number, const char* shown) {
        return "Could not read the file to copy:\r\r    " + ShownPath(path) + "\r\r" + SystemErrorText(number) +
               "\r\rError number: " + shown + "\r\r" + kCompanionProblem;
    };
    const struct {
        const char* name;
        bool olderCopy;   // the drive holds an older copy of the test
        std::function<void()> plant;
        std::string message;
    } cases[] = {
        {"drive full", false, [&] { writeFile(dat, std::string(200000, 'D')); },
         floppy(drive.file("run1.dat"), EFBIG, "75")},
        {"drive full, older copy there", true, [&] { writeFile(dat, std::string(200000, 'D')); },
         floppy(drive.file("run1.dat"), EFBIG, "75")},
        {"data file missing", false, [&] { fs::remove(dat); },
         floppy(file("zlgdata/Cust/run1.DAT"), ENOENT, "53")},
        {"data file a folder", true, [&] { fs::remove(dat); fs::create_directories(dat); },
         unread(dat, EISDIR, "75")},
        {"data file a pipe", false, [&] { test::PlantFile(dat, test::FileKind::Pipe, "", 0); },
         unread(dat, kNotRegularFile, "75")},
        {"folder in the data file's place on the drive", true,
         [&] { fs::remove(drive.file("run1.dat")); fs::create_directories(drive.file("run1.dat")); },
         floppy(drive.file("run1.dat"), EISDIR, "75")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(drive.path());
        fs::create_directories(drive.path());
        fs::remove_all(file("zlgdata/Cust"));
        fs::create_directories(file("zlgdata/Cust"));
        d.shown.clear();
        fillTest();
        writeFile(dat, "DATA");
        if (c.olderCopy) {
            writeFile(drive.file("run1.cfg"), "old spec");
            writeFile(drive.file("run1.dat"), "old data");
            writeFile(drive.file("run1.lap"), "old laps");
        }
        c.plant();
        const auto before = test::FilesBelow(drive.path());
        s.files.ExternalDriveMode = 1;
        s.files.ExternalDriveRoot = drive.path() + "/";
        if (c.olderCopy)
            d.answer(MsgAnswer::Yes);   // "File Already Exists": replace it
        d.autoOk = true;                // the failure's message is expected
        {
            // A drive that takes no file beyond 100,000 bytes.
            test::FileSizeLimit full(100000);
            save(2);
        }
        EXPECT_EQ(s.files.FileOpFailed, 1);
        EXPECT_EQ(d.texts().back(), c.message);
        EXPECT_EQ(d.texts().size(), c.olderCopy ? 2u : 1u);
        EXPECT_EQ(test::FilesBelow(drive.path()), before);
        EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/run1.cfg"));
    }
}

TEST_F(SpecFileTest, OpeningFromTheExternalDriveCopiesTheTestIntoTheLibraryFirst)
{
    fillTest();
    TempFolder drive;
    const std::string external = fixture("four_item.cfg");
    writeFile(drive.file("away.cfg"), external);
    writeFile(drive.file("away.dat"), "DATA");
    writeFile(drive.file("away.lap"), "0\r\n");

    // The Save dialog as it stores the external test under the name the
    // user gives.
    LibraryWindows w;
    w.showSaveDialog = [&](bool modal) {
        EXPECT_TRUE(modal);
        s.files.WorkFilePath = file("zlgdata/Cust/away.cfg");
        s.files.SaveMode = 3;
        SaveFile(s, d, w);
        s.test.CurrentTestPath = s.files.WorkFilePath;
    };
    s.files.ExternalDriveMode = 1;
    s.files.ExternalDriveRoot = drive.path() + "/";
    s.files.SpecFileKind = 0;
    s.files.FileOpFailed = 0;
    d.answerText(drive.file("away.cfg"));
    OpenFile(s, d, 3, w);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(readFile(file("zlgdata/Cust/away.cfg")), external);
    EXPECT_EQ(readFile(file("zlgdata/Cust/away.dat")), "DATA");
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/away.cfg"));
    EXPECT_EQ(s.channels.ChannelName[2], "Ch2");
    EXPECT_EQ(s.files.ExternalDriveMode, 0);
    EXPECT_EQ(s.files.UseAdvancedDialog, 0);

    // Cancelling the Save dialog opens nothing.
    w.showSaveDialog = [&](bool) { s.files.ExternalDriveMode = -1; };
    s.files.ExternalDriveMode = 1;
    s.files.FileOpFailed = 0;
    d.answerText(drive.file("away.cfg"));
    s.channels.ChannelName[2] = "unchanged";
    OpenFile(s, d, 3, w);
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(s.channels.ChannelName[2], "unchanged");
    EXPECT_EQ(s.files.ExternalDriveMode, 0);
}

// A test's spec file is written only as large as its reader takes: at the
// bound it is saved and opens again as it was; beyond it (notes typed
// without end) nothing is written, one message says why.
TEST_F(SpecFileTest, ASpecFileIsWrittenOnlyAsLargeAsItsReaderTakes)
{
    fillTest();
    s.specs.notes.TestNotes.clear();
    save(2);
    const size_t bare = static_cast<size_t>(fs::file_size(file("zlgdata/Cust/run1.cfg")));
    ASSERT_LT(bare, static_cast<size_t>(kSpecFileLimit));
    const std::string notes(static_cast<size_t>(kSpecFileLimit) - bare, 'n');
    s.specs.notes.TestNotes = notes;
    save(2);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(fs::file_size(file("zlgdata/Cust/run1.cfg")), static_cast<uintmax_t>(kSpecFileLimit));
    s.specs.notes.TestNotes.clear();
    open(3, file("zlgdata/Cust/run1.cfg"));
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.specs.notes.TestNotes.substr(0, notes.size()), notes);   // the block's line end follows
    EXPECT_LE(s.specs.notes.TestNotes.size(), notes.size() + 2);
    EXPECT_TRUE(d.shown.empty());

    const std::string saved = readFile(file("zlgdata/Cust/run1.cfg"));
    s.specs.notes.TestNotes = notes + "n";
    d.autoOk = true;   // the message is expected
    save(2);
    EXPECT_EQ(s.files.FileOpFailed, 1);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_NE(d.shown[0].text.find("larger than a file of its kind may be (300000 bytes)"), std::string::npos)
        << d.shown[0].text;
    EXPECT_EQ(readFile(file("zlgdata/Cust/run1.cfg")), saved);
}

TEST_F(SpecFileTest, StandardDialogsPickTheFilesAndCancelChangesNothing)
{
    d.autoOk = true;   // the messages are expected
    fillTest();
    writeFile(file("zlgdata/Cust/run1.dat"), "DATA");
    // Save through the standard dialog: the ending is made ".cfg".
    s.files.UseAdvancedDialog = 1;
    d.answerText(file("zlgdata/Cust/picked.dat"));
    save(3);
    EXPECT_TRUE(fs::exists(file("zlgdata/Cust/picked.cfg")));
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/picked.cfg"));
    EXPECT_EQ(s.files.UseAdvancedDialog, 0);

    // Open through it: a file that is not a test brings the dialog back.
    writeFile(file("zlgdata/Cust/junk.cfg"), "junk\r\n");
    s.files.UseAdvancedDialog = 1;
    d.answerText(file("zlgdata/Cust/junk.cfg"));
    d.answer(MsgAnswer::OK);   // "This is not a Zephlog Data Analyzer file..."
    d.answerText(file("zlgdata/Cust/picked.cfg"));
    s.test.CurrentTestPath = file("zlgdata/Cust/run1.cfg");
    open(0);
    EXPECT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/picked.cfg"));
    EXPECT_EQ(s.files.LastDialogFolder, file("zlgdata/Cust"));

    s.files.UseAdvancedDialog = 1;
    d.answerCancel();
    s.specs.SpecStrings[3] = "unchanged";
    open(0);
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(s.specs.SpecStrings[3], "unchanged");
    EXPECT_EQ(s.files.UseAdvancedDialog, 0);
}

TEST_F(SpecFileTest, DialogsOfOtherWindowsAreReachedThroughTheirHooks)
{
    // Without the Open-a-test and Save dialogs nothing is chosen: the
    // request fails and nothing is read or written.
    open(0);
    EXPECT_EQ(s.files.FileOpFailed, 1);
    save(0);
    EXPECT_EQ(s.files.FileOpFailed, 1);

    LibraryWindows w;
    int opened = 0, saved = 0;
    w.showOpenTestDialog = [&] { ++opened; };
    w.showSaveDialog = [&](bool) { ++saved; };
    s.files.FileOpFailed = 0;
    OpenFile(s, d, 0, w);
    s.files.SaveMode = -1;
    SaveFile(s, d, w);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(s.files.FileOpFailed, 0);
}

// A spec file is said to be not found only when nothing is there: one that
// is a folder, a pipe or a device is named by what it is, and left alone.
TEST_F(SpecFileTest, AnOpenSaysWhatItFoundWhereTheSpecFileShouldBe)
{
    using test::FileKind;
    const std::string path = file("zlgdata/Cust/there.cfg");
    for (const FileKind kind : {FileKind::Missing, FileKind::Folder, FileKind::Pipe, FileKind::Zero}) {
        SCOPED_TRACE(test::FileKindName(kind));
        fs::remove_all(path);
        fs::create_directories(file("zlgdata/Cust"));
        test::PlantFile(path, kind, "x\r\n", kSpecFileLimit);
        const std::string before = test::FileFingerprint(path);
        d.shown.clear();
        d.autoOk = true;   // the message is expected
        open(3, path);
        EXPECT_EQ(s.files.FileOpFailed, 1);
        ASSERT_EQ(d.shown.size(), 1u);
        if (kind == FileKind::Missing)
            EXPECT_EQ(d.shown[0].text, "This file was not found:\r\r    " + path);
        else
            EXPECT_EQ(d.shown[0].text, FileProblemText(path, LookAtFile(path, kSpecFileLimit),
                                                       "It can not be opened as a test."));
        EXPECT_EQ(test::FileFingerprint(path), before);
    }
    fs::remove_all(path);
}

TEST_F(SpecFileTest, LegacyFileOpensThroughTheSameOpen)
{
    d.autoOk = true;   // the messages are expected
    writeFile(file("zlgdata/Cust/old.cfg"), fixture("legacy_v1.cfg"));
    d.answer(MsgAnswer::Yes);   // "Drag Race" becomes Custom
    open(3, "Cust\\old.cfg");
    ASSERT_EQ(s.files.FileOpFailed, 0);
    EXPECT_EQ(s.files.FileFormatCheck, 1);
    EXPECT_EQ(s.specs.SpecStrings[87], "4");
    EXPECT_EQ(s.specs.notes.TestNotes, "First note\r\nSecond note\r\n");
    EXPECT_EQ(s.test.EngineFilePath, file("Engine/Untitled"));
    EXPECT_EQ(s.test.CurrentTestPath, file("zlgdata/Cust/old.cfg"));

    // A preview shows the old file's notes and leaves the current test's.
    s.specs.notes.TestNotes = "mine";
    open(2, "Cust\\old.cfg");
    EXPECT_EQ(s.specs.notes.TestNotes, "mine");
    EXPECT_EQ(s.specs.otherNotes.TestNotes, "First note\r\nSecond note\r\n");

    // One that ends before line 37 is not a file of this program.
    writeFile(file("zlgdata/Cust/short.cfg"), "ZLG1100CFG-KVO\r\nline 2\r\n");
    d.shown.clear();
    open(3, "Cust\\short.cfg");
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(d.texts(), std::vector<std::string>{Naming(kNotThisProgram, file("zlgdata/Cust/short.cfg"))});
}

// ---- quitting ----------------------------------------------------------------------

TEST_F(SpecFileTest, QuittingWithATestLoadedSavesItUnderItsOwnName)
{
    fillTest();
    s.specs.notes.TestNotes = "Typed before quitting\r\n";
    s.channels.ChannelType[4] = "changed sensor";
    s.test.TestChanged = 1;
    const ProgramState before = s;
    d.answer(MsgAnswer::Yes);
    int cancel = 7;
    QueryQuit(s, d, cancel, {});
    EXPECT_EQ(cancel, 0);
    ASSERT_TRUE(fs::exists(file("zlgdata/Cust/run1.cfg")));

    ProgramState reread;
    reread.programFolder = s.programFolder;
    reread.layout = s.layout;
    reread.files.WorkFilePath = "Cust\\run1.cfg";
    OpenFile(reread, d, 3);
    ASSERT_EQ(reread.files.FileOpFailed, 0);
    expectSameTest(s, reread);
    EXPECT_EQ(reread.specs.notes.TestNotes, before.specs.notes.TestNotes);
    EXPECT_EQ(reread.channels.ChannelType[4], "changed sensor");
}

TEST_F(SpecFileTest, QuittingWhileANewTestIsBeingMadeSavesNothing)
{
    fillTest();
    s.ui.NewTestInProgress = 1;   // the store holds the master specs
    d.answer(MsgAnswer::Yes);
    int cancel = 7;
    QueryQuit(s, d, cancel, {});
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(fs::exists(file("zlgdata/Cust/run1.cfg")));

    s.ui.NewTestInProgress = 0;
    d.answer(MsgAnswer::No);
    QueryQuit(s, d, cancel, {});
    EXPECT_EQ(cancel, 1);
    EXPECT_FALSE(fs::exists(file("zlgdata/Cust/run1.cfg")));
}

// Changes to a test whose spec file may not be written (the file, or its
// folder, marked read-only): the quit question names it once and the
// program stays; quitting again leaves without the changes, and without a
// second message. No byte of the test changes.
TEST_F(SpecFileTest, QuittingWithChangesToATestThatMayNotBeWrittenNamesItOnceAndStays)
{
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const bool folderReadOnly : {false, true}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only spec file");
        const std::string folder = folderReadOnly ? "Locked" : "Cust";
        fs::create_directories(file("zlgdata/" + folder));
        fillTest(folder);
        save(2);
        const std::string cfg = file("zlgdata/" + folder + "/run1.cfg");
        ASSERT_TRUE(fs::exists(cfg));
        const fs::path locked = folderReadOnly ? fs::path(cfg).parent_path() : fs::path(cfg);
        fs::permissions(locked, writable, fs::perm_options::remove);
        const auto before = test::folderHashes(file("zlgdata"));
        s.specs.notes.TestNotes = "Typed before quitting\r\n";
        s.test.TestChanged = 1;

        d.shown.clear();
        d.answer(MsgAnswer::Yes);
        d.autoOk = true;   // what is in the way is told
        int cancel = 7;
        QueryQuit(s, d, cancel, {});
        d.autoOk = false;
        EXPECT_EQ(cancel, 1);
        ASSERT_EQ(d.shown.size(), 2u);
        EXPECT_NE(d.shown[1].text.find(cfg), std::string::npos) << d.shown[1].text;
        EXPECT_NE(d.shown[1].text.find("have not been saved"), std::string::npos) << d.shown[1].text;

        d.shown.clear();
        d.answer(MsgAnswer::Yes);
        QueryQuit(s, d, cancel, {});
        EXPECT_EQ(cancel, 0);
        EXPECT_EQ(d.shown.size(), 1u);   // the question only
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(test::folderHashes(file("zlgdata")), before);
    }
}

// A save asked for inside a command runs once no command runs, for the
// test that was current when it was asked: under its own path while the
// save to the external drive had lent the path, and not at all when the
// command put another test in its place; the same through a window's own
// queue. The exit asks about whatever test is current when its turn comes.
TEST(SaveWhenNoCommand, WaitsForTheCommandAndSavesOnlyTheTestItWasAskedFor)
{
    struct Case {
        const char* what;
        std::string during;   // CurrentTestPath when the save is asked for
        std::string after;    // and when the command returns
        bool lent;
        bool ownQueue;        // the window's queue carries it
        SaveOf of;
        std::string savedAt;  // where it saved (empty: not at all)
    };
    const Case cases[] = {
        {"asked while the path is lent to the drive", "A:\\run1.cfg", "/lib/run1.cfg", true, false, SaveOf::OwnTest,
         "/lib/run1.cfg"},
        {"another test opened by the command", "/lib/run1.cfg", "/lib/run2.cfg", false, false, SaveOf::OwnTest, ""},
        {"the window's queue, while the path is lent", "A:\\run1.cfg", "/lib/run1.cfg", true, true, SaveOf::OwnTest,
         "/lib/run1.cfg"},
        {"the window's queue, another test opened", "/lib/run1.cfg", "/lib/run2.cfg", false, true, SaveOf::OwnTest, ""},
        {"the exit, another test opened", "/lib/run1.cfg", "/lib/run2.cfg", false, false, SaveOf::CurrentTest,
         "/lib/run2.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramState s;
        s.steps.setFaultReport([](const std::string& f) { ADD_FAILURE() << f; });
        const int window = 0;
        std::vector<std::string> savedAt;
        std::vector<std::function<void()>> windowQueue;
        const CommandQueue queue = [&](std::string, std::function<void()> work) {
            windowQueue.push_back(std::move(work));
        };
        s.test.CurrentTestPath = "/lib/run1.cfg";
        {
            StepGate::Command command(s.steps, "zl::frmMain: mnuSaveFloppy", &window);
            if (c.lent) {
                s.test.PathLentFrom = s.test.CurrentTestPath;
                s.test.PathLentTo = c.during;
            }
            s.test.CurrentTestPath = c.during;
            SaveWhenNoCommand(s, "save", &window, [&] { savedAt.push_back(s.test.CurrentTestPath); },
                              c.ownQueue ? queue : CommandQueue{}, c.of);
            EXPECT_TRUE(savedAt.empty());
            s.test.PathLentFrom.clear();
            s.test.PathLentTo.clear();
            s.test.CurrentTestPath = c.after;
        }
        EXPECT_EQ(windowQueue.size(), c.ownQueue ? 1u : 0u);
        for (auto& work : windowQueue) work();
        EXPECT_EQ(savedAt, c.savedAt.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.savedAt});
    }
    // With no command running it saves at once.
    ProgramState s;
    int saves = 0;
    SaveWhenNoCommand(s, "save", nullptr, [&] { ++saves; });
    EXPECT_EQ(saves, 1);
}

} // namespace
} // namespace zl
