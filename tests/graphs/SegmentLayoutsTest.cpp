// Segment layouts: the two-line file, saving under a name (refused names,
// overwriting), using a layout on a map of another size, the damaged files
// and deleting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "calc/LogBookSlots.h"
#include "calc/Segments.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "graphs/SegmentLayouts.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Compared as a whole text when the refusals are counted, so it has to match the message to the
// letter.
constexpr const char* kBadName =
    "The program can not use this name.  Try again, using just letters and numbers (not special characters).";

struct Layouts : ::testing::Test {
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    ProgramState s;
    // The spec layout is set before segmentItem() is used, because the slot is worked out from it,
    // and the test path is set before it is split. Only lap.LAP is written here. As lap.cfg does
    // not exist yet, TestSaved() can tell whether a command saved the test.
    void SetUp() override
    {
        s.programFolder = folder.path();
        s.layout = dynoEditionSpecLayout();
        fs::create_directories(folder.path() + "/zlgdata/My-Tests");
        s.test.CurrentTestPath = folder.path() + "/zlgdata/My-Tests/lap.cfg";
        SplitCurrentTestPath(s);
        test::writeFile(folder.path() + "/zlgdata/My-Tests/lap.LAP", " 1 \r\n 0 , 10 , 1 , 200 \r\n");
    }
    // Returns a reference into the spec strings, so tests both set and read the stored segment
    // list through it.
    std::string& segmentItem() { return s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)]; }
    std::string layoutFile(const std::string& name) const { return folder.path() + "/Segments/" + name; }
    bool TestSaved() const { return fs::exists(folder.path() + "/zlgdata/My-Tests/lap.cfg"); }
    // The test's segments, on a map of `points`, saved as layout `name`.
    void saveLayout(const std::string& name, int points, const std::string& segments)
    {
        s.map.MapPointCount = points;
        segmentItem() = segments;
        dialogs.answerText(name);
        ASSERT_TRUE(SaveSegmentLayout(s, dialogs));
    }
};

// The first line is the point count of the map the layout was made on, the second the segment
// list, kept with its leading spaces. Reading also takes bare LF and a last line without an
// ending. A count that can not be read comes back as 0, as it does for an empty text.
TEST(SegmentLayoutText, TwoLines)
{
    EXPECT_EQ(SegmentLayoutText(1000, "  200  ~  600"), " 1000 \r\n  200  ~  600\r\n");
    const SegmentLayout l = ReadSegmentLayoutText(" 1000 \n  200  ~  600");
    EXPECT_EQ(l.pointCount, 1000);
    EXPECT_EQ(l.segments, "  200  ~  600");
    EXPECT_EQ(ReadSegmentLayoutText("").pointCount, 0);
    EXPECT_EQ(ReadSegmentLayoutText("abc\r\n 1 ").pointCount, 0);
}

TEST(SegmentLayoutText, RescaledToTheCurrentMap)
{
    // Each boundary is multiplied by the current point count and divided by the saved one: 200 *
    // 500 / 1000 = 100.
    EXPECT_EQ(RescaleSegmentBounds({200, 400, 600, 1000}, 1000, 500), (std::vector<double>{100, 200, 300, 500}));
    // The product rounded, halves to the even number.
    EXPECT_EQ(RescaleSegmentBounds({250, 301, 303, 1000}, 1000, 500), (std::vector<double>{125, 150, 152, 500}));
    // On a map of its own length a layout gives its very points.
    EXPECT_EQ(RescaleSegmentBounds({269, 342, 447, 851, 1158}, 1158, 1158),
              (std::vector<double>{269, 342, 447, 851, 1158}));
    // Maps past 32767 points keep their boundaries.
    EXPECT_EQ(RescaleSegmentBounds({20000, 40000}, 40000, 60000), (std::vector<double>{30000, 60000}));
    // Three spaces stand before each number, one more than in the lists these tests type in. A
    // list written by the program can therefore differ in text from the saved one though its
    // points are the same.
    EXPECT_EQ(RescaledSegmentText({100, 200, 500}), "   100  ~   200  ~   500");
}

