/*
 * Checks how a numbered message becomes a screen. The number in ProgramState selects a table
 * entry, whose code names a text file under TEXT in the program folder, and BuildMessageScreen
 * turns that file and the run texts into a caption, lines and a size. ShowMessageScreen passes the
 * result to the dialogs and may then run a callback. Most tests use made-up files in a temporary
 * folder, while a few read the shipped ones, so editing a shipped text can break them.
 */
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "shell/MessageScreen.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeServices;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

// The loops over the whole table run on this list, so a message number left out here is not
// covered by them. 50 must stay unknown for the last test.
const int kNumbers[] = {1, 51, 52, 53, 54, 55, 56, 57};

// A message file whose line k reads "Lk".
std::string numberedLines(int count)
{
    std::string out;
    for (int k = 1; k <= count; ++k)
        out += "L" + std::to_string(k) + "\r\n";
    return out;
}

// Each run text carries its own index, so a value put on the wrong line shows up by its number.
// Set MessageNumber and write the file before building the screen.
struct Screen {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    Screen()
    {
        s.programFolder = folder.path();
        s.ui.RunTypeTexts = {"<0>", "<1>", "<2>", "<3>", "<4>", "<5>"};
    }
    void write(const char* code, const std::string& text) { writeFile(folder.file(std::string("TEXT/") + code + ".TXT"), text); }
};

TEST(MessageScreen, ShippedFilesHaveTheLineCountsOfTheTable)
{
    for (int number : kNumbers) {
        const MessageEntry* m = FindMessage(number);
        // Fatal on purpose: m is dereferenced just below.
        ASSERT_NE(m, nullptr);
        const std::string bytes = readFile(sourcePath(std::string("data/TEXT/") + m->code + ".TXT"));
        ASSERT_FALSE(bytes.empty()) << m->code;
        EXPECT_EQ(splitLines(bytes).size(), static_cast<size_t>(m->lines)) << m->code;
        // Windows line ends only.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << m->code << " byte " << i;
            }
        }
    }
}

TEST(MessageScreen, StartMessageFromTheShippedFile)
{
    Screen sc;
    sc.s.programFolder = sourcePath("data");
    sc.s.ui.MessageNumber = 1;
    auto screen = BuildMessageScreen(sc.s);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->caption, "Important - Please Read Before Running Tests");
    EXPECT_EQ(screen->lines.size(), 22u);
    EXPECT_EQ(screen->lines.front(), "Welcome to the Zephlog Data Analyzer, dyno edition.");
    EXPECT_EQ(screen->buttonCaption, "OK  (click here or just press the <space bar> to clear this screen)");
    EXPECT_EQ(screen->topTwips, 420);
    // The height follows the table's 24 lines, not the 22 shown: 3840 + 1185 = 5025.
    EXPECT_EQ(screen->heightTwips, 24 * 160 + 1185);
}

TEST(MessageScreen, ValuesGoIntoTheLinesOfEachRunAndLapMessage)
{
    // The pairs hold a file line number, counted from 1, and the full text expected there. Lines
    // not listed must come through unchanged.
    struct Case { int number; std::vector<std::pair<int, std::string>> changed; };
    const Case cases[] = {
        {52, {{3, "L3<0>"}, {5, "L5<1>"}, {8, "L8<2>"}, {9, "L9<3>"}, {10, "L10<4>"}, {11, "L11<5>"}}},
        {53, {{3, "L3<0>"}, {5, "L5<1>"}, {9, "L9<2>"}, {10, "L10<3>"}, {11, "L11<4>"}, {12, "L12<5>"}}},
        {54, {{3, "L3<0>"}, {5, "L5<1>"}, {9, "L9<2>"}, {10, "L10<3>"}, {11, "L11<4>"}, {12, "L12<5>"}}},
        {55, {{3, "L3<0>"}, {5, "L5<1>"}, {9, "L9<2>"}, {10, "L10<3>"}, {11, "L11<4>"}, {12, "L12<5>"}}},
        {56, {{3, "L3<0>"}, {5, "L5<2>"}}},
        {57, {{3, "L3<0>"}, {5, "L5<1>"}, {9, "L9<2>"}, {14, "'<1>'L14"}, {19, "L19'<2>':"}}},
        {1, {}},
        {51, {}},
    };
    for (const Case& c : cases) {
        Screen sc;
        const MessageEntry* m = FindMessage(c.number);
        // Three surplus lines show that the table's count cuts off a longer file. Message 52 has
        // 26 lines, so 29 are written and L3 to L26 appear.
        sc.write(m->code, numberedLines(m->lines + 3));
        sc.s.ui.MessageNumber = c.number;
        auto screen = BuildMessageScreen(sc.s);
        ASSERT_TRUE(screen) << c.number;
        EXPECT_EQ(screen->caption, "L1");
        ASSERT_EQ(screen->lines.size(), static_cast<size_t>(m->lines - 2)) << c.number;
        for (int line = 3; line <= m->lines; ++line) {
            std::string expected = "L" + std::to_string(line);
            for (const auto& [at, text] : c.changed)
                if (at == line)
                    expected = text;
            EXPECT_EQ(screen->lines[line - 3], expected) << "message " << c.number << " line " << line;
        }
    }
}

