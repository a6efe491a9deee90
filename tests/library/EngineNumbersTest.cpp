// The engine-number registry "headnum.kvo": adding, refusing a number
// already there, the 101-record limit, and faults that must lose nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ProgramState.h"
#include "library/EngineNumbers.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeDialogs;
using test::TempFolder;

struct RegistryFixture : ::testing::Test {
    TempFolder dir;
    ProgramState s;
    FakeDialogs d;
    std::string file;

    void SetUp() override
    {
        s.programFolder = dir.path();
        s.layout = dynoEditionSpecLayout();
        file = dir.file("headnum.kvo");
        s.test.TestTime = "2:05 pm";
        s.test.TestDate = "06/14/2024";
    }
    void add(const std::string& number, const std::string& testPath)
    {
        s.specs.SpecStrings[s.layout.slot(2, 41)] = number;
        RunNumberFile(s, d, 1, testPath);
    }
    static std::string records(int from, int to)
    {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += "N" + std::to_string(i) + "\r\n/t/r" + std::to_string(i) + ".cfg\r\n1:00 am\r\n01/01/2020\r\n";
        return text;
    }
};

TEST_F(RegistryFixture, FirstNumberCreatesTheFileWithTheLowerCasedPath)
{
    add("HD-7", "/Home/Z/zlgdata/Bob/Run1.CFG");
    EXPECT_EQ(test::readFile(file), "HD-7\r\n/home/z/zlgdata/bob/run1.cfg\r\n2:05 pm\r\n06/14/2024\r\n");
    EXPECT_TRUE(d.shown.empty());

    add("", "/t/r2.cfg");   // a blank number is a record too
    auto recs = ReadEngineNumbers(s);
    ASSERT_TRUE(recs);
    ASSERT_EQ(recs->size(), 2u);
    EXPECT_EQ((*recs)[0].number, "");
    EXPECT_EQ((*recs)[1].number, "HD-7");
    EXPECT_EQ((*recs)[1].time, "2:05 pm");
}

// A path as the disk spells it (UTF-8) is kept as the program's text,
// lower-cased as characters: a Windows-1252 letter as its byte, any other
// character whole.
TEST_F(RegistryFixture, ThePathIsKeptAsTheProgramsTextInLowerCase)
{
    add("HD-8", "/Z/zlgdata/M\u00FCller \u2713/GR\u00DCSSE \u20AC \u65E5\u672C \u03A9 #1.CFG");
    EXPECT_EQ(test::readFile(file),
              "HD-8\r\n/z/zlgdata/m\xFCller \u2713/gr\xFCsse \x80 \u65E5\u672C \u03C9 #1.cfg\r\n2:05 pm\r\n06/14/2024\r\n");
}

TEST_F(RegistryFixture, NumberAlreadyRegisteredInAnyCaseLeavesTheFile)
{
    const std::string before = records(1, 5);
    test::writeFile(file, before);
    add("n3", "/t/new.cfg");
    EXPECT_EQ(test::readFile(file), before);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(RegistryFixture, NewestRecordAndAtMostHundredOlderOnesAreKept)
{
    test::writeFile(file, records(1, 101));
    add("NEW", "/t/new.cfg");
    auto recs = ReadEngineNumbers(s);
    ASSERT_TRUE(recs);
    ASSERT_EQ(recs->size(), 101u);
    EXPECT_EQ((*recs)[0].number, "NEW");
    EXPECT_EQ((*recs)[1].number, "N1");
    EXPECT_EQ((*recs)[100].number, "N100");
    // The oldest record was dropped, also from the file itself.
    EXPECT_EQ(test::readFile(file).find("N101"), std::string::npos);
}

TEST_F(RegistryFixture, UnreadableRegistryIsReportedAndNotReplaced)
{
    d.autoOk = true;   // the messages are expected
    // A registry that cannot be read (here a folder in its place) must not
    // become a registry of one record.
    std::filesystem::create_directory(file);
    add("HD-9", "/t/r.cfg");
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0].text.rfind("The engine-number registry could not be read and has not been changed:", 0), 0u)
        << d.shown[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(ReadEngineNumbers(s));
}

TEST_F(RegistryFixture, OtherActionsAndShortFilesAreHandled)
{
    // A registry cut inside its last record still reads; actions 4 and 9
    // change nothing.
    test::writeFile(file, records(1, 2) + "N3\r\n/t/r3.cfg");
    s.specs.SpecStrings[s.layout.slot(2, 41)] = "X";
    RunNumberFile(s, d, 4, "/t/x.cfg");
    RunNumberFile(s, d, 9, "/t/x.cfg");
    EXPECT_EQ(test::readFile(file), records(1, 2) + "N3\r\n/t/r3.cfg");
    add("X", "/t/x.cfg");
    auto recs = ReadEngineNumbers(s);
    ASSERT_TRUE(recs);
    ASSERT_EQ(recs->size(), 4u);
    EXPECT_EQ((*recs)[3].path, "/t/r3.cfg");
    EXPECT_EQ((*recs)[3].date, "");
}

} // namespace
} // namespace zl
