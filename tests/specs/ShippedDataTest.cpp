// The help, limit and choice-list files that ship with the program: every
// item has a whole record with limits that parse and a minimum below the
// maximum, and every list ends with its end mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "core/TextFile.h"
#include "specs/HelpFile.h"
#include "support/FakeServices.h"

using namespace zl;
using namespace zl::test;
namespace fs = std::filesystem;

namespace {
const std::string kData = std::string(ZL_SOURCE_DIR) + "/data/";
}

TEST(ShippedData, HelpFilesHoldARecordForEveryItem)
{
    const struct {
        const char* file;
        int items;
    } files[] = {{"TEXT/help1.txt", 8},  {"TEXT/help2.txt", 42},   {"TEXT/help2-m.txt", 42}, {"TEXT/help3.txt", 21},
                 {"TEXT/help3-m.txt", 21}, {"TEXT/help6.txt", 63}, {"TEXT/help6-m.txt", 63}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        std::string bytes = readFile(kData + f.file);
        auto recs = ReadHelpRecords(bytes, f.items + 1);
        for (int i = 0; i < f.items; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(recs[i].caption && recs[i].help && recs[i].max && recs[i].min);
            EXPECT_FALSE(recs[i].caption->empty());
            EXPECT_FALSE(recs[i].help->empty());
            EXPECT_LT(*recs[i].min, *recs[i].max);
        }
        EXPECT_FALSE(recs[f.items].caption.has_value()) << "more records than items";
    }
}

// Every item of a help file has a caption of its own that names it: none
// stands in for one ("Engine Detail 12"), none is given twice; and the
// metric file names each item as the English one does, but for its unit.
TEST(ShippedData, HelpFileCaptionsNameTheirItems)
{
    const std::pair<const char*, int> files[] = {{"TEXT/help1.txt", 8},   {"TEXT/help2.txt", 42},
                                                 {"TEXT/help2-m.txt", 42}, {"TEXT/help3.txt", 21},
                                                 {"TEXT/help3-m.txt", 21}, {"TEXT/help6.txt", 63},
                                                 {"TEXT/help6-m.txt", 63}};
    std::map<std::string, std::vector<std::string>> captions;
    for (const auto& [file, items] : files) {
        SCOPED_TRACE(file);
        const auto recs = ReadHelpRecords(readFile(kData + file), items);
        std::set<std::string> seen;
        for (int i = 0; i < items; ++i) {
            const std::string c = recs[static_cast<size_t>(i)].caption.value_or("");
            captions[file].push_back(c);
            EXPECT_TRUE(seen.insert(c).second) << i << " " << c;
            EXPECT_EQ(c.find(" Detail "), std::string::npos) << i << " " << c;
        }
    }
    const auto name = [](const std::string& c) { return c.substr(0, c.find(',')); };
    for (const auto& [english, metric] : {std::pair{"TEXT/help2.txt", "TEXT/help2-m.txt"},
                                          std::pair{"TEXT/help3.txt", "TEXT/help3-m.txt"},
                                          std::pair{"TEXT/help6.txt", "TEXT/help6-m.txt"}})
        for (size_t i = 0; i < captions[english].size(); ++i)
            EXPECT_EQ(name(captions[english][i]), name(captions[metric][i])) << english << " " << i;
}

TEST(ShippedData, ChoiceListsEndWithTheEndMark)
{
    int lists = 0;
    for (const char* folder : {"COMBO", "COMBO-M"}) {
        for (auto& e : fs::directory_iterator(kData + folder)) {
            SCOPED_TRACE(e.path().string());
            auto lines = splitLines(readFile(e.path().string()));
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines.back(), "-9999");
            EXPECT_LE(lines.size(), 42u);
            ++lists;
        }
    }
    EXPECT_GE(lists, 16);
    auto types = splitLines(readFile(kData + "COMBO/CMB1-0"));
    ASSERT_EQ(types.size(), 9u);
    EXPECT_EQ(types[1], "4 Channel Zephlog");
    EXPECT_NE(types[2].find("Zephlog II"), std::string::npos);
    EXPECT_EQ(types[3], "Nimbulus II");
    EXPECT_EQ(types[4], "Zephlog III USB");
    EXPECT_EQ(types[7], "Zephlog EZ");
}

TEST(ShippedData, RpmNoticeTemplatesHoldTheirLines)
{
    for (const char* f : {"TEXT/FlywheelWarningtext.txt", "TEXT/FlywheelWarningtext-m.txt"})
        EXPECT_EQ(splitLines(readFile(kData + f)).size(), 55u) << f;
}
