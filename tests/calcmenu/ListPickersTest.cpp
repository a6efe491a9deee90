// The list pickers' rules: the time and date choices and their text, the
// operator list file, the increase of an engine number.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "calcmenu/ListPickers.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeServices;
using test::TempFolder;

TEST(TimePicker, StoredTimeAndDateGiveTheChoices)
{
    const TimeDateChoices c = TimeChoicesFromTest("2:35 pm", "10/12/2005");
    EXPECT_EQ(c.hour, 1);
    EXPECT_EQ(c.minute, 35);
    EXPECT_EQ(c.ampm, 1);
    EXPECT_EQ(c.month, 9);
    EXPECT_EQ(c.day, 11);
    EXPECT_EQ(c.year, 25);
    // A 24-hour time is brought to the 12-hour list; "AM" in any case is am.
    const TimeDateChoices d = TimeChoicesFromTest("14:05 AM", "01/01/1980");
    EXPECT_EQ(d.hour, 1);
    EXPECT_EQ(d.ampm, 0);
    EXPECT_EQ(d.year, 0);
    // Nothing stored: no hour, minute, month, day or year chosen.
    const TimeDateChoices e = TimeChoicesFromTest("", "");
    EXPECT_EQ(e.hour, -1);
    EXPECT_EQ(e.minute, -1);
    EXPECT_EQ(e.month, -1);
    EXPECT_EQ(e.year, -1);
}

TEST(TimePicker, StoredTimesWithAndWithoutAmPm)
{
    // A time that carries "AM" or "PM" keeps them; one without them is on
    // the 24-hour clock, as the example tests store it.
    struct Case {
        const char* time;
        int hourIndex, minute, ampm;
    } cases[] = {
        {"12:15 AM", 11, 15, 0}, {"12:15 PM", 11, 15, 1}, {"12:40 am", 11, 40, 0}, {"12:40 pm", 11, 40, 1},
        {"1:05 AM", 0, 5, 0},    {"11:59 PM", 10, 59, 1},
        {"10:42:17", 9, 42, 0},  {"09:18:40", 8, 18, 0},  {"00:20:00", 11, 20, 0}, {"12:05:00", 11, 5, 1},
        {"13:30:05", 0, 30, 1},  {"23:59:59", 10, 59, 1},
    };
    for (const Case& k : cases) {
        const TimeDateChoices c = TimeChoicesFromTest(k.time, "03/14/2024");
        EXPECT_EQ(c.hour, k.hourIndex) << k.time;
        EXPECT_EQ(c.minute, k.minute) << k.time;
        EXPECT_EQ(c.ampm, k.ampm) << k.time;
    }
}

TEST(TimePicker, ClockGivesTwelveHourChoices)
{
    struct Case {
        int hour24, hourIndex, ampm;
    } cases[] = {{0, 11, 0}, {13, 0, 1}, {12, 11, 1}, {11, 10, 0}, {23, 10, 1}};
    for (const Case& k : cases) {
        const TimeDateChoices c = TimeChoicesFromClock(k.hour24, 5, 12, 15, 2026);
        EXPECT_EQ(c.hour, k.hourIndex) << k.hour24;
        EXPECT_EQ(c.ampm, k.ampm) << k.hour24;
        EXPECT_EQ(c.minute, 5);
        EXPECT_EQ(c.month, 11);
        EXPECT_EQ(c.day, 14);
        EXPECT_EQ(c.year, 46);
    }
}

TEST(TimePicker, TextAndItsSplit)
{
    const std::string text = TimeDateText("2", "35", "pm", "10 Oct", "12", "2005");
    EXPECT_EQ(text, "2:35 pm  10/12/2005");
    EXPECT_EQ(SplitTimeDate(text), (std::pair<std::string, std::string>{"2:35 pm", "10/12/2005"}));
    EXPECT_EQ(SplitTimeDate("12:00 am  01/02/2030"),
              (std::pair<std::string, std::string>{"12:00 am", "01/02/2030"}));
}

TEST(EngineNumbers, IncreaseKeepsLeadingZerosAndGrows)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"QXMotor00024", "QXMotor00025"},
        {"AB99", "AB100"},
        {"ABC", "ABC1"},
        {"0999", "1000"},
        {"", "1"},
        // Longer than 30 characters: the head gives up its last character.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ9999", "ABCDEFGHIJKLMNOPQRSTUVWXY10000"},
        // Digits beyond any whole-number type still count up.
        {"X99999999999999999999999", "X100000000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncreaseEngineNumber(c.in), c.out) << c.in;
    EXPECT_TRUE(EngineNumberNeedsAdvice("ABC12"));
    EXPECT_FALSE(EngineNumberNeedsAdvice("ABC123"));
}

TEST(EngineNumbers, SummaryNamesTheOldTest)
{
    EXPECT_EQ(OldEngineNumberSummary("Comment", "QX7", "Customer", "/home/u/zlgdata/smith/run4.cfg", "2:35 pm",
                                     "10/12/2005"),
              "Comment\r\n\r\nSummary of Old Engine Number Picked:\r\n  Engine Number:         QX7\r\n"
              "  Customer/Test File:   smith\\run4.cfg\r\n  Test Time  & Date:   2:35 pm  10/12/2005");
    EXPECT_EQ(ReuseEngineNumberTitle("QX7"), "Reuse Engine #: QX7 ?");
}

struct OperatorListFixture : ::testing::Test {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    OperatorListFixture() { s.programFolder = folder.path(); }
    std::string file() const { return folder.file("operator.kvo"); }
};

TEST_F(OperatorListFixture, NewNamesGoOnTopAndRepeat)
{
    EXPECT_FALSE(ReadOperatorList(s));
    EXPECT_TRUE(AddOperatorToList(s, fake.dialogs, "Dave"));
    EXPECT_TRUE(AddOperatorToList(s, fake.dialogs, "Ann"));
    EXPECT_TRUE(AddOperatorToList(s, fake.dialogs, "Ann"));
    EXPECT_EQ(test::readFile(file()), "Ann\r\nAnn\r\nDave\r\n");
    EXPECT_EQ(*ReadOperatorList(s), (std::vector<std::string>{"Ann", "Ann", "Dave"}));
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(OperatorListFixture, UnreadableListIsReportedAndKept)
{
    std::filesystem::create_directory(file());   // there, but no file to read
    fake.dialogs.autoOk = true;
    EXPECT_FALSE(AddOperatorToList(s, fake.dialogs, "Ann"));
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_NE(fake.dialogs.shown[0].text.find("could not be read"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

} // namespace
} // namespace zl
