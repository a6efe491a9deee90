// The master logger and dyno specs: saving, loading (both layouts of the
// logger file) and comparing a test with them.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/FileReplace.h"
#include "library/MasterSpecs.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

using test::FakeDialogs;
using test::TempFolder;

struct MasterFixture : ::testing::Test {
    TempFolder dir;
    ProgramState s;
    FakeDialogs d;

    void SetUp() override
    {
        s.programFolder = dir.path();
        s.layout = dynoEditionSpecLayout();
        s.test.CurrentTestName = "run1.cfg";
    }
    void fillTestLogger()
    {
        for (int k = 0; k < 30; ++k) s.specs.SpecStrings[k] = "slot" + std::to_string(k);
        s.specs.SpecStrings[0] = "0";   // logger type
        s.specs.SpecStrings[1] = "2";   // weather source
        auto& c = s.channels;
        for (int ch = 1; ch <= 49; ++ch) {
            c.ChannelKind[ch] = static_cast<int16_t>(ch % 5);
            c.ChannelInUse[ch] = static_cast<int16_t>(ch % 2);
            c.ChannelName[ch] = "Name " + std::to_string(ch);
            c.ChannelType[ch] = "0-5 = 0-" + std::to_string(ch * 10) + " psi";
            c.ChannelFilter[ch] = static_cast<int16_t>(ch % 4);
            c.ChannelMaxExpected[ch] = std::to_string(ch * 100);
            c.ChannelSpare[ch] = static_cast<int16_t>(-ch);
        }
    }
    // The screen showing exactly the master written by fillTestLogger.
    LoggerSpecsScreen screenLikeMaster(int rows)
    {
        LoggerSpecsScreen sc;
        sc.loggerType = 0;
        sc.weatherSource = 2;
        sc.loggerTypeNames = {"Std Zephlog", "Zephlog II", "30 Channel"};
        for (int r = 1; r <= rows; ++r)
            sc.rows.push_back({s.channels.ChannelInUse[r] ? "Yes" : "No", s.channels.ChannelName[r],
                               s.channels.ChannelType[r]});
        return sc;
    }
};

TEST_F(MasterFixture, LoggerMasterSavedAndLoadedBack)
{
    d.autoOk = true;   // the messages are expected
    fillTestLogger();
    MasterLoggerSpecs(s, d, 1);
    EXPECT_EQ(d.texts(), std::vector<std::string>{"Master Zephlog Specs have been updated and saved."});
    const auto lines = splitLines(test::readFile(dir.file("stdZLG.kvo")));
    ASSERT_EQ(lines.size(), 1u + 30 + 49 * 7);
    EXPECT_EQ(lines[0], "`v3.70");
    EXPECT_EQ(lines[1], "0");
    EXPECT_EQ(lines[31], " 1 ");        // channel 1 kind, as numbers print
    EXPECT_EQ(lines[33], "Name 1");
    EXPECT_EQ(lines[37], "-1 ");        // the seventh value
    EXPECT_EQ(s.ui.MasterSpecsState, 1);

    // Into the other store and the master arrays ...
    MasterLoggerSpecs(s, d, 2);
    for (int k = 0; k < 30; ++k) EXPECT_EQ(s.specs.OtherSpecStrings[k], s.specs.SpecStrings[k]) << k;
    const auto& c = s.channels;
    EXPECT_EQ(c.MasterChannelKind, c.ChannelKind);
    EXPECT_EQ(c.MasterChannelInUse, c.ChannelInUse);
    EXPECT_EQ(c.MasterChannelName, c.ChannelName);
    EXPECT_EQ(c.MasterChannelType, c.ChannelType);
    EXPECT_EQ(c.MasterChannelFilter, c.ChannelFilter);
    EXPECT_EQ(c.MasterChannelMaxExpected, c.ChannelMaxExpected);
    EXPECT_EQ(c.MasterChannelSpare, c.ChannelSpare);

    // ... and, while a new test is made, saved from them.
    s.ui.NewTestInProgress = 1;
    s.specs.OtherSpecStrings[5] = "changed";
    s.channels.MasterChannelName[49] = "Last";
    MasterLoggerSpecs(s, d, 1);
    s.ui.NewTestInProgress = 0;
    MasterLoggerSpecs(s, d, 3);
    EXPECT_EQ(s.specs.SpecStrings[5], "changed");
    EXPECT_EQ(s.channels.ChannelName[49], "Last");
}

