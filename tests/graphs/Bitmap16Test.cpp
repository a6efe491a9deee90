/*
 * Checks the sixteen-colour palette lookup and the bitmap file built from palette indexes. The
 * file is tested as raw bytes at fixed offsets, so a change of layout shows even if a reader would
 * tolerate it.
 */
#include <gtest/gtest.h>

#include "graphs/Bitmap16.h"

namespace zl {
namespace {

unsigned read32(const std::string& b, size_t at)
{
    // The lowest byte comes first. Each char goes through unsigned char, or a byte such as 0xf0
    // could be sign-extended and spoil the higher bits.
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
           static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<unsigned>(static_cast<unsigned char>(b[at + 3])) << 24;
}

TEST(Bitmap16, StandardColoursMapToThemselvesAndOthersToTheNearest)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(NearestStandardColor(kStandardColors[static_cast<size_t>(i)]), i);
    EXPECT_EQ(NearestStandardColor(0x101010), 0);
    EXPECT_EQ(NearestStandardColor(0xF0F0F0), 15);
    EXPECT_EQ(NearestStandardColor(0xE01010), 12);
}

TEST(Bitmap16, AFourBitFileWithItsPaletteAndRowsFromTheBottom)
{
    // 3 x 2: top row 1 2 3, bottom row 15 0 12.
    const std::string b = Bitmap16File(3, 2, {1, 2, 3, 15, 0, 12});
    ASSERT_EQ(b.size(), 14u + 40 + 64 + 2 * 4);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(read32(b, 2), b.size());
    EXPECT_EQ(read32(b, 10), 118u);
    EXPECT_EQ(read32(b, 18), 3u);
    EXPECT_EQ(read32(b, 22), 2u);
    EXPECT_EQ(b[28], 4);                                  // bits per pixel
    EXPECT_EQ(read32(b, 46), 16u);                        // colours used
    EXPECT_EQ(read32(b, 54 + 12 * 4), 0xFF0000u);         // colour 12: light red (B, G, R, 0)
    // Two pixels share a byte, the left one in the high half: 15 and 0 give f0, 12 alone gives c0,
    // and zeros fill the row to four bytes.
    EXPECT_EQ(b.substr(118, 4), std::string("\xf0\xc0\x00\x00", 4));   // bottom row first
    EXPECT_EQ(b.substr(122, 4), std::string("\x12\x30\x00\x00", 4));
}

} // namespace
} // namespace zl
