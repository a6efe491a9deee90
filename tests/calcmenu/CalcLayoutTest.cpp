// The layout reader and the placement rules of the calculation menu.
#include <gtest/gtest.h>

#include "calcmenu/CalcLayout.h"
#include "calcmenu/CalcModes.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Three outputs, a comment, group 1 with a text input, a drop-down and a
// yes/no drop-down, group 2 with one text input.
const char* kTwoGroups =
    "Test Caption\r\n"
    "Widget Ratio\r\n"
    "20,1,0\r\n"
    "Yes comment\r\n"
    "About this\r\n"
    "3\r\n"
    "Some comment text, with a comma\r\n"
    "3\r\n"
    "Ratio\r\n"
    "Second\r\n"
    "Third\r\n"
    "4,2,3,1\r\n"
    "Group One\r\n"
    "Bore, inches\r\n"
    "10.001,1\r\n"
    "cmbUnits\r\n"
    "2\r\n"
    "Inch\r\n"
    "Metric\r\n"
    "cmbUse Filter\r\n"
    "2\r\n"
    "Yes\r\n"
    "No\r\n"
    "Group Two\r\n"
    "Stroke\r\n"
    "8\r\n"
    "0.5\r\n";

TEST(CalcLayoutReader, ReadsLinesAndCommaItemsInOrder)
{
    const CalcLayoutRead r = ReadCalcLayoutBytes(kTwoGroups);
    ASSERT_TRUE(r.complete()) << r.firstFailure;
    const CalcLayout& L = r.layout;
    EXPECT_EQ(L.caption, "Test Caption");
    EXPECT_EQ(L.valueName, "Widget Ratio");
    EXPECT_EQ(L.normalUpper, 20);
    EXPECT_EQ(L.normalLower, 1);
    ASSERT_TRUE(L.hasComment);
    EXPECT_EQ(L.commentCaption, "About this");
    EXPECT_EQ(L.commentLines, 3);
    // A whole-line read keeps the commas of the text.
    EXPECT_EQ(L.commentText, "Some comment text, with a comma");
    EXPECT_EQ(L.outputCount, 3);
    EXPECT_EQ(L.outputCaptions, (std::vector<std::string>{"Ratio", "Second", "Third"}));
    EXPECT_EQ(L.lastInput, 4);
    EXPECT_EQ(L.groupCount, 2);
    EXPECT_EQ(L.groupSize[0], 3);
    EXPECT_EQ(L.groupSize[1], 1);
    EXPECT_EQ(L.groupCaption[1], "Group Two");
    ASSERT_EQ(L.inputs.size(), 4u);
    // A caption line with a comma is one caption; the limits follow on
    // their own line as two items.
    EXPECT_EQ(L.inputs[0].caption, "Bore, inches");
    EXPECT_EQ(L.inputs[0].upperText, "10.001");
    EXPECT_DOUBLE_EQ(L.inputs[0].lower, 1);
    EXPECT_TRUE(L.inputs[1].isCombo);
    EXPECT_EQ(L.inputs[1].caption, "Units");
    EXPECT_EQ(L.inputs[1].choices, (std::vector<std::string>{"Inch", "Metric"}));
    EXPECT_FALSE(L.inputs[1].yesNo);
    EXPECT_TRUE(L.inputs[2].yesNo);
    // Group 2 goes on counting after group 1; limits on two lines read the
    // same as on one.
    EXPECT_EQ(L.inputs[3].index, 4);
    EXPECT_EQ(L.inputs[3].group, 2);
    EXPECT_DOUBLE_EQ(L.inputs[3].upper, 8);
    EXPECT_DOUBLE_EQ(L.inputs[3].lower, 0.5);
}

TEST(CalcLayoutReader, CommentSwitchBeginningWithNSkipsTheComment)
{
    for (const char* sw : {"no comment", "None", "n"}) {
        const std::string file = std::string("Cap\r\nVal\r\n5,0,0\r\n") + sw +
                                 "\r\n1\r\nOut\r\n1,1,1,0\r\nG\r\nIn\r\n9,0\r\n";
        const CalcLayoutRead r = ReadCalcLayoutBytes(file);
        EXPECT_TRUE(r.complete()) << sw << ": " << r.firstFailure;
        EXPECT_FALSE(r.layout.hasComment) << sw;
        EXPECT_EQ(r.layout.outputCount, 1) << sw;
        EXPECT_EQ(r.layout.outputCaptions.at(0), "Out") << sw;
        const CalcWindowGeometry g = LayoutCalcWindow(r.layout);
        EXPECT_FALSE(g.commentShown) << sw;
    }
    // Any other first letter shows it, a lower-case "yes" as well.
    const CalcLayoutRead shown = ReadCalcLayoutBytes("Cap\r\nVal\r\n5,0,0\r\nyes\r\nC\r\n2\r\nText\r\n0\r\n0,1,0,0\r\nG\r\n");
    EXPECT_TRUE(shown.layout.hasComment);
}