TEST_F(MasterFixture, OlderLayoutAndMissingFileLoad)
{
    // No version line, four lines per channel.
    std::string old = "3\r\n";
    for (int k = 1; k < 30; ++k) old += "s" + std::to_string(k) + "\r\n";
    for (int ch = 1; ch <= 49; ++ch) old += "2\r\n1\r\nOld" + std::to_string(ch) + "\r\nSensor\r\n";
    test::writeFile(dir.file("stdZLG.kvo"), old);
    s.channels.MasterChannelFilter[4] = 3;
    s.channels.MasterChannelMaxExpected[4] = "900";
    MasterLoggerSpecs(s, d, 2);
    EXPECT_EQ(s.specs.OtherSpecStrings[0], "3");
    EXPECT_EQ(s.specs.OtherSpecStrings[29], "s29");
    EXPECT_EQ(s.channels.MasterChannelName[49], "Old49");
    EXPECT_EQ(s.channels.MasterChannelKind[4], 2);
    EXPECT_EQ(s.channels.MasterChannelFilter[4], 0);
    EXPECT_EQ(s.channels.MasterChannelMaxExpected[4], "");

}

// With no master saved yet, the user's logger is the current test's: a new
// test takes its logger type and channels from it, in both loading modes,
// instead of blank slots that read as logger type 0.
TEST_F(MasterFixture, WithoutAMasterFileTheCurrentTestsLoggerStands)
{
    for (int action : {2, 3}) {
        SCOPED_TRACE(action);
        fillTestLogger();
        s.specs.SpecStrings[0] = "4";   // a USB box
        s.specs.OtherSpecStrings[0] = "stale";
        s.channels.MasterChannelName[7] = "stale";
        MasterLoggerSpecs(s, d, action);
        auto& slots = action == 2 ? s.specs.OtherSpecStrings : s.specs.SpecStrings;
        EXPECT_EQ(slots[0], "4");
        EXPECT_EQ(slots[29], "slot29");
        const auto& names = action == 2 ? s.channels.MasterChannelName : s.channels.ChannelName;
        const auto& filters = action == 2 ? s.channels.MasterChannelFilter : s.channels.ChannelFilter;
        EXPECT_EQ(names[7], "Name 7");
        EXPECT_EQ(filters[7], 3);
        EXPECT_EQ(s.specs.SpecStrings[0], "4");
        EXPECT_TRUE(d.shown.empty());
    }
}

// A logger file of a size no master file has is damaged: one message names
// it, and nothing of it is read, in every action that reads it.
TEST_F(MasterFixture, OversizeLoggerFileIsNamedAndNotRead)
{
    d.autoOk = true;   // the messages are expected
    const std::string path = dir.file("stdZLG.kvo");
    test::writeFile(path, std::string(100001, '1'));
    for (const int action : {0, 2, 3}) {
        SCOPED_TRACE(action);
        d.shown.clear();
        s.specs.SpecStrings[3] = "keep";
        s.specs.OtherSpecStrings[3] = "keep";
        s.ui.MasterSpecsState = 7;
        MasterLoggerSpecs(s, d, action, screenLikeMaster(3));
        ASSERT_EQ(d.shown.size(), 1u) << ::testing::PrintToString(d.texts());
        EXPECT_EQ(d.shown[0].text.rfind("The file:\r\r    " + path + "\r\ris larger than any file of its kind", 0), 0u)
            << d.shown[0].text;
        EXPECT_EQ(s.specs.SpecStrings[3], "keep");
        EXPECT_EQ(s.specs.OtherSpecStrings[3], "keep");
        EXPECT_EQ(s.ui.MasterSpecsState, 7);
    }
}

