/*
 * Checks how help pages are found, read and joined into a caption and one text. A topic number,
 * together with the spec screen for topic 570, picks a table row whose base name and page number
 * give the file. LoadHelpPage works from the topic, screen and page fields in ProgramState and
 * writes the last page back there, so each check sets those fields before the call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ProgramState.h"
#include "shell/HelpPages.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::sourcePath;
using test::TempFolder;
using test::writeFile;

TEST(ReadHelpText, JoiningRules)
{
    struct Case { std::vector<std::string> lines; std::string caption, text; };
    // The first line becomes the caption and the first body line is taken as it is. A later line
    // that begins with a blank ends its paragraph with \r, and a lone blank adds just \r: "
    // Gamma", " ", "Delta" give " Gamma\r", "\r", " Delta".
    const Case cases[] = {
        {{"Cap", "Alpha", "Beta", " Gamma", " ", "Delta"}, "Cap", "Alpha Beta Gamma\r\r Delta"},
        {{"Only a caption"}, "Only a caption", ""},
        {{}, "", ""},
        // An empty line is joined like any line that does not begin with a blank.
        {{"C", "One", "", "Two"}, "C", "One  Two"},
        {{"C", " ", " "}, "C", " \r"},
        {{"C", "a", "  two blanks"}, "C", "a  two blanks\r"},
    };
    for (const Case& c : cases) {
        const HelpText h = JoinHelpText(c.lines);
        EXPECT_EQ(h.caption, c.caption);
        EXPECT_EQ(h.text, c.text) << c.caption;
    }
    // From bytes, CR LF and LF alike.
    EXPECT_EQ(ReadHelpTextBytes("Cap\r\nAlpha\nBeta\r\n Gamma\r\n \r\nDelta\r\n").text, "Alpha Beta Gamma\r\r Delta");
}

TEST(ReadHelpText, MissingFileGivesNothing)
{
    TempFolder folder;
    ProgramState s;
    s.programFolder = folder.path();
    const HelpText h = ReadHelpText(s, "helpm0.txt");
    EXPECT_TRUE(h.caption.empty());
    EXPECT_TRUE(h.text.empty());
}

TEST(HelpTopics, FileNamesAndLastPages)
{
    ProgramState s;
    s.programFolder = sourcePath("data");
    s.ui.HelpTopic = kHelpSpecScreen;
    s.ui.CurrentSpecScreen = 3;
    EXPECT_EQ(HelpPageFile(LookUpHelpTopic(570, 3)->base, 0), "\\TEXT\\helpi3-0.txt");
    EXPECT_EQ(LookUpHelpTopic(570, 6)->lastPage, 8);
    EXPECT_FALSE(LookUpHelpTopic(570, 4));
    EXPECT_EQ(HelpPageFile(LookUpHelpTopic(612, 0)->base, 2), "\\TEXT\\hlphstr2.txt");
    EXPECT_FALSE(LookUpHelpTopic(591, 0));

    // HelpPage is still 0, and the caption counts from one: page 0 with last page 2 reads "1 of
    // 3", with no previous page.
    const HelpPageView v = LoadHelpPage(s);
    EXPECT_TRUE(v.known);
    EXPECT_EQ(v.caption, "Help - Test Conditions: Weather (1 of 3)");
    EXPECT_EQ(s.ui.HelpLastPage, 2);
    EXPECT_FALSE(v.previousEnabled);
    EXPECT_TRUE(v.nextEnabled);

    s.ui.HelpTopic = kHelpCalcOther;
    s.ui.HelpPage = 2;
    s.ui.CalcManualPages = "45-47";
    const HelpPageView k = LoadHelpPage(s);
    EXPECT_EQ(k.caption, "Help - Calculation Menu (3 of 3) (p 45-47 )");
    EXPECT_TRUE(k.previousEnabled);
    EXPECT_FALSE(k.nextEnabled);

    s.ui.HelpTopic = 4242;
    const HelpPageView unknown = LoadHelpPage(s);
    EXPECT_FALSE(unknown.known);
    EXPECT_EQ(unknown.caption, "HelpText");
    EXPECT_TRUE(unknown.text.empty());
}

TEST(HelpTopics, ModalForTheCallersThatWaitForIt)
{
    ProgramState s;
    EXPECT_TRUE(HelpIsModal(s, kHelpFilter));
    EXPECT_TRUE(HelpIsModal(s, kHelpNewTest));
    EXPECT_FALSE(HelpIsModal(s, kHelpOpenDialog));
    EXPECT_FALSE(HelpIsModal(s, kHelpMain));
    EXPECT_FALSE(HelpIsModal(s, kHelpSaveDialog));
    // The Save dialog's help depends on state: either mode alone makes it modal, so the first is
    // cleared before the second is tried.
    s.files.ExternalDriveMode = 1;
    EXPECT_TRUE(HelpIsModal(s, kHelpSaveDialog));
    s.files.ExternalDriveMode = 0;
    s.output.SectionMode = 1;
    EXPECT_TRUE(HelpIsModal(s, kHelpSaveDialog));
}

// Every page of every topic ships, with a caption and a text.
TEST(HelpTopics, AllShippedPagesExist)
{
    ProgramState s;
    s.programFolder = sourcePath("data");
    int files = 0;
    for (const HelpTopicEntry& e : HelpTopicTable()) {
        // lastPage is an index, not a count, so a topic with lastPage 8 has nine files.
        for (int page = 0; page <= e.lastPage; ++page) {
            // Drops the six characters of "\TEXT\", since ReadHelpText takes the bare file name.
            const std::string name = HelpPageFile(e.base, page).substr(6);
            const HelpText h = ReadHelpText(s, name);
            EXPECT_FALSE(h.caption.empty()) << name;
            EXPECT_GT(h.text.size(), 40u) << name;
            EXPECT_EQ(h.text.find("manual"), std::string::npos) << name;
            ++files;
        }
    }
    EXPECT_EQ(files, 86);
    EXPECT_EQ(HelpTopicTable().size(), 29u);   // 25 topics, 570 four times, and 612
}

} // namespace
} // namespace zl