TEST(CalcLayoutReader, ShortAndMissingFilesCountTheirFailedReads)
{
    const CalcLayoutRead missing = ReadCalcLayout("/nonexistent/folder/IDgraph.CLC");
    EXPECT_FALSE(missing.opened);
    EXPECT_FALSE(missing.complete());
    EXPECT_TRUE(missing.layout.inputs.empty());
    EXPECT_TRUE(missing.look.missing());
    // A folder in the file's place is there: named for what it is, not as
    // a file not found.
    const CalcLayoutRead folder = ReadCalcLayout("/");
    EXPECT_FALSE(folder.complete());
    EXPECT_EQ(folder.look.state, FileState::NotAFile);

    // Cut inside group 1: what was read stays, the rest is skipped.
    std::string cut(kTwoGroups);
    cut.resize(cut.find("cmbUse Filter"));
    const CalcLayoutRead r = ReadCalcLayoutBytes(cut);
    EXPECT_TRUE(r.opened);
    EXPECT_GT(r.failedReads, 0);
    EXPECT_EQ(r.firstFailure, "an input definition");
    EXPECT_EQ(r.layout.inputs.size(), 2u);

    // Counts far beyond the file end the reading at the file's end.
    const CalcLayoutRead huge = ReadCalcLayoutBytes("Cap\r\nVal\r\n1,0,0\r\nn\r\n2000000000\r\nA\r\n");
    EXPECT_EQ(huge.layout.outputCaptions.size(), 1u);
    EXPECT_FALSE(huge.complete());
}

// Every count and size the file gives is held to the format's limits: one
// outside them makes the file damaged (named as the first failure), and the
// window's sizes stay within the format's (the sanitizer build stops on an
// overflow here).
TEST(CalcLayoutReader, CountsOutsideTheFormatMakeTheFileDamaged)
{
    struct Case {
        const char* from;
        const char* to;
        const char* failure;
    } cases[] = {
        {"About this\r\n3\r\n", "About this\r\n444444444\r\n", "the comment line count"},
        {"About this\r\n3\r\n", "About this\r\n-5\r\n", "the comment line count"},
        {"comma\r\n3\r\n", "comma\r\n7\r\n", "the output count"},
        {"comma\r\n3\r\n", "comma\r\n-2147483648\r\n", "the output count"},
        {"4,2,3,1", "2147483647,2,3,1", "the last input"},
        {"4,2,3,1", "4,3,3,1", "the group count"},
        {"4,2,3,1", "4,2,-444444444,1", "the inputs of group 1"},
        {"4,2,3,1", "4,2,3,9", "the inputs of group 2"},
        {"cmbUnits\r\n2\r\n", "cmbUnits\r\n1e300\r\n", "a drop-down's choice count"},
    };
    for (const Case& c : cases) {
        std::string file(kTwoGroups);
        const size_t at = file.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        file.replace(at, std::string(c.from).size(), c.to);
        const CalcLayoutRead r = ReadCalcLayoutBytes(file);
        EXPECT_FALSE(r.complete()) << c.to;
        EXPECT_EQ(r.firstFailure, c.failure) << c.to;
        const CalcWindowGeometry g = LayoutCalcWindow(r.layout);
        EXPECT_LT(g.height, 20000) << c.to;
        EXPECT_LE(g.outputsShown, kCalcMaxOutputs) << c.to;
    }
    // Geometry on a layout made in code with wild numbers stays bounded too.
    CalcLayout wild;
    wild.outputCount = 444444444;
    wild.groupSize = {2147483647, -2147483647};
    wild.groupCount = 2;
    wild.lastInput = 2147483647;
    wild.hasComment = true;
    wild.commentLines = 444444444;
    const CalcWindowGeometry g = LayoutCalcWindow(wild);
    EXPECT_LT(g.height, 40000);
}