TEST_F(MasterFixture, LoggerComparisonMessages)
{
    d.autoOk = true;   // the messages are expected
    const std::string head = "These Zephlog specs were used for the current test:\r\r      run1.cfg\r\r";
    const std::string differ = "Settings DO NOT Match the Master Zephlog Specs";

    MasterLoggerSpecs(s, d, 0, screenLikeMaster(3));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text, head + "Currently, there are no Master Zephlog specs saved for your particular Zephlog.  "
                                      "You will be asked to enter these when you start a New Test.\r\rTo start a New "
                                      "Test, click on 'File' at the top left of the Main Screen, then select 'New Test'.");
    EXPECT_EQ(s.ui.MasterSpecsState, -1);

    fillTestLogger();
    MasterLoggerSpecs(s, d, 1);
    d.shown.clear();

    // A match.
    MasterLoggerSpecs(s, d, 0, screenLikeMaster(3));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "Settings Match the Master Zephlog Specs");
    EXPECT_EQ(d.shown[0].text, head + "These Zephlog specs DO MATCH your current Master Zephlog Specs, the Zephlog you "
                                      "use to record your data.");

    // Another logger type: the type message, no count.
    LoggerSpecsScreen sc = screenLikeMaster(3);
    sc.loggerType = 1;
    d.shown.clear();
    MasterLoggerSpecs(s, d, 0, sc);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, differ);
    EXPECT_EQ(d.shown[0].text, head + "These specs are for a Zephlog II Type of Zephlog, but your current Master "
                                      "Zephlog Specs are for a Std Zephlog Type of Zephlog.");
}

TEST_F(MasterFixture, LoggerDifferencesCountedFiveListed)
{
    d.autoOk = true;   // the messages are expected
    fillTestLogger();
    MasterLoggerSpecs(s, d, 1);
    d.shown.clear();
    s.dat.DatIsV2 = 1;
    LoggerSpecsScreen sc = screenLikeMaster(4);   // type 0 compares 3 rows
    sc.weatherSource = 0;
    // Six channel differences and slot 1: seven, of which the channel
    // lines list five.
    sc.rows[0] = {"No", "rpm", "other"};          // row 1: used, name, sensor differ
    sc.rows[1] = {"Yes", "power volts", "Box Power Volts"};   // row 2: used differs; name and sensor excused
    sc.rows[2] = {"Yes", "x", "y"};               // row 3: name and sensor differ
    sc.rows[3] = {"?", "?", "?"};                 // row 4 is not compared
    MasterLoggerSpecs(s, d, 0, sc);
    ASSERT_EQ(d.shown.size(), 1u);
    const std::string expected =
        "These Zephlog specs in the program were used for the current test:\r\r      run1.cfg\r\r"
        "There are 7 settings which do not match your current Master Zephlog Specs, the Zephlog you use to record "
        "your data.  Some of these include:\r\r"
        "  Master Spec Number  1 = 2\r"
        "  Master, row 1: Used = Y\r"
        "  Master, row 1: Name = Name 1\r"
        "  Master, row 1: Sensor/Cal = 0-5 = 0-10 psi\r"
        "  Master, row 2: Used = N\r"
        "  Master, row 3: Name = Name 3\r"
        "\r";
    EXPECT_EQ(d.shown[0].text, expected);

    // While a new test is made the comparison says nothing.
    d.shown.clear();
    s.ui.NewTestInProgress = 1;
    MasterLoggerSpecs(s, d, 0, sc);
    EXPECT_TRUE(d.shown.empty());
}

TEST_F(MasterFixture, MatchNotesAHeaderOfTheOtherGeneration)
{
    d.autoOk = true;   // the messages are expected
    fillTestLogger();
    s.specs.SpecStrings[0] = "2";   // 30-channel logger: 31 rows compared
    MasterLoggerSpecs(s, d, 1);
    d.shown.clear();
    LoggerSpecsScreen sc = screenLikeMaster(31);
    sc.loggerType = 2;
    s.dat.DatIsV2 = 0;
    MasterLoggerSpecs(s, d, 0, sc);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_NE(d.shown[0].text.find("DO MATCH your current Master Zephlog Specs, the Zephlog you use to record your "
                                   "data.  (However, the file header says it was originally a std Zephlog test, but "
                                   "the Zephlog specs in the program have 30 channel Zephlog II specs.)"),
              std::string::npos)
        << d.shown[0].text;
}

