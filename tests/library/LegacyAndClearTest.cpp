// The old 37-line test format and clearing a spec group.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/TextFile.h"
#include "library/ClearSpecs.h"
#include "library/LegacySpecFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeDialogs;

// Builds a 37-line test file in memory, runs it through ReadLegacyTestFile and checks where each
// line lands, then covers CheckFileEdition, READCFG and ClearSpecs. The builder fills lines with
// "L" plus their own number, so a value such as "L32" found in a spec slot names the line it came
// from. The two fixtures set the spec layout first, because their item() helper needs it to turn a
// section and item into a slot. FakeDialogs stands in for the user, supplying answers and
// recording what was shown.
std::string legacyFile(const std::string& line30, const std::string& type)
{
    // Index 0 stays unused so that an index equals its line number in the file, counted from 1.
    std::vector<std::string> lines(38);
    lines[1] = "ZLG1100CFG-KVO";
    for (int i = 2; i <= 37; ++i)
        lines[i] = "L" + std::to_string(i);
    lines[2] = "note";
    // A line of blanks within the notes; the expected TestNotes run from L4 straight to L6.
    lines[5] = "   ";
    const char* gears[] = {"3.5", "2.1", "0", "1.2", "0", "0"};
    for (int g = 0; g < 6; ++g)
        lines[18 + g] = gears[g];
    lines[15] = "C";
    lines[17] = "F";
    lines[25] = type;
    lines[26] = "6";
    lines[27] = "2";
    lines[29] = "Not Used";
    // This line decides the variant: "Y" gives FileFormatCheck 1, while "12" gives 2 and is kept
    // as the type of channel 4.
    lines[30] = line30;
    std::string bytes;
    for (int i = 1; i <= 37; ++i)
        bytes += lines[i] + "\r\n";
    return bytes;
}

class LegacyTest : public ::testing::Test {
protected:
    ProgramState s;
    FakeDialogs d;
    int converted = 0;
    void SetUp() override { s.layout = dynoEditionSpecLayout(); }
    void read(const std::string& bytes, int mode = 3)
    {
        TextReader in = TextReader::fromBytes(bytes);
        std::string first;
        in.readLine(first);
        ReadLegacyTestFile(s, d, in, first, mode, converted);
    }
    std::string& item(int section, int i) { return s.specs.SpecStrings[s.layout.slot(section, i)]; }
};

TEST_F(LegacyTest, VariantOneMapsItsLinesIntoTheSpecsAndChannels)
{
    // The file has no line for channel 9, so this old name shows whether a load clears channels it
    // does not fill.
    s.channels.ChannelName[9] = "left over";
    read(legacyFile("Y", "Measure Tq/HP"));
    EXPECT_TRUE(d.shown.empty());   // a measuring test is no other kind
    EXPECT_EQ(s.files.FileFormatCheck, 1);
    EXPECT_EQ(s.specs.notes.TestNotes, "note\r\nL3\r\nL4\r\nL6\r\nL7\r\nL8\r\n");
    EXPECT_EQ(item(4, 0), "L9");
    EXPECT_EQ(item(4, 7), "L10");
    EXPECT_EQ(item(4, 9), "0");
    EXPECT_EQ(item(4, 4), "1");
    // The count stops at the first zero gear, so the 1.2 in fourth place is not counted.
    EXPECT_EQ(item(4, 8), "2");       // 3.5, 2.1, then 0
    EXPECT_EQ(item(4, 13), "0");
    EXPECT_EQ(item(4, 5), "0");
    EXPECT_EQ(item(3, 7), "3");
    EXPECT_EQ(item(3, 0), "1");       // line 31 is not "N"
    EXPECT_EQ(item(3, 1), "L32");
    EXPECT_EQ(item(3, 4), "L35");
    EXPECT_EQ(item(1, 0), "0");
    EXPECT_EQ(s.specs.SpecStrings[s.layout.slot(1, 1)], "-1");   // a choice slot emptied
    EXPECT_EQ(s.channels.ChannelType[1], "6 Cylinder,  2 Stroke");
    EXPECT_EQ(s.channels.ChannelName[1], "EngRPM");
    EXPECT_EQ(s.channels.ChannelType[2], "L28");
    EXPECT_EQ(s.channels.ChannelInUse[2], 1);
    EXPECT_EQ(s.channels.ChannelName[3], "Chnl #3");
    EXPECT_EQ(s.channels.ChannelInUse[3], 0);   // "Not Used"
    EXPECT_EQ(s.channels.ChannelType[4], "");
    EXPECT_EQ(s.channels.ChannelName[9], "");
}