TEST(MessageScreen, SprintRunTypeInTheShippedCustomMessage)
{
    Screen sc;
    sc.s.programFolder = sourcePath("data");
    sc.s.ui.MessageNumber = 57;
    sc.s.ui.RunTypeTexts = {"dyno7.DAT", "Custom Run", "Sprint", "", "", ""};
    auto screen = BuildMessageScreen(sc.s);
    ASSERT_TRUE(screen);
    const std::string& line14 = screen->lines[14 - 3];
    const std::string& line19 = screen->lines[19 - 3];
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(line14.rfind("'Custom Run'", 0), 0u) << line14;
    EXPECT_GE(line19.size(), 10u);
    // The quoted value with its colon is 9 characters long. Asking for at least 10 above means
    // some of the file's own text must come before it.
    EXPECT_EQ(line19.substr(line19.size() - 9), "'Sprint':") << line19;
    EXPECT_EQ(screen->lines[0], "Test file:  dyno7.DAT");
}

TEST(MessageScreen, ShortFileGivesEmptyLinesAndTheFullSize)
{
    Screen sc;
    // Only two of the 26 lines exist. The rest are filled up as empty lines, and the box keeps its
    // full height of 26 * 160 + 1185 = 5345.
    sc.write("LAPD", "Runs Found\r\nnot shown\r\n");
    sc.s.ui.MessageNumber = 52;
    auto screen = BuildMessageScreen(sc.s);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->caption, "Runs Found");
    ASSERT_EQ(screen->lines.size(), 24u);
    // The inserted values still land on their (empty) lines.
    EXPECT_EQ(screen->lines[0], "<0>");
    EXPECT_EQ(screen->lines[1], "");
    EXPECT_EQ(screen->lines[23], "");
    EXPECT_EQ(screen->heightTwips, 26 * 160 + 1185);
    EXPECT_EQ(screen->topTwips, 120);
}

TEST(MessageScreen, FileFoundWithoutRegardToCase)
{
    Screen sc;
    // Besides the lower-case names, this file has bare line feeds, so the reader must accept those
    // as well as Windows line ends.
    writeFile(sc.folder.file("text/boxerr.txt"), "No Answer\n\nCheck the cable.\n");
    sc.s.ui.MessageNumber = 51;
    auto screen = BuildMessageScreen(sc.s);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->caption, "No Answer");
    EXPECT_EQ(screen->lines[0], "Check the cable.");
}

// Fault mended: a missing message file showed a box naming the file's path
// on this machine.
TEST(MessageScreen, MissingFileShowsNothing)
{
    Screen sc;
    sc.s.ui.MessageNumber = 1;
    int checks = 0;
    // With no file in the temporary folder the call reports false, opens no dialog and skips the
    // callback.
    EXPECT_FALSE(ShowMessageScreen(sc.s, sc.fake.dialogs, [&] { ++checks; }));
    EXPECT_TRUE(sc.fake.dialogs.shown.empty());
    EXPECT_EQ(checks, 0);
    std::string error;
    EXPECT_FALSE(BuildMessageScreen(sc.s, &error));
    // The path in the error starts at TEXT, so the program folder is not revealed.
    EXPECT_EQ(error, "The message file \"\\TEXT\\WARNING.TXT\" could not be read.");
}

TEST(MessageScreen, DecimalCheckRunsOnlyAfterTheStartMessage)
{
    for (int number : kNumbers) {
        Screen sc;
        const MessageEntry* m = FindMessage(number);
        sc.write(m->code, numberedLines(m->lines));
        sc.s.ui.MessageNumber = number;
        int checks = 0;
        ShowMessageScreen(sc.s, sc.fake.dialogs, [&] { ++checks; });
        ASSERT_EQ(sc.fake.dialogs.shown.size(), 1u);
        EXPECT_EQ(sc.fake.dialogs.shown[0].kind, "inform");
        // The callback belongs to message 1 alone; the other numbers show their one dialog and
        // leave the count at 0.
        EXPECT_EQ(checks, number == 1 ? 1 : 0) << number;
    }
}

TEST(MessageScreen, UnknownNumberHasNoScreen)
{
    Screen sc;
    sc.s.ui.MessageNumber = 50;
    std::string error;
    EXPECT_FALSE(BuildMessageScreen(sc.s, &error));
    // Only the presence of an error text is required here, so its wording can change freely.
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace zl
