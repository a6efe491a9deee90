// Starting a new test: what the new-test window offers, the checks of
// Start New Test in their order, and the specs the new test gets.
#include <gtest/gtest.h>

#include <filesystem>


#include "LibraryFixture.h"
#include "core/PrefIndex.h"
#include "core/VbText.h"
#include "library/CurrentTestCopy.h"
#include "library/EngineNumbers.h"
#include "library/MasterSpecs.h"
#include "library/NewTest.h"
#include "library/SpecFile.h"

namespace zl::test {
namespace {

// The order matters, because run types are stored and compared as positions in this list: 3 is the
// dyno pull from acceleration, 4 is Custom, and 1 is a track type that a start turns into 3.
const std::vector<std::string> kRunTypes = {"Drag Race", "Circle Track", "Road Race", "Meas Tq/HP from Accel",
                                            "Custom", "Coastdown Test"};

// The tests drive the new-test calls through this fixture. writeMasters prepares master files that
// differ from the store, choices gives a set of entries that passes the checks, and start runs
// StartNewTest with a download window that only records its path and reports a save or none. Tests
// then compare the shared store s, the messages in d, and the downloads and closed counters.
struct NewTestFixture : LibraryFixture {
    // Returns a reference into the store, so tests use it both to set an item and to read back
    // what a call left there.
    std::string& item(int section, int i) { return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, i))]; }

    // Master files that differ from the current test: logger type 4 with
    // its weather channels, dyno item 51 = 1234.
    void writeMasters(int loggerType = kLoggerUsb)
    {
        // The master files are written from the store. The store is therefore filled with the
        // masters' values for a moment, and these copies must be taken before the first change.
        const auto keep = s.specs;
        const auto keepChannels = s.channels;
        d.autoOk = true;   // the "have been updated and saved" messages are expected
        item(kSpecLogger, kLoggerTypeItem) = std::to_string(loggerType);
        item(kSpecLogger, kLoggerWeatherSourceItem) = "3";
        s.channels.ChannelName[15] = "Barometer";
        // The old correction in this text is there on purpose: a start has to replace the 2, not
        // append a second correction behind it.
        s.channels.ChannelType[15] = "Baro Sensor (corr: 2)";
        s.channels.ChannelType[16] = "Humidity";
        s.channels.ChannelType[13] = "Air Temp";
        s.channels.ChannelType[17] = "0-5 Volts";
        // Channels 12 and 14 take corrections only for logger family 1, channels 15 and 16 only
        // for family 3, and channel 13 for both. One set of masters can so serve both weather
        // tests.
        s.channels.ChannelType[12] = "Family one baro";
        s.channels.ChannelType[14] = "Family one temp";
        item(kSpecDyno, kTorqueMethodItem) = "0";
        item(kSpecDyno, 51) = "1234";
        MasterLoggerSpecs(s, d, 1);
        MasterDynoSpecs(s, d, 1);
        // Only the specs and the channels go back; other parts of the store keep whatever the two
        // calls above set. The list of shown messages is emptied so that tests can count from
        // zero, while autoOk stays on.
        s.specs = keep;
        s.channels = keepChannels;
        d.shown.clear();
    }

    // Choices that a start accepts with no message at all. The refusal tests spoil single fields
    // of this set, so a new check in StartNewTest needs a passing value here too. The keep flags
    // stay at their defaults, and a test that wants a group blanked clears its flag.
    NewTestChoices choices()
    {
        NewTestChoices c;
        c.fileName = "Pull1.CFG";
        c.folder = "My-Tests";
        c.folderCount = 1;
        c.operatorName = "Dana";
        c.engineNumber = "E-77";
        c.runType = kNewTestDynoRunType;
        c.runTypes = kRunTypes;
        c.comments = "Fresh cam";
        return c;
    }

    // One path for each opening of the download window, taken at that moment, so the size also
    // tells how often the window was opened.
    std::vector<std::string> downloads;
    int closed = 0;
    // The download window: it saves the new test unless told otherwise.
    bool downloadSaves = true;
    // The hook captures this fixture, so the returned windows must not outlive it. NewTestSaved is
    // how the window reports back: StartNewTest reads it afterwards to decide whether the new test
    // stays or the old one is put back.
    LibraryWindows windows()
    {
        LibraryWindows w;
        w.showDownloadWindow = [this] {
            downloads.push_back(s.comms.NewTestDataPath);
            s.comms.NewTestSaved = downloadSaves ? 1 : 0;
        };
        return w;
    }
    // The choices go in by reference because StartNewTest corrects the run type in them, even when
    // it refuses later on.
    bool start(NewTestChoices& c) { return StartNewTest(s, d, fake.clock, c, windows(), [this] { ++closed; }); }
};