TEST_F(Layouts, SavedOnOneMapUsedOnAnother)
{
    s.map.MapPointCount = 1000;
    segmentItem() = "  200  ~  400  ~  600  ~  1000";
    dialogs.answerText("Oval Track");
    ASSERT_TRUE(SaveSegmentLayout(s, dialogs));
    EXPECT_EQ(test::readFile(layoutFile("Oval Track")), " 1000 \r\n  200  ~  400  ~  600  ~  1000\r\n");
    EXPECT_EQ(dialogs.shown[0].text, "Under what name should these current Segment Settings be saved?");

    // Another test of the track, mapped at 500 points.
    s.map.MapPointCount = 500;
    // Emptied so that the segments found afterwards can only come from the layout file.
    segmentItem() = "";
    dialogs.answer(MsgAnswer::Yes);
    ASSERT_TRUE(PickSegmentLayout(s, dialogs, "Oval Track", false));
    const test::ShownDialog& q = dialogs.shown.back();
    EXPECT_EQ(q.title, "Use Settings From Oval Track?");
    EXPECT_EQ(q.text, "Use the Segments saved under the name:\r\r      Oval Track\r\rAnswer Yes and the current Segment "
                      "settings will be overwritten by these saved Segment settings.");
    EXPECT_EQ(q.defaultButton, 1);
    // Using a layout has to bring four places into step: the count, the boundaries, the stored
    // text and the points drawn on the map. The map is half as long as the saved one, so 200, 400,
    // 600 and 1000 are halved. The test is then saved as well.
    EXPECT_EQ(s.runs.SegmentCount, 4);
    EXPECT_EQ(s.runs.SegmentBounds, (std::vector<double>{100, 200, 300, 500}));
    EXPECT_EQ(segmentItem(), "   100  ~   200  ~   300  ~   500");
    EXPECT_EQ(s.map.SegmentDrawPoint, (std::vector<int>{100, 200, 300, 500}));
    EXPECT_TRUE(TestSaved());
}

// A layout picked for a test whose spec file may not be written (marked
// read-only) is refused before the question: one message names the file,
// and the test keeps its segments, on the disk as in memory.
TEST_F(Layouts, ATestThatMayNotBeWrittenKeepsItsSegments)
{
    saveLayout("Oval Track", 1000, "  200  ~  400  ~  600  ~  1000");
    segmentItem() = "  500  ~  1000";
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    // Puts lap.cfg on the disk, since the fixture does not, so that there is a file to mark
    // read-only.
    SaveFile(s, dialogs);
    const std::string cfg = folder.path() + "/zlgdata/My-Tests/lap.cfg";
    ASSERT_TRUE(fs::exists(cfg));
    fs::permissions(cfg, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Taken after the layout and the test were written and the file was marked, so that a
    // difference later can only come from the pick.
    const auto before = test::folderHashes(folder.path());
    // The dialogs of the two saves are dropped, so the count of one below belongs to the pick
    // alone. No Yes is queued, as the question must not be reached.
    dialogs.shown.clear();
    dialogs.autoOk = true;   // what is in the way is told
    EXPECT_FALSE(PickSegmentLayout(s, dialogs, "Oval Track", false));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(cfg), std::string::npos) << dialogs.shown[0].text;
    EXPECT_NE(dialogs.shown[0].text.find("The Segment settings are unchanged."), std::string::npos);
    EXPECT_EQ(segmentItem(), "  500  ~  1000");
    EXPECT_EQ(test::folderHashes(folder.path()), before);
    // Owner write is given back, so the file is not left read-only when the fixture ends.
    fs::permissions(cfg, fs::perms::owner_write, fs::perm_options::add);
}

// Refused names and a No all lead back to the name question within the same call. Only the Yes
// writes, and it replaces the whole file: the list of the first save, 5, becomes 7.
TEST_F(Layouts, ExistingNamesAndRefusedNames)
{
    s.map.MapPointCount = 10;
    segmentItem() = "  5";
    dialogs.answerText("A");
    ASSERT_TRUE(SaveSegmentLayout(s, dialogs)) << ::testing::PrintToString(dialogs.texts());
    segmentItem() = "  7";
    // A path, a name with "..", an existing name answered No, then Yes.
    dialogs.answerText("..\\..\\escape");
    dialogs.answer(MsgAnswer::OK);
    dialogs.answerText("x..y");
    dialogs.answer(MsgAnswer::OK);
    dialogs.answerText("A");
    dialogs.answer(MsgAnswer::No);
    dialogs.answer(MsgAnswer::OK);
    dialogs.answerText("A");
    dialogs.answer(MsgAnswer::Yes);
    ASSERT_TRUE(SaveSegmentLayout(s, dialogs)) << ::testing::PrintToString(dialogs.texts());
    const auto texts = dialogs.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kBadName), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Try entering a different name."), 1);
    EXPECT_EQ(test::readFile(layoutFile("A")), " 10 \r\n  7\r\n");
    EXPECT_FALSE(fs::exists(folder.path() + "/escape"));
    EXPECT_FALSE(fs::exists(folder.path() + "/Segments/x..y"));
    // An empty answer ends the command.
    dialogs.answerText("");
    EXPECT_FALSE(SaveSegmentLayout(s, dialogs));
}