TEST(CalcLayoutGeometry, PlacesInputsFramesAndButtonsByTheRules)
{
    const CalcLayoutRead r = ReadCalcLayoutBytes(kTwoGroups);
    const CalcWindowGeometry g = LayoutCalcWindow(r.layout);
    ASSERT_EQ(g.inputs.size(), 4u);
    // O = 3: input 1 at 3 x 280 + 360 + 400; input 4, first of group 2,
    // at 3 x 280 + 4 x 360 + 940.
    EXPECT_EQ(g.inputs[0].caption.top, 1600);
    EXPECT_EQ(g.inputs[3].caption.top, 3220);
    EXPECT_EQ(g.inputs[3].box.top, 3220);
    // Text input: caption 2550 wide, box at 2900, 800 wide.
    EXPECT_EQ(g.inputs[0].caption.width, 2550);
    EXPECT_EQ(g.inputs[0].box.left, 2900);
    // Drop-down 2 at its form position; the yes/no drop-down 3 narrow.
    EXPECT_EQ(g.inputs[1].caption.width, 1575);
    EXPECT_EQ(g.inputs[1].box.left, 1890);
    EXPECT_EQ(g.inputs[1].box.width, 1815);
    EXPECT_EQ(g.inputs[2].caption.width, 2550);
    EXPECT_EQ(g.inputs[2].box.left, 2900);
    EXPECT_EQ(g.inputs[2].box.width, 800);
    // Outputs level with their captions.
    EXPECT_EQ(g.outputsShown, 3);
    EXPECT_EQ(g.outputCaption[2].top, 840);
    EXPECT_EQ(g.outputValue[2].top, 840);
    EXPECT_EQ(g.outputValue[2].left, 3000);
    // Frames.
    EXPECT_EQ(g.frame1.top, 3 * 300 + 400);
    EXPECT_EQ(g.frame1.height, 3 * 360 + 400);
    ASSERT_TRUE(g.frame2Shown);
    EXPECT_EQ(g.frame2.top, 3 * 360 + 3 * 200 + 1000);
    EXPECT_EQ(g.frame2.height, 360 + 400);
    // Height: last input 3220 + 1500 + 1200 (comment), frame at height -
    // 2200, buttons below the frame, then + 3 x 160 - 480 and + 160 for
    // more than one output.
    EXPECT_EQ(g.commentFrame.top, 3220 + 1500 + 1200 - 2200);
    EXPECT_EQ(g.commentFrame.height, 3 * 240 + 370);
    EXPECT_EQ(g.commentLabel.height, 3 * 240 + 70);
    EXPECT_EQ(g.buttonsTop, g.commentFrame.top + g.commentFrame.height + 140);
    EXPECT_EQ(g.height, 3220 + 1500 + 1200 + 3 * 160 - 480 + 160);
}

TEST(CalcLayoutGeometry, WithoutCommentTheButtonsFollowTheLastInput)
{
    const CalcLayoutRead r =
        ReadCalcLayoutBytes("Cap\r\nVal\r\n5,0,0\r\nN\r\n1\r\nOut\r\n2,1,2,0\r\nG\r\nA\r\n9,0\r\nB\r\n9,0\r\n");
    const CalcWindowGeometry g = LayoutCalcWindow(r.layout);
    const int lastTop = 280 + 2 * 360 + 400;
    EXPECT_EQ(g.inputs[1].caption.top, lastTop);
    EXPECT_EQ(g.height, lastTop + 1500);
    EXPECT_EQ(g.buttonsTop, lastTop + g.inputs[1].box.height + 100 + 140);
    EXPECT_FALSE(g.frame2Shown);
}

TEST(CalcModeTable, TopicsFoldersAndEdges)
{
    struct Case {
        int mode, pref36, pref37;
        const char* path;
        int left, top, help;
        bool modal;
    };
    const Case cases[] = {
        {1, 0, 0, "\\CALC\\IDgraph.CLC", 5300, 320, 582, false},
        {2, 0, 0, "\\CALC\\IDreport.CLC", 800, 320, 584, false},
        {4, 0, 0, "\\CALC\\realtime.CLC", 5300, 320, 200, true},
        {5, 0, 1, "\\CALC-m\\CompRt.CLC", 5300, 320, 100, false},
        {5, 0, 0, "\\CALC\\CompRt.CLC", 5300, 320, 100, false},
        {18, 0, 0, "\\CALC\\HEADNUM.CLC", 5300, 100, 586, false},
        {23, 1, 0, "\\CALC-m\\TireDia.CLC", 500, 320, 583, false},
        {23, 0, 1, "\\CALC\\TireDia.CLC", 500, 320, 583, false},
        {26, 0, 0, "\\CALC\\Warning.CLC", 5300, 320, 201, true},
        {39, 0, 0, "\\CALC\\EZDynoRPM.CLC", 500, 320, 580, false},
        {55, 0, 0, "\\CALC\\DigitalOut.CLC", 5300, 320, 580, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalcLayoutProgramPath(c.mode, c.pref36, c.pref37), c.path) << c.mode;
        const auto info = LookUpCalcMode(c.mode);
        ASSERT_TRUE(info) << c.mode;
        EXPECT_EQ(info->left, c.left) << c.mode;
        EXPECT_EQ(info->top, c.top) << c.mode;
        EXPECT_EQ(info->helpTopic, c.help) << c.mode;
        EXPECT_EQ(info->modal, c.modal) << c.mode;
    }
    EXPECT_EQ(CalcModeTable().size(), 27u);
    EXPECT_FALSE(LookUpCalcMode(9));
    EXPECT_EQ(CalcLayoutProgramPath(9, 0, 0), "");
    EXPECT_EQ(LookUpCalcMode(27)->manualPages, " ");
    EXPECT_EQ(LookUpCalcMode(30)->manualPages, "");
}

} // namespace
} // namespace zl