// Run7 would be followed by Run8, but RUN8 exists in other letters, so the offer moves on to Run9.
// The folder comes from the current test, and a stored run type of -1 falls back to position 4.
TEST(NewTestWindow, SuggestsTheNextNameAndPicksFolderAndRunType)
{
    NewTestFixture f;
    f.addTest("Shop", "Run7", "300");
    f.addTest("Shop", "RUN8", "300");   // the next name is taken: never offered
    f.openCurrent("Shop\\Run7.cfg");
    f.item(kSpecConditions, kRunTypeItem) = "-1";
    // The caller raises this flag before the load. Both a cancel and a completed start bring it
    // back to 0.
    f.s.ui.NewTestInProgress = 1;
    const NewTestStart v = LoadNewTest(f.s, f.d, kRunTypes);
    EXPECT_EQ(v.fileName, "Run9.CFG");
    EXPECT_EQ(v.folders, (std::vector<std::string>{"My-Tests", "Shop"}));
    EXPECT_EQ(v.folderIndex, 1);
    EXPECT_EQ(f.s.comms.SelectedTestFolder, "Shop");
    EXPECT_EQ(v.runTypeIndex, 4);
    EXPECT_EQ(v.engineNumber, "300");
    EXPECT_EQ(v.frameCaption, "Pick Which Specs to Keep, based on current file [ Run7.cfg ]");
    EXPECT_EQ(v.folderCaption, "Customer Name for New Test");
    EXPECT_TRUE(f.d.shown.empty());
}

