// Choice lists read from the program folder, their fixed changes, the
// message for a missing list, the lists that ship with the program and the
// example transmissions.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ProgramState.h"
#include "specs/ChoiceLists.h"
#include "support/FakeServices.h"

using namespace zl;
using namespace zl::test;
namespace fs = std::filesystem;

namespace {

// Writes small choice lists into a temporary program folder, loads them through LoadComboList and
// checks the entries, the count and the messages. Googletest builds a new fixture for each test,
// so preferences, spec strings and files start afresh, and SetUp must have made the folders before
// put can write into them. The usual path is put, then load, which fills the shared list and count
// from the files and the state in s; d records the messages shown. The shipped-list test points
// the program folder at the source tree's data instead, and the transmission test reads its file
// without the list members.
struct ChoiceLists : ::testing::Test {
    TempFolder home;
    ProgramState s;
    FakeDialogs d;
    ComboList list{};
    // The index of the last entry, not the number of entries: two entries give 1 and an empty list
    // gives -1. 99 is a start value that no case here expects, so a load that left it alone would
    // show.
    int count = 99;

    void SetUp() override
    {
        s.programFolder = home.path();
        // spec() finds its slot through this layout, so it has to be set before a test touches a
        // spec string.
        s.layout = dynoEditionSpecLayout();
        fs::create_directories(home.file("COMBO"));
        fs::create_directories(home.file("COMBO-M"));
        fs::create_directories(home.file("exmp"));
    }
    void put(const std::string& name, const std::string& bytes) { writeFile(home.file(name), bytes); }
    bool load(int menu, int item) { return LoadComboList(s, d, list, menu, item, count); }
    // Returns a reference into the program state, so a test sets the value that the next load sees
    // by assigning to it.
    std::string& spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
};

} // namespace

TEST_F(ChoiceLists, ListEndsAtTheEndMarkOrBeforeTheLastLine)
{
    std::string fifty;
    // Fifty lines, E0 to E49, without an end mark. Reading stops at index 40, long before the last
    // line, so the rule that drops the last line plays no part.
    for (int i = 0; i < 50; ++i) fifty += "E" + std::to_string(i) + "\r\n";
    const struct {
        const char* what;
        std::string bytes;
        int count;
        std::vector<std::string> entries;
    } cases[] = {
        {"end mark", "A\r\nB\r\n-9999\r\n", 1, {"A", "B"}},
        {"no end mark: the last line is no entry", "A\r\nB\r\n", 0, {"A"}},
        {"no end mark, no final line break", "A\r\nB", 0, {"A"}},
        {"LF line ends", "A\nB\n-9999\n", 1, {"A", "B"}},
        {"end mark first", "-9999\r\nA\r\n-9999\r\n", -1, {}},
        {"lines after the end mark are not read", "A\r\n-9999\r\nB\r\nC\r\n", 0, {"A"}},
        {"an empty entry is kept", "A\r\n\r\nC\r\n-9999\r\n", 2, {"A", "", "C"}},
        {"50 entries: 41 are read", fifty, 40, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("COMBO/CMB2-0", c.bytes);
        count = 99;
        // Overwrites what the case before left, so an entry that was not read cannot match by
        // chance.
        list.fill("old");
        ASSERT_TRUE(load(2, 0));
        EXPECT_EQ(count, c.count);
        for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(list[i], c.entries[i]);
    }
    // Looks at what the last case left in the list, so the 50-entry case must stay last. E40 is
    // the 41st line.
    EXPECT_EQ(list[40], "E40");
    EXPECT_TRUE(d.shown.empty());
}

TEST_F(ChoiceLists, MissingOrEmptyListIsReportedAndCountKept)
{
    d.autoOk = true;   // the messages are expected
    // The null pointer stands for no file at all and "" for a file of no bytes; both must give the
    // same message.
    for (const char* bytes : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(bytes ? "empty file" : "missing file");
        fs::remove(home.file("COMBO/CMB6-61"));
        if (bytes) put("COMBO/CMB6-61", bytes);
        d.shown.clear();
        count = 7;
        EXPECT_FALSE(load(6, 61));
        EXPECT_EQ(count, 7);
        ASSERT_EQ(d.shown.size(), 1u);
        EXPECT_EQ(d.shown[0].text,
                  "Combo Data for Menu # 6, Spec # 61 is not readable.  You may need to reinstall this program.");
        EXPECT_EQ(d.shown[0].title, "");
        EXPECT_EQ(d.shown[0].buttons, MsgButtons::OK);
    }
}

TEST_F(ChoiceLists, MetricCorrectionStandardsComeFromTheirOwnFolder)
{
    put("COMBO/CMB3-12", "English\r\n-9999\r\n");
    put("COMBO-M/CMB3-12", "Metric\r\n-9999\r\n");
    put("COMBO/CMB3-13", "Plain\r\n-9999\r\n");
    s.prefs.Pref[kPrefMetric] = 0;
    ASSERT_TRUE(load(3, 12));
    EXPECT_EQ(list[0], "English");
    s.prefs.Pref[kPrefMetric] = 1;
    ASSERT_TRUE(load(3, 12));
    EXPECT_EQ(list[0], "Metric");
    // The metric preference is still 1 here, yet the entry comes from COMBO.
    ASSERT_TRUE(load(3, 13));   // only item 12 has a metric list
    EXPECT_EQ(list[0], "Plain");
}

TEST_F(ChoiceLists, RunTypeAndWeatherStationEntriesAreFixedAfterReading)
{
    put("COMBO/CMB3-7", "Drag\r\nCircle\r\nRoad\r\nAccel\r\nCustom\r\n-9999\r\n");
    const struct {
        const char* torque;
        const char* entry3;
    } cases[] = {{"-97", "Meas Tq/HP from Dyno"}, {"-99", "Meas Tq/HP from Dyno"}, {"-98", "Accel"}, {"", "Accel"}};
    // Entry 3 depends on the spec string of section 6, item 54: -97 and -99 replace "Accel", while
    // -98 and an empty string leave the file's text. Entries 0 to 2 are replaced in all four
    // cases, and the count stays 4 because entries are renamed, not removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.torque);
        spec(6, 54) = c.torque;
        ASSERT_TRUE(load(3, 7));
        EXPECT_EQ(count, 4);
        for (int i = 0; i <= 2; ++i) EXPECT_EQ(list[i], "Type Not Used");
        EXPECT_EQ(list[3], c.entry3);
        EXPECT_EQ(list[4], "Custom");
    }

    put("COMBO/CMB1-1", "None\r\nStation\r\nFile says\r\n-9999\r\n");
    s.prefs.Pref[kPrefUsbWeatherStation] = 0;
    ASSERT_TRUE(load(1, 1));
    EXPECT_EQ(list[2], "File says");
    s.prefs.Pref[kPrefUsbWeatherStation] = 1;
    ASSERT_TRUE(load(1, 1));
    EXPECT_EQ(list[2], "Vantorell Mini USB");
    EXPECT_EQ(count, 2);
    // The change belongs to the weather-station list only.
    put("COMBO/CMB1-2", "None\r\nStation\r\nFile says\r\n-9999\r\n");
    // The weather station preference is still 1, so an unchanged entry 2 shows that the list's
    // item number matters too.
    ASSERT_TRUE(load(1, 2));
    EXPECT_EQ(list[2], "File says");
}