TEST_F(Layouts, DamagedFilesChangeNothing)
{
    fs::create_directories(folder.path() + "/Segments");
    // The text, the boundaries and the count agree at the start, so a partial change to one of
    // them would show.
    segmentItem() = "  120  ~  480";
    s.runs.SegmentBounds = {120, 480};
    s.runs.SegmentCount = 2;
    s.map.MapPointCount = 1158;
    // The queued Yes answers the question, and autoOk answers the message that follows it.
    dialogs.autoOk = true;
    // A first line that is no count, and a good count over no segment list.
    for (const char* bytes : {" 0 \r\n  10  ~  20\r\n", "text\r\n  10\r\n", "", " 1158 \r\nhello world\r\n",
                              " 1158 \r\n\r\n", " 1158 \r\n"}) {
        test::writeFile(layoutFile("Bad"), bytes);
        const auto before = test::folderHashes(folder.path());
        // The list of shown dialogs grows over the loop, so each round counts from where it began:
        // the question and the message make two.
        const size_t shown = dialogs.shown.size();
        dialogs.answer(MsgAnswer::Yes);
        EXPECT_FALSE(PickSegmentLayout(s, dialogs, "Bad", false)) << bytes;
        ASSERT_EQ(dialogs.shown.size(), shown + 2) << ::testing::PrintToString(dialogs.texts());
        EXPECT_EQ(dialogs.texts().back(), kLayoutNoSegments) << bytes;
        EXPECT_EQ(test::folderHashes(folder.path()), before) << bytes;
        EXPECT_EQ(s.runs.SegmentBounds, (std::vector<double>{120, 480})) << bytes;
        EXPECT_EQ(s.runs.SegmentCount, 2) << bytes;
    }
    // A file that does not exist gets another message than one with bad contents, though it too
    // comes only after the question.
    dialogs.answer(MsgAnswer::Yes);
    EXPECT_FALSE(PickSegmentLayout(s, dialogs, "Gone", false));
    EXPECT_EQ(dialogs.texts().back(), "Segments saved to 'Gone' seem to be corrupted and can not be Opened.");
    EXPECT_EQ(segmentItem(), "  120  ~  480");
    EXPECT_FALSE(TestSaved());
}

TEST_F(Layouts, UsedOnTheMapItWasMadeOnGivesItsVeryPoints)
{
    // Equal point counts make the scaling 1158 / 1158, so no boundary may move by rounding. The
    // text is still written anew, with three spaces before each number, even before the four
    // digits of 1158.
    saveLayout("Same Map", 1158, "  269  ~  342  ~  447  ~  851  ~  1158");
    segmentItem() = "";
    dialogs.answer(MsgAnswer::Yes);
    ASSERT_TRUE(PickSegmentLayout(s, dialogs, "Same Map", false));
    EXPECT_EQ(s.runs.SegmentBounds, (std::vector<double>{269, 342, 447, 851, 1158}));
    EXPECT_EQ(segmentItem(), "   269  ~   342  ~   447  ~   851  ~   1158");
}

// With true as the last argument the layout file is removed, but only after a Yes; a No returns
// false and leaves it. The deletion also saves the test, although its segments did not come from
// this layout.
TEST_F(Layouts, DeleteAsksThenDeletesAndSavesTheTest)
{
    fs::create_directories(folder.path() + "/Segments");
    test::writeFile(layoutFile("Old"), " 10 \r\n  5\r\n");
    dialogs.answer(MsgAnswer::No);
    EXPECT_FALSE(PickSegmentLayout(s, dialogs, "Old", true));
    EXPECT_TRUE(fs::exists(layoutFile("Old")));
    EXPECT_EQ(dialogs.shown.back().title, "Delete Settings From Old?");
    EXPECT_EQ(dialogs.shown.back().text, "Delete the Segments saved under the name:\r\r      Old\r\r");
    dialogs.answer(MsgAnswer::Yes);
    EXPECT_TRUE(PickSegmentLayout(s, dialogs, "Old", true));
    EXPECT_FALSE(fs::exists(layoutFile("Old")));
    EXPECT_TRUE(TestSaved());
}

} // namespace
} // namespace zl
