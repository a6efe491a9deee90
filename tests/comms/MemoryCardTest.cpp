// The files that make a memory card ready for the USB box.
#include <gtest/gtest.h>

#include <filesystem>

#include "comms/MemoryCard.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

TEST(MemoryCard, DirectoryBytesAndSizes)
{
    const uint32_t s = CardSegmentSize(10000000, 4);
    // A segment gets 95 percent of its share: 10,000,000 / 4 = 2,500,000, of which 2,375,000 are
    // used. The larger card below would get 237,500,000 per segment and is held at 200,000,000.
    EXPECT_EQ(s, 2375000u);
    // After the two letters come the segment size, low byte first, and the rate code. 2,375,000 is
    // 0x243D58, but its lowest byte is written as 0.
    EXPECT_EQ(CardDirBytes(4, s, CardRateCode(25)), std::string("\x41\x44\x00\x3D\x24\x00\x03", 7));
    // A line holds 100 blanks and CR LF, and one line is added: 2,375,000 / 100 + 1 = 23,751 lines
    // of 102 bytes.
    EXPECT_EQ(CardSegmentFileBytes(s), 2422602u);
    const uint32_t big = CardSegmentSize(2000000000ULL, 8);
    EXPECT_EQ(big, 200000000u);
    EXPECT_EQ(CardDirBytes(8, big, 0).substr(2, 4), std::string("\x00\xC2\xEB\x0B", 4));
    EXPECT_EQ(CardSegmentFileBytes(big) / kCardLineBytes, 2000001u);
    // The code is 100 / rate - 1. For 30 that is 2.33, stored as 2.
    const struct { double rate; int code; } rates[] = {{100, 0}, {50, 1}, {25, 3}, {10, 9}, {5, 19}, {30, 2}};
    for (const auto& r : rates) EXPECT_EQ(CardRateCode(r.rate), r.code) << r.rate;
}

TEST(MemoryCard, SegmentFilesFirstDirectoryLast)
{
    test::TempFolder card;
    std::vector<std::string> order;
    int marks = 0;
    std::string error;
    const uint32_t s = CardSegmentSize(10000000, 4);
    ASSERT_TRUE(WriteCardFiles(card.path(), 4, s, CardRateCode(25), error, [&](int n) {
        // The callback notes whether DIR.TXT exists yet. As it is written last, a card that has it
        // also has its complete segment files.
        order.push_back(std::to_string(n) + (fs::exists(card.file("DIR.TXT")) ? " after" : " before"));
    }, [&] { ++marks; }));
    EXPECT_EQ(order, (std::vector<std::string>{"1 before", "2 before", "3 before", "4 before"}));
    EXPECT_EQ(marks, 0);   // 23,751 lines: no full 30,000-line block
    EXPECT_EQ(test::readFile(card.file("DIR.TXT")), std::string("\x41\x44\x00\x3D\x24\x00\x03", 7));
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt"}) EXPECT_EQ(fs::file_size(card.file(name)), 2422602u) << name;
    const std::string a = test::readFile(card.file("A.txt"));
    EXPECT_EQ(a.substr(0, 102), std::string(100, ' ') + "\r\n");
    EXPECT_EQ(a.find_first_not_of(std::string(" \r\n")), std::string::npos);
}

TEST(MemoryCard, AFailedWriteLeavesNoDirectoryFile)
{
    test::TempFolder card;
    // A folder with the name of the file makes opening it for writing fail.
    fs::create_directories(card.file("B.txt"));   // the second segment can not be written
    std::string error;
    EXPECT_FALSE(WriteCardFiles(card.path(), 4, 100000, 1, error));
    EXPECT_NE(error.find("B.txt"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(card.file("DIR.TXT")));
}

TEST(MemoryCard, OnlyARootOfFewRegularFilesIsCleared)
{
    test::TempFolder card;
    int files = -1;
    // An empty result means the card may be cleared. Five files are still accepted and six are
    // not, and a single folder is enough to refuse.
    EXPECT_FALSE(CardRootRefusal(card.path(), files));
    EXPECT_EQ(files, 0);
    for (int i = 0; i < 5; ++i) test::writeFile(card.file("f" + std::to_string(i)), "x");
    EXPECT_FALSE(CardRootRefusal(card.path(), files));
    EXPECT_EQ(files, 5);
    test::writeFile(card.file("f5"), "x");
    EXPECT_EQ(CardRootRefusal(card.path(), files).value_or(""), "full");
    fs::remove(card.file("f5"));
    fs::create_directories(card.file("photos"));
    EXPECT_EQ(CardRootRefusal(card.path(), files).value_or(""), "folder");
    fs::remove(card.file("photos"));
    std::string error;
    ASSERT_TRUE(ClearCardRoot(card.path(), error)) << error;
    EXPECT_TRUE(fs::is_empty(card.path()));
}

} // namespace
} // namespace zl