TEST_F(ChoiceLists, EntryByIndex)
{
    put("COMBO/CMB3-7", "a\r\nb\r\nc\r\nd\r\nCustom\r\n-9999\r\n");
    EXPECT_EQ(ComboListEntry(s, d, 3, 7, 4), "Custom");
    // The fixed changes apply here as well: the file has "b" at index 1.
    EXPECT_EQ(ComboListEntry(s, d, 3, 7, 1), "Type Not Used");
    EXPECT_EQ(ComboListEntry(s, d, 3, 7, 5), "");   // the end mark is no entry
    EXPECT_EQ(ComboListEntry(s, d, 3, 7, -1), "");
    EXPECT_TRUE(d.shown.empty());
}

// The shipped lists: the run finder keys on parts of the run-type names.
TEST_F(ChoiceLists, ShippedListsAreCompleteAndReadable)
{
    s.programFolder = std::string(ZL_SOURCE_DIR) + "/data";
    ASSERT_TRUE(load(3, 7));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(list[3], "Meas Tq/HP from Accel");
    EXPECT_EQ(list[4].substr(0, 3), "Cus");
    EXPECT_NE(list[5].find("Coastdown"), std::string::npos);
    // Set after the first load, which had to show the file's own entry 3 before this value
    // replaces it.
    spec(6, 54) = "-97";
    ASSERT_TRUE(load(3, 7));
    EXPECT_EQ(list[3], "Meas Tq/HP from Dyno");

    for (int metric : {0, 1}) {
        s.prefs.Pref[kPrefMetric] = static_cast<int16_t>(metric);
        ASSERT_TRUE(load(3, 12));
        EXPECT_EQ(count, 2);
        EXPECT_EQ(list[0], metric ? "1013 Mbar/16 deg C dry" : "29.92 / 60 deg F dry air");
        EXPECT_EQ(list[2], metric ? "1013 Mbar/20 deg C" : "29.92 / 68 deg F air");
    }
    for (const char* name : {"COMBO/CMB3-7", "COMBO/CMB3-12", "COMBO-M/CMB3-12"}) {
        const std::string bytes = readFile(std::string(ZL_SOURCE_DIR) + "/data/" + name);
        // The end mark and its line break are 5 + 2 = 7 bytes. The size is tested first because
        // substr would throw if the start wrapped round on a shorter file.
        EXPECT_TRUE(bytes.size() >= 7 && bytes.substr(bytes.size() - 7) == "-9999\r\n") << name;
    }
    EXPECT_TRUE(d.shown.empty());
}

TEST_F(ChoiceLists, ExampleTransmissionByIndex)
{
    std::string bytes;
    // The records follow 34 header lines and take eight lines apiece, a name and seven numbers.
    // Index 7 gives the first record and 8 the second; lower indexes leave the caller's name as it
    // was.
    for (int i = 0; i < 34; ++i) bytes += "header " + std::to_string(i) + "\r\n";
    bytes += "Auto 3-speed\r\n2\r\n2.48\r\n1.48\r\n1\r\n0\r\n0\r\n0\r\n";
    bytes += "Close ratio 5-speed\r\n1\r\n2.2\r\n1.6\r\n1.3\r\n1.1\r\n1\r\n0\r\n";
    put("exmp/TRANS", bytes);
    const struct {
        int index;
        const char* name;
    } cases[] = {{6, "kept"}, {0, "kept"}, {7, "Auto 3-speed"}, {8, "Close ratio 5-speed"},
                 {12, "Close ratio 5-speed"}};   // past the last record: the last name read
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        std::string name = "kept";
        ReadExampleTransmission(s, name, c.index);
        EXPECT_EQ(name, c.name);
    }
    // With no file to read, even an index that worked above leaves the name untouched.
    fs::remove(home.file("exmp/TRANS"));
    std::string name = "kept";
    ReadExampleTransmission(s, name, 7);
    EXPECT_EQ(name, "kept");
}