// Of these stored values only 2 and 3 are taken as they are. Empty, negative and out-of-range
// values give 4, and so does 5, which lies inside the list but points at the entry marked as not
// used.
TEST(NewTestWindow, RunTypeSelection)
{
    const std::vector<std::string> withNot = {"a", "b", "c", "d", "e", "NOT used"};
    const struct { std::string stored; int index; } cases[] = {
        {"-1", 4}, {"", 4}, {"9", 4}, {"2", 2}, {"3", 3}, {"5", 4}, {"-2", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(NewTestRunTypeIndex(c.stored, withNot), c.index) << c.stored;
}

TEST(NewTestWindow, OnlyExamplesGivesNoFolder)
{
    NewTestFixture f;
    std::filesystem::remove_all(f.path("zlgdata/My-Tests"));
    // Starts at a value that is no valid result, so the -1 below proves that the call wrote it.
    int selected = 5;
    EXPECT_TRUE(NewTestFolders(f.s, selected).empty());
    EXPECT_EQ(selected, -1);
    // Start refuses without a customer folder, pointing to Add.
    NewTestChoices c = f.choices();
    // The folder count is cleared together with the name, to match a window whose folder list is
    // empty.
    c.folder.clear();
    c.folderCount = 0;
    f.d.answer(MsgAnswer::OK);
    EXPECT_FALSE(f.start(c));
    ASSERT_EQ(f.d.shown.size(), 1u);
    // A result of 0 from rfind with start position 0 means that the message begins with this text.
    // The rest of the message is left open here and wherever this form is used.
    EXPECT_EQ(f.d.shown[0].text.rfind("Click on the Add button and enter a New Customer Name.", 0), 0u);
}

// The load overwrites the store with the masters, so a cancel has to undo that without touching
// the file and without losing the mark for unsaved changes.
TEST(NewTestWindow, CancelLeavesFileAndStoreAsBefore)
{
    NewTestFixture f;
    f.addTest("Shop", "Run7", "300");
    f.openCurrent("Shop\\Run7.cfg");
    f.writeMasters();
    // Set so that the cancel must bring back 1; with 0, a cancel that simply cleared the mark
    // would pass as well.
    f.s.test.TestChanged = 1;
    const auto before = f.s.specs.SpecStrings;
    const auto channels = f.s.channels.ChannelType;
    const std::string file = readFile(f.path("zlgdata/Shop/Run7.cfg"));
    f.s.ui.NewTestInProgress = 1;
    LoadNewTest(f.s, f.d, kRunTypes);
    // Without this check the comparisons after the cancel would also pass if the load had never
    // changed the store.
    EXPECT_EQ(f.item(kSpecLogger, kLoggerTypeItem), "4");   // the window shows the masters
    CancelNewTest(f.s, f.d);
    EXPECT_EQ(f.s.specs.SpecStrings, before);
    EXPECT_EQ(f.s.channels.ChannelType, channels);
    EXPECT_EQ(f.s.test.TestChanged, 1);
    EXPECT_EQ(f.s.ui.NewTestInProgress, 0);
    EXPECT_EQ(readFile(f.path("zlgdata/Shop/Run7.cfg")), file);
    EXPECT_TRUE(f.d.shown.empty());
}

TEST(NewTestWindow, AddCustomerRefusesTakenNamesAndMakesTheFolder)
{
    NewTestFixture f;
    // The answers are used in order: a taken name, OK to the message about it, another taken name,
    // OK again, and then a free one. Prompts and messages alternate in the recorded texts, which
    // puts the two refusals at positions 1 and 3.
    f.d.answerText("my-tests");   // taken, in another case
    f.d.answer(MsgAnswer::OK);
    f.d.answerText("Examples");
    f.d.answer(MsgAnswer::OK);
    f.d.answerText("Big Block");
    EXPECT_TRUE(AddCustomerFolder(f.s, f.d));
    EXPECT_TRUE(std::filesystem::is_directory(f.path("zlgdata/Big Block")));
    EXPECT_EQ(f.s.comms.SelectedTestFolder, "Big Block");
    const auto t = f.d.texts();
    EXPECT_EQ(t[1], "This Customer Name already exists.  Try another.");
    EXPECT_EQ(t[3], "This Customer Name already exists.  Try another.");
    // An empty name ends the dialog with no folder made, and the caller learns it from the false
    // result.
    f.d.answerText("");
    EXPECT_FALSE(AddCustomerFolder(f.s, f.d));
}

// The label shows the name passed in, with a question mark for an empty one, while the caption and
// the EZ help depend on the stored type. The trailing spaces of the captions are part of the
// compared text. Types 1 and -1 get an empty caption.
TEST(NewTestWindow, SummaryAndStartCaptionFollowTheLoggerType)
{
    NewTestFixture f;
    const struct { std::string type, name, label, caption; bool ez; } cases[] = {
        {"2", "Zephlog II", "Type: Zephlog II", "Download Data (Ctrl+N)   ", false},
        {"4", "Zephlog III USB", "Type: Zephlog III USB", "Download Data (Ctrl+N)   ", false},
        {"7", "Zephlog EZ", "Type: Zephlog EZ", "Save Data (Ctrl+N)   ", true},
        {"3", "Nimbulus II", "Type: Nimbulus II", "Save Data (Ctrl+N)   ", false},
        {"1", "4 Channel Zephlog", "Type: 4 Channel Zephlog", "", false},
        {"-1", "", "Type: ?", "", false},
    };
    for (const auto& c : cases) {
        f.item(kSpecLogger, kLoggerTypeItem) = c.type;
        const NewTestSummary m = ShowNewTestSummary(f.s, c.name);
        EXPECT_EQ(m.labels[0], c.label);
        EXPECT_EQ(m.startCaption, c.caption) << c.type;
        EXPECT_EQ(m.showEzTroubleshoot, c.ez) << c.type;
    }
    // The same value of item 51 is shown under both torque methods, so just the wording in front
    // of it may change between the two checks.
    f.item(kSpecDyno, 51) = "2.5";
    f.item(kSpecDyno, kTorqueMethodItem) = "0";
    EXPECT_EQ(ShowNewTestSummary(f.s, "x").labels[1], "Inertia Dyno:  2.5 lb x ft^2");
    f.item(kSpecDyno, kTorqueMethodItem) = "-97";
    EXPECT_EQ(ShowNewTestSummary(f.s, "x").labels[1], "Absorber Dyno with Torque Arm:  2.5 lb x ft^2");
}

// ---- Start New Test -------------------------------------------------------------

TEST(StartNewTest, ChecksInOrderAndRefusalsChangeNothing)
{
    // The order of the checks is proved by spoiling two things at once. The row with no file name,
    // for example, also has no operator, and the message must still be about the file name.
    // Swapping two checks in StartNewTest makes the matching row fail.
    struct Case {
        const char* what;
        std::function<void(NewTestFixture&, NewTestChoices&)> set;
        std::vector<MsgAnswer> answers;
        std::string lastText;   // start of the last message
    };
    const Case cases[] = {
        {"conditions blanked, No", [](NewTestFixture&, NewTestChoices& c) { c.keepConditions = false; c.fileName = ""; },
         {MsgAnswer::No}, "You have asked for the Weather settings"},
        {"no file name", [](NewTestFixture&, NewTestChoices& c) { c.fileName = "  "; c.operatorName = ""; },
         {MsgAnswer::OK}, "A valid File Name (test name) must be entered"},
        {"no operator", [](NewTestFixture&, NewTestChoices& c) { c.operatorName = " "; c.engineNumber = ""; },
         {MsgAnswer::OK}, "Operator must be Picked"},
        {"no engine number", [](NewTestFixture& f, NewTestChoices& c) {
             c.engineNumber = "";
             // A missing engine number is refused when this preference is 0. The loop sets 1
             // beforehand, so the other rows do not run into this check.
             f.s.prefs.Pref[kPrefRequireEngineNumber] = 0;
             c.folder = "EXAMPLES";
         }, {MsgAnswer::OK}, "Engine # must be Assigned"},
        {"examples folder", [](NewTestFixture&, NewTestChoices& c) { c.folder = "examples"; c.fileName = "a/b"; },
         {MsgAnswer::OK}, "The program requires that you choose a different Customer Name than 'EXAMPLES'."},
        {"bad name", [](NewTestFixture&, NewTestChoices& c) { c.fileName = "a/b"; },
         {MsgAnswer::OK}, "The name you entered:"},
        {"existing file, No", [](NewTestFixture& f, NewTestChoices& c) {
             // The file on disk is Pull1 and the entry is pull1.cfg, so the existing test must be
             // found in spite of the different letters. No to the overwrite question leads to a
             // second message, hence two answers.
             f.addTest("My-Tests", "Pull1", "1", {}, false);
             c.fileName = "pull1.cfg";
         }, {MsgAnswer::No, MsgAnswer::OK}, "Change either the New Test Name or New Customer Name or both"},
    };
    for (const auto& k : cases) {
        NewTestFixture f;
        f.s.prefs.Pref[kPrefRequireEngineNumber] = 1;
        NewTestChoices c = f.choices();
        k.set(f, c);
        // Taken after the row's own changes, so that only what StartNewTest does is compared.
        const auto before = f.s.specs.SpecStrings;
        for (MsgAnswer a : k.answers) f.d.answer(a);
        EXPECT_FALSE(f.start(c)) << k.what;
        // As many messages as answers means that no later check spoke up. This has to stop the row
        // on failure, because back() on an empty list is undefined.
        ASSERT_EQ(f.d.shown.size(), k.answers.size()) << k.what;
        EXPECT_EQ(f.d.shown.back().text.rfind(k.lastText, 0), 0u) << k.what << ": " << f.d.shown.back().text;
        EXPECT_EQ(f.s.specs.SpecStrings, before) << k.what;
        EXPECT_EQ(f.s.flags.DownloadFlagA, 0) << k.what;
        EXPECT_TRUE(f.downloads.empty());
        EXPECT_EQ(f.closed, 0);
    }
}

// A track type is changed to 3 without a question, while Custom is changed only if the user
// agrees, and only asked about when the warning is on.
TEST(StartNewTest, TrackTypesBecomeTheDynoRunAndOthersMayBeSwitched)
{
    NewTestFixture f;
    NewTestChoices c = f.choices();
    c.runType = 1;
    c.fileName = "";   // refused later: the run type is corrected all the same
    f.d.answer(MsgAnswer::OK);
    EXPECT_FALSE(f.start(c));
    EXPECT_EQ(c.runType, 3);

    // Custom with the warning on: the question, Yes switches.
    f.s.prefs.Pref[kPrefWarnNotDynoRun] = 0;
    c.runType = 4;
    f.d.shown.clear();
    // Two answers are needed: Yes to the switch, then OK to the refusal, because the file name is
    // still empty from above.
    f.d.answer(MsgAnswer::Yes);
    f.d.answer(MsgAnswer::OK);
    EXPECT_FALSE(f.start(c));
    EXPECT_EQ(f.d.shown[0].title, "Switch Type of Run to 'Meas Tq/HP from Accel' ?");
    EXPECT_EQ(f.d.shown[0].text.rfind("You have specified the 'Type of Run' as 'Custom'.", 0), 0u);
    EXPECT_EQ(c.runType, 3);

    // With the warning off, Custom starts without a question.
    f.s.prefs.Pref[kPrefWarnNotDynoRun] = 1;
    // Fresh choices, since the old ones have lost their file name and had their run type switched.
    c = f.choices();
    c.runType = 4;
    f.d.shown.clear();
    EXPECT_TRUE(f.start(c));
    EXPECT_TRUE(f.d.shown.empty());
    EXPECT_EQ(f.item(kSpecConditions, kRunTypeItem), "4");
}

TEST(StartNewTest, TheStoreHoldsTheMastersAndTheKeptGroups)
{
    NewTestFixture f;
    f.writeMasters();
    // A title line is followed by three corrections. The first goes to channel 15, the second to
    // channel 13 and the third to channel 16: .5 to the barometer, -1.25 to the air temperature
    // and 0 to the humidity.
    writeFile(f.path("WethrCal.kvo"), "Weather calibration\r\n.5\r\n-1.25\r\n0\r\n");
    f.s.channels.ChannelType[16] = "Humidity (corr: 4)";   // the master's text wins
    // These items get real values first, so that the blanking can be seen. Item 0 must become -1,
    // while items 1 and 40 must become empty.
    f.item(kSpecEngine, 1) = "4.030";                       // bore, typed
    f.item(kSpecEngine, 40) = "Smith Racing";               // customer, a choice
    f.item(kSpecEngine, 0) = "2";
    // The correction standard has to survive the blanking of its group, while item 1 of the same
    // group has to go.
    f.item(kSpecConditions, kCorrectionStandardItem) = "2";
    f.item(kSpecConditions, 1) = "29.92";
    f.s.specs.notes.EngineNotes = "old notes";
    f.s.runs.BackupTipState = 0;
    // The time is written on a twelve-hour clock with no leading zero, so 15:07 gives 3:07 pm.
    // Month and day are padded to two digits.
    f.fake.clock.date = {2026, 3, 9, 15, 7, 0};

    NewTestChoices c = f.choices();
    c.keepEngine = false;
    c.keepConditions = false;
    // The same question answered with No ends the start, as the first row of the refusal table
    // shows.
    f.d.answer(MsgAnswer::Yes);   // blank out the test conditions
    ASSERT_TRUE(f.start(c));

    EXPECT_EQ(f.closed, 1);
    ASSERT_EQ(f.downloads.size(), 1u);
    EXPECT_EQ(f.downloads[0], f.path("zlgdata/My-Tests/Pull1.CFG"));
    EXPECT_EQ(f.s.flags.DownloadFlagA, 1);
    EXPECT_EQ(f.s.ui.NewTestInProgress, 0);
    // Masters.
    EXPECT_EQ(f.item(kSpecLogger, kLoggerTypeItem), "4");
    EXPECT_EQ(f.item(kSpecDyno, 51), "1234");
    EXPECT_EQ(f.s.channels.ChannelName[15], "Barometer");
    // Engine blanked: choices -1, the customer and typed items empty.
    EXPECT_EQ(f.item(kSpecEngine, 0), "-1");
    EXPECT_EQ(f.item(kSpecEngine, 40), "");
    EXPECT_EQ(f.item(kSpecEngine, 1), "");
    EXPECT_EQ(f.s.specs.notes.EngineNotes, "");
    EXPECT_EQ(f.s.test.EngineFilePath, "");
    // Test conditions blanked but items 0, 12, 13 kept; never blank or negative.
    EXPECT_EQ(f.item(kSpecConditions, 1), "");
    EXPECT_EQ(f.item(kSpecConditions, kCorrectionStandardItem), "2");
    // A blanked choice is -1, which these items must not keep. An empty text counts as 0 for Val
    // and would pass here, so the inertia correction is also tested for being non-empty.
    for (int i : {0, 7, 12, 13}) EXPECT_GE(Val(f.item(kSpecConditions, i)), 0) << i;
    EXPECT_FALSE(Trim(f.item(kSpecConditions, kInertiaCorrectionItem)).empty());
    // The choices of the window.
    EXPECT_EQ(f.item(kSpecEngine, kEngineNumberItem), "E-77");
    EXPECT_EQ(f.item(kSpecConditions, 23), "Dana");
    EXPECT_EQ(f.item(kSpecConditions, kRunTypeItem), "3");
    EXPECT_EQ(f.s.specs.notes.TestNotes, "Fresh cam");
    EXPECT_EQ(f.s.test.TestTime, "3:07 pm");
    EXPECT_EQ(f.s.test.TestDate, "03/09/2026");
    EXPECT_EQ(f.s.runs.BackupTipState, 1);
    // The USB box's weather channels: barometer, humidity, air temperature.
    EXPECT_EQ(f.s.channels.ChannelType[15], "Baro Sensor (corr: .5)");
    EXPECT_EQ(f.s.channels.ChannelType[16], "Humidity");   // a correction of 0 takes none
    EXPECT_EQ(f.s.channels.ChannelType[13], "Air Temp (corr: -1.25)");
    EXPECT_EQ(f.s.channels.ChannelType[17], "0-5 Volts");
    // headnum gained the record.
    const auto records = ReadEngineNumbers(f.s);
    ASSERT_TRUE(records && !records->empty());
    EXPECT_EQ((*records)[0].number, "E-77");
    EXPECT_EQ((*records)[0].time, "3:07 pm");
}

TEST(StartNewTest, CommentsNotKeptAndFamilyOneWeatherChannels)
{
    NewTestFixture f;
    f.writeMasters(kLogger14Channel);   // the family with internal weather sensors
    writeFile(f.path("WethrCal.kvo"), "t\r\n1\r\n2\r\n3\r\n");
    // Starts non-empty, so that an empty value afterwards proves that the comment hook was called
    // with an empty text.
    std::string shown = "x";
    NewTestChoices c = f.choices();
    // The choices still carry a comment; with the flag off it must reach neither the notes nor the
    // window.
    c.keepComments = false;
    LibraryWindows w = f.windows();
    w.showComment = [&](const std::string& t) { shown = t; };
    ASSERT_TRUE(StartNewTest(f.s, f.d, f.fake.clock, c, w));
    EXPECT_EQ(shown, "");
    EXPECT_EQ(f.s.specs.notes.TestNotes, "");
    // The family decides which channels are corrected, so the checks below mean nothing if it is
    // another one.
    ASSERT_EQ(f.s.dat.LoggerFamily, 1);
    // The three numbers go to channels 12, 14 and 13 in that order, so channel 13 gets the third
    // number here but the second one with family 3.
    EXPECT_EQ(f.s.channels.ChannelType[12], "Family one baro (corr: 1)");
    EXPECT_EQ(f.s.channels.ChannelType[13], "Air Temp (corr: 3)");
    EXPECT_EQ(f.s.channels.ChannelType[14], "Family one temp (corr: 2)");
}

TEST(StartNewTest, ExistingFileWithYesGoesOn)
{
    NewTestFixture f;
    // The same clash as in the refusal table, but answered with Yes: the start then goes on to the
    // download window after this one question.
    f.addTest("My-Tests", "Pull1", "1", {}, false);
    NewTestChoices c = f.choices();
    f.d.answer(MsgAnswer::Yes);
    EXPECT_TRUE(f.start(c));
    EXPECT_EQ(f.d.shown[0].title, "File Name Already Exists");
    EXPECT_EQ(f.downloads.size(), 1u);
}

// A start whose download saves no new test (a refused logger type, an
// abort, no retry, a device fault) puts the current test back as it was:
// the next save of it writes the same bytes.
TEST(StartNewTest, NoNewTestSavedLeavesTheCurrentTestAsItWas)
{
    NewTestFixture f;
    f.writeMasters();
    f.addTest("Shop", "Run7", "300");
    f.openCurrent("Shop\\Run7.cfg");
    // Saving once first brings the file into the form that SaveFile writes. The later save can
    // then be compared byte for byte.
    f.s.files.SaveMode = 2;
    SaveFile(f.s, f.d);
    const std::string cfg = f.path("zlgdata/Shop/Run7.cfg");
    const std::string bytes = readFile(cfg);
    const CurrentTestCopy before = CopyCurrentTest(f.s);
    std::string comment = "x";
    f.downloadSaves = false;
    NewTestChoices c = f.choices();
    // Blanking the engine group makes the start change more of the store, so putting it back is a
    // real test.
    c.keepEngine = false;
    LibraryWindows w = f.windows();
    w.showComment = [&](const std::string& t) { comment = t; };
    // The result is true although no test was saved: it tells that the start got past its checks,
    // not that a new test exists.
    ASSERT_TRUE(StartNewTest(f.s, f.d, f.fake.clock, c, w));
    ASSERT_EQ(f.downloads.size(), 1u);
    EXPECT_EQ(f.s.specs.SpecStrings, before.specs.SpecStrings);
    EXPECT_EQ(f.s.channels.ChannelType, before.channels.ChannelType);
    EXPECT_EQ(f.s.channels.ChannelInUse, before.channels.ChannelInUse);
    EXPECT_EQ(f.s.specs.notes.TestNotes, before.specs.notes.TestNotes);
    // The start had handed the new comment to the window, so the old notes must be handed over
    // again when the test is put back.
    EXPECT_EQ(comment, before.specs.notes.TestNotes);
    EXPECT_EQ(f.s.test.CurrentTestPath, before.test.CurrentTestPath);
    EXPECT_EQ(f.s.test.TestDate, before.test.TestDate);
    EXPECT_EQ(f.s.test.TestTime, before.test.TestTime);
    EXPECT_EQ(f.s.test.EngineFilePath, before.test.EngineFilePath);
    // No test took the engine number: the registry has no record of it.
    EXPECT_FALSE(std::filesystem::exists(f.path("headnum.kvo")));
    f.s.files.SaveMode = 2;
    SaveFile(f.s, f.d);
    EXPECT_EQ(readFile(cfg), bytes);
}

// The same through the window's load, which put the masters (another logger
// type, other channels) into the store before Start: what comes back is the
// test the window was opened on, in memory as well as on disk.
TEST(StartNewTest, NoNewTestSavedPutsBackTheTestTheWindowWasOpenedOn)
{
    NewTestFixture f;
    f.writeMasters(kLoggerZephlog2);
    f.addTest("Shop", "Run7", "300");
    f.openCurrent("Shop\\Run7.cfg");
    // The leading space is deliberate. The text must come back exactly as it was, not rewritten
    // from its number.
    f.item(kSpecLogger, kLoggerTypeItem) = " 4";
    // A channel in use with a name of its own, which the masters would overwrite or drop if only
    // the specs were restored.
    f.s.channels.ChannelInUse[25] = 1;
    f.s.channels.ChannelName[25] = "GPS Lat.";
    f.s.files.SaveMode = 2;
    SaveFile(f.s, f.d);
    const std::string cfg = f.path("zlgdata/Shop/Run7.cfg");
    const std::string bytes = readFile(cfg);
    // Taken before the load, because afterwards the store holds the masters' logger and channels.
    const CurrentTestCopy before = CopyCurrentTest(f.s);

    f.s.ui.NewTestInProgress = 1;
    const NewTestStart v = LoadNewTest(f.s, f.d, kRunTypes);
    ShowNewTestSummary(f.s, "Zephlog II");
    ASSERT_EQ(f.item(kSpecLogger, kLoggerTypeItem), "2") << "the window shows the masters";
    f.downloadSaves = false;
    NewTestChoices c = f.choices();
    // By now the store no longer holds the test that was opened, so the copy made by the load is
    // passed along. It is passed by pointer and must stay alive until the call returns. The empty
    // argument before it means that nothing is called on closing.
    ASSERT_TRUE(StartNewTest(f.s, f.d, f.fake.clock, c, f.windows(), {}, &v.asOpened));
    ASSERT_EQ(f.downloads.size(), 1u);
    EXPECT_EQ(f.s.specs.SpecStrings, before.specs.SpecStrings);
    EXPECT_EQ(f.s.channels.ChannelKind, before.channels.ChannelKind);
    EXPECT_EQ(f.s.channels.ChannelInUse, before.channels.ChannelInUse);
    EXPECT_EQ(f.s.channels.ChannelName, before.channels.ChannelName);
    EXPECT_EQ(f.s.channels.ChannelType, before.channels.ChannelType);
    EXPECT_EQ(f.s.dat.LoggerFamily, before.dat.LoggerFamily);
    EXPECT_EQ(f.s.test.CurrentTestPath, before.test.CurrentTestPath);
    // Checked before the next save, so that a write made by the failed start itself would show.
    EXPECT_EQ(readFile(cfg), bytes);
    f.s.files.SaveMode = 2;
    SaveFile(f.s, f.d);
    EXPECT_EQ(readFile(cfg), bytes);
}

// An old correction is cut off together with the spaces before it, and a new one is added after
// one space. A text that was nothing but a correction therefore ends up with a leading space, and
// a correction of 0 just removes the old one.
TEST(WeatherCorrectionText, ReplacesOrRemovesTheOldCorrection)
{
    const struct { std::string text; double corr; std::string want; } cases[] = {
        {"Baro", .5, "Baro (corr: .5)"},
        {"Baro (corr: 3)", -1.25, "Baro (corr: -1.25)"},
        {"Baro  (corr: 3)", 0, "Baro"},
        {"Baro", 0, "Baro"},
        {"(corr: 1)", 2, " (corr: 2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithWeatherCorrection(c.text, c.corr), c.want) << c.text;
    // The order is part of the result: the numbers of the calibration file are matched to these
    // positions as first, third, second. With family 3 the second number, the temperature, thus
    // lands on channel 13, the last entry.
    EXPECT_EQ(WeatherCorrectionChannels(3), (std::vector<int>{15, 16, 13}));
    EXPECT_EQ(WeatherCorrectionChannels(1), (std::vector<int>{12, 13, 14}));
    EXPECT_TRUE(WeatherCorrectionChannels(2).empty());
}

} // namespace
} // namespace zl::test
