// The titles typed in place of the built ones: the entries and rows of the
// titles list, copying and blanking every new name and putting them back,
// and the notes kept when the graph closes.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "graphs/GraphComments.h"
#include "graphs/GraphTitles.h"

using namespace zl;

namespace {

// Two lines of two sets give 1 + 2 + 2 x 2 = 7 entries. Item labels start again at 1 under each
// group, but a set's index runs on through the whole graph: the second set of the second line is 1
// x 2 + 1 = 3.
TEST(GraphTitles, EntriesOfTwoLinesOfTwoSets)
{
    const std::vector<TitleEntry> e = TitleEntries(2, 2);
    ASSERT_EQ(e.size(), 7u);
    const char* labels[] = {"Title:", "Grp 1:", " Itm 1:", " Itm 2:", "Grp 2:", " Itm 1:", " Itm 2:"};
    const int indexes[] = {0, 0, 0, 1, 1, 2, 3};
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].label, labels[i]) << i;
        EXPECT_EQ(e[i].index, indexes[i]) << i;
    }
    EXPECT_EQ(e[4].kind, TitleKind::Line);
    EXPECT_EQ(e[6].kind, TitleKind::Set);

    GraphState g;
    g.GraphSetName = {"a", "b", "c", "d"};
    // The edited names start out empty, so storing at index 3 has to grow the list to four; the
    // skipped places read as blank.
    SetNewTitleName(g, e[6], "Power");
    ASSERT_EQ(g.EditedSetName.size(), 4u);
    EXPECT_EQ(g.EditedSetName[3], "Power");
    EXPECT_EQ(StdTitleName(g, "T", e[6]), "d");
    EXPECT_EQ(StdTitleName(g, "T", e[0]), "T");
    EXPECT_EQ(NewTitleName(g, e[5]), "");
}

// The label fills 9 characters and the standard name 21, three of them at least blank. A name of
// 18 characters fits, while one of 19 is cut to 16 and three dots. The new name is padded to 21,
// giving 51 in all, but not cut: 23 characters make a row of 53.
TEST(GraphTitles, ListRows)
{
    struct Case {
        const char *label, *stdName, *newName, *row;
    } cases[] = {
        {"Grp 1:", "Nineteen characters", "", "Grp 1:   Nineteen charact...                       "},
        {"Grp 1:", "Eighteen character", "x", "Grp 1:   Eighteen character   x                    "},
        {" Itm 2:", "Cor HP", "Corrected power, hp 123", " Itm 2:  Cor HP               Corrected power, hp 123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stdName);
        EXPECT_EQ(TitleListRow(c.label, c.stdName, c.newName), c.row);
    }
    EXPECT_EQ(TitleListRow("Grp 1:", "a", "").size(), 51u);
}

TEST(GraphTitles, CopyAllOfTwelveLinesOfEightSetsBlankAndPutBack)
{
    GraphState g;
    for (int k = 0; k < 12; ++k) {
        g.GraphLineCaption.push_back("line " + std::to_string(k));
        for (int j = 0; j < 8; ++j) g.GraphSetName.push_back("set " + std::to_string(k * 8 + j));
    }
    // One edited caption against twelve lines: putting back must restore this short list, not one
    // filled out to twelve.
    g.EditedLineCaption = {"mine"};
    const EditedTitles kept = TakeEditedTitles(g);
    CopyAllStdTitles(g, "Torque vs RPM");
    EXPECT_EQ(g.EditedGraphTitle, "Torque vs RPM");
    EXPECT_EQ(g.EditedLineCaption, g.GraphLineCaption);
    EXPECT_EQ(g.EditedSetName, g.GraphSetName);
    EXPECT_EQ(g.EditedSetName[95], "set 95");

    // Blanking empties the texts but keeps the lists at full length, so the last entries, 11 and
    // 95, can still be read.
    BlankAllNewTitles(g);
    EXPECT_EQ(g.EditedGraphTitle, "");
    EXPECT_EQ(g.EditedLineCaption[11], "");
    EXPECT_EQ(g.EditedSetName[95], "");
    PutBackEditedTitles(g, kept);
    EXPECT_EQ(g.EditedLineCaption, std::vector<std::string>{"mine"});
    EXPECT_TRUE(g.EditedSetName.empty());
}

TEST(GraphComments, LineZerosEditedCommentOutlivesTheReload)
{
    ProgramState s;
    s.report.GraphLineNotes[0] = "edited";
    s.specs.notes.TestNotes = "reloaded";
    std::string shown = "none";
    auto show = [&](const std::string& t) { shown = t; };
    KeepEditedTestNotes(s, show);
    EXPECT_EQ(s.specs.notes.TestNotes, "reloaded");   // nothing edited
    EXPECT_EQ(s.test.TestChanged, 0);
    EXPECT_EQ(shown, "none");
    s.graph.GraphTestNotesEdited = 1;
    KeepEditedTestNotes(s, show);
    EXPECT_EQ(s.specs.notes.TestNotes, "edited");
    EXPECT_EQ(s.test.TestChanged, 1);
    EXPECT_EQ(shown, "edited");
}

} // namespace