TEST_F(LegacyTest, OtherKindsOfTestAskAndBecomeCustom)
{
    d.answer(MsgAnswer::Yes);
    read(legacyFile("12", "Drag Race"));
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].title, "Program Can NOT Analyze as Drag Race");
    // rfind with position 0 can match only at the start, so this checks how the text begins and
    // leaves its ending open.
    EXPECT_EQ(d.shown[0].text.rfind("This version of Zephlog Analyzer can NOT reliably analyze this type of file:\r\r"
                                    "    Drag Race\r\rThe Test/Race type will be converted to:\r\r    Custom\r\r",
                                    0),
              0u);
    EXPECT_EQ(converted, 1);
    EXPECT_EQ(s.files.FileFormatCheck, 2);
    EXPECT_EQ(item(3, 7), "4");
    EXPECT_EQ(item(1, 0), "1");
    EXPECT_EQ(s.channels.ChannelType[4], "12");   // lines 28 to 30: channels 2 to 4
    // One line later than in variant one, where the same item came from L32.
    EXPECT_EQ(item(3, 1), "L33");
    EXPECT_EQ(item(3, 4), "L36");

    d.shown.clear();
    d.answer(MsgAnswer::No);
    // The first read left "4" here; a fresh marker shows that answering No stops the load before
    // this item is written.
    item(3, 7) = "kept";
    read(legacyFile("12", "Circle"));
    EXPECT_EQ(s.files.FileOpFailed, 1);
    EXPECT_EQ(item(3, 7), "kept");
}

TEST(CheckFileEdition, ThisEditionsMagicsPassWithoutAQuestion)
{
    ProgramState s;
    FakeDialogs d;
    // Starts at a value neither outcome uses, so the first 0 must have been written by the call.
    int converted = 5;
    for (const char* line : {"ZLG-KVO*2.00", "ZLG-KVO*2.01"}) {
        CheckFileEdition(s, d, 0, converted, line, 0);
        EXPECT_EQ(converted, 0);
    }
    CheckFileEdition(s, d, 0, converted, "ZLG-KVO*2.01DR", 1);
    EXPECT_EQ(converted, 1);
    EXPECT_TRUE(d.shown.empty());
}

TEST(Readcfg, OnlySaysItWasReplaced)
{
    FakeDialogs d;
    d.autoOk = true;   // the messages are expected
    READCFG(d);
    EXPECT_EQ(d.texts(), std::vector<std::string>{"READCFG has been replaced by std open & save routine."});
}

class ClearSpecsTest : public ::testing::Test {
protected:
    ProgramState s;
    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        // With every slot marked "x", a kept slot can be told from one cleared to "" or "-1".
        for (auto& v : s.specs.SpecStrings)
            v = "x";
    }
    std::string& item(int section, int i) { return s.specs.SpecStrings[s.layout.slot(section, i)]; }
};

TEST_F(ClearSpecsTest, EngineGroupKeepsItsSixKeptItemsAndTheUnitMark)
{
    s.files.SpecFileKind = 1;
    s.test.EngineFilePath = "/p/Engine/a.eng";
    s.test.EngineFileName = "a.eng";
    s.specs.notes.EngineNotes = "n";
    s.test.EngineChanged = 1;
    ClearSpecs(s);
    for (int i = 0; i <= 41; ++i) {
        SCOPED_TRACE(i);
        if (i == 12 || i == 13 || i == 18 || i == 20 || i == 31 || i == 32)
            EXPECT_EQ(item(2, i), "x");
        else if (i == 0 || i == 33)
            EXPECT_EQ(item(2, i), "-1");
        else
            EXPECT_EQ(item(2, i), "");
    }
    // Lies beyond the cleared range of 0 to 41.
    EXPECT_EQ(item(2, 49), "x");
    // The joined string is empty only if path, name and notes are all empty.
    EXPECT_EQ(s.test.EngineFilePath + s.test.EngineFileName + s.specs.notes.EngineNotes, "");
    EXPECT_EQ(s.test.EngineChanged, 0);
    EXPECT_EQ(s.test.TestChanged, 1);
}

TEST_F(ClearSpecsTest, VehicleGroupAndOtherKinds)
{
    s.files.SpecFileKind = 3;
    ClearSpecs(s);
    EXPECT_EQ(item(4, 4), "-1");
    EXPECT_EQ(item(4, 14), "");
    EXPECT_EQ(item(4, 0), "");
    EXPECT_EQ(item(4, 8), "0");
    EXPECT_EQ(item(4, 30), "0");
    // Item 30 is reset but 31 is not, which pins the end of the cleared range.
    EXPECT_EQ(item(4, 31), "x");
    EXPECT_EQ(s.test.TestChanged, 1);

    // Clearing marks the test changed even when the group was empty; other
    // kinds do nothing.
    s.test.TestChanged = 0;
    ClearSpecs(s);
    EXPECT_EQ(s.test.TestChanged, 1);
    s.test.TestChanged = 0;
    s.files.SpecFileKind = 0;
    ClearSpecs(s);
    EXPECT_EQ(s.test.TestChanged, 0);
    // Neither kind 3 nor kind 0 reached the engine section, so the fill from SetUp is still there.
    EXPECT_EQ(item(2, 1), "x");
}

} // namespace
} // namespace zl