TEST_F(MasterFixture, DynoMasterSavedLoadedAndCompared)
{
    d.autoOk = true;   // the messages are expected
    for (int k = 0; k <= 75; ++k) s.specs.SpecStrings[200 + k] = std::to_string(k * 2);
    MasterDynoSpecs(s, d, 1);
    EXPECT_EQ(d.texts(), std::vector<std::string>{"Master Dyno Specs have been updated and saved."});
    EXPECT_EQ(splitLines(test::readFile(dir.file("stdIDyno.kvo"))).size(), 76u);
    MasterDynoSpecs(s, d, 2);
    EXPECT_EQ(s.specs.OtherSpecStrings[75], "150");
    EXPECT_EQ(s.specs.OtherSpecStrings[0], "0");

    DynoSpecsScreen sc;
    for (int k = 0; k <= 75; ++k) sc.inputs[k] = std::to_string(k * 2) + " units";   // read as numbers
    sc.inputs[3] = "7";          // differs
    sc.inputs[4] = std::nullopt; // the screen has no such input: skipped
    sc.inputs[56] = "1";         // a coastdown reading
    d.shown.clear();
    MasterDynoSpecs(s, d, 0, sc);
    const std::string head = "These Dyno specs were used for the current test:\r\r      run1.cfg\r\r";
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "Settings DO NOT Match the Master Dyno Specs");
    EXPECT_EQ(d.shown[0].text, head + "There are 2 settings which do not match your current Master Dyno Specs, the "
                                      "Dyno you use to record your data.");

    // New coastdown readings excuse the coastdown inputs and say so.
    sc.newCoastdown = true;
    sc.inputs[3] = "6";
    d.shown.clear();
    MasterDynoSpecs(s, d, 0, sc);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "Settings Match the Master Dyno Specs");
    EXPECT_EQ(d.shown[0].text, head + "These Dyno specs DO MATCH your current Master Dyno Specs, the Dyno you use to "
                                      "record your data.\r\r(Coastdown Readings are new) ");

    std::filesystem::remove(dir.file("stdIDyno.kvo"));
    d.shown.clear();
    s.specs.SpecStrings[210] = "keep";
    MasterDynoSpecs(s, d, 3);
    EXPECT_EQ(s.specs.SpecStrings[210], "keep");
    MasterDynoSpecs(s, d, 0, sc);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text.rfind(head + "Currently, there are no Master Dyno specs saved", 0), 0u);
}

// A master file that is there but cannot be read is not written over by a
// save (during a new test it would take the blanks its failed load left):
// the save asks, names the file, and on Yes keeps the old one beside it.
TEST_F(MasterFixture, SaveOverAMasterThatDoesNotReadAsks)
{
    const struct {
        const char* file;
        void (*save)(ProgramState&, Dialogs&, int);
    } masters[] = {
        {"stdZLG.kvo", [](ProgramState& st, Dialogs& dl, int action) { MasterLoggerSpecs(st, dl, action); }},
        {"stdIDyno.kvo", [](ProgramState& st, Dialogs& dl, int action) { MasterDynoSpecs(st, dl, action); }},
    };
    for (const auto& m : masters) {
        for (const auto kind : {test::FileKind::Folder, test::FileKind::Pipe, test::FileKind::OverLimit}) {
            SCOPED_TRACE(std::string(m.file) + ", " + test::FileKindName(kind));
            const std::string path = dir.file(m.file);
            test::PlantFile(path, kind, "1\r\n", 100001, '\n');
            const std::string before = test::FileFingerprint(path);
            s.ui.NewTestInProgress = 1;
            d.autoOk = true;
            m.save(s, d, 2);   // the new test's load: named, nothing read
            d.autoOk = false;
            d.shown.clear();
            d.answer(MsgAnswer::No);
            m.save(s, d, 1);
            ASSERT_EQ(d.shown.size(), 1u);
            EXPECT_NE(d.shown[0].text.find(path), std::string::npos);
            EXPECT_EQ(test::FileFingerprint(path), before);

            d.shown.clear();
            d.answer(MsgAnswer::Yes);
            d.autoOk = true;
            m.save(s, d, 1);
            EXPECT_EQ(test::FileFingerprint(KeptFilePath(path)), before);
            EXPECT_NE(d.shown.back().text.find("have been updated and saved."), std::string::npos);
            EXPECT_EQ(LookAtFile(path).state, FileState::Whole);
            std::filesystem::remove_all(KeptFilePath(path));
        }
    }
}

} // namespace
} // namespace zl
