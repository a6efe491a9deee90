/*
 * Checks the little-endian writer and reader against fixed bytes and against each other. The first
 * test writes a run of values, compares the whole buffer with a literal, then reads the values
 * back in the same order, since the bytes carry no tags or lengths. The second takes a three-byte
 * range and checks what happens when reads, skips and seeks go beyond its end.
 */
#include <gtest/gtest.h>

#include "core/BinaryIO.h"

#include <functional>

namespace zl {
namespace {

TEST(BinaryIO, FieldsAreLittleEndianWithTheOriginalWidths)
{
    LeWriter w;
    w.i8(0xAB);
    w.i16(-2);
    w.u16(0x1234);
    w.i32(-100000);
    w.u32(0xDEADBEEF);
    w.f32(1.0f);
    w.f64(-2.5);
    // A shorter text is filled up with blanks, "ab" to four bytes; a longer one is cut, "toolong"
    // to "too".
    w.fixedString("ab", 4);
    w.fixedString("toolong", 3, '\0');
    w.bytes("Z");
    // The length must be given: the literal holds zero bytes, the first of them in 1.0f, and would
    // otherwise end there. The pieces are split so that \xC0 does not take the following "ab" as
    // more hex digits.
    const std::string expected("\xAB"
                               "\xFE\xFF"
                               "\x34\x12"
                               "\x60\x79\xFE\xFF"
                               "\xEF\xBE\xAD\xDE"
                               "\x00\x00\x80\x3F"
                               "\x00\x00\x00\x00\x00\x00\x04\xC0"
                               "ab  "
                               "too"
                               "Z",
                               33);
    ASSERT_EQ(w.data(), expected);

    LeReader r(w.data());
    EXPECT_EQ(r.i8(), 0xAB);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.i32(), -100000);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_EQ(r.f64(), -2.5);
    EXPECT_EQ(r.fixedString(4), "ab  ");
    EXPECT_EQ(r.fixedString(3), "too");
    r.skip(1);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_FALSE(r.failed());
}

TEST(BinaryIO, ReadsPastTheEndGiveZeroAndFail)
{
    const std::string bytes("\x01\x02\x03", 3);
    // Each read asks for more than is left: it returns zero, takes nothing
    // from outside the range, and leaves the reader at the end.
    const struct { const char* what; size_t at; std::function<bool(LeReader&)> read; } reads[] = {
        {"i16", 2, [](LeReader& r) { return r.i16() == 0; }},
        {"i32", 0, [](LeReader& r) { return r.i32() == 0; }},
        {"f32", 1, [](LeReader& r) { return r.f32() == 0.0f; }},
        {"f64", 0, [](LeReader& r) { return r.f64() == 0.0; }},
        {"string", 1, [](LeReader& r) { return r.fixedString(5).empty(); }},
        {"skip", 2, [](LeReader& r) { r.skip(2); return true; }},
    };
    for (const auto& c : reads) {
        LeReader r(bytes.data(), bytes.size());
        r.seek(c.at);
        EXPECT_TRUE(c.read(r)) << c.what;
        EXPECT_TRUE(r.failed()) << c.what;
        EXPECT_EQ(r.pos(), 3u) << c.what;
        EXPECT_EQ(r.i8(), 0) << c.what;
    }

    LeReader r(bytes.data(), bytes.size());
    r.seek(4);
    EXPECT_TRUE(r.failed());
    r.seek(1);   // back inside: reads work again, the failure stays noted
    // The bytes at 1 and 2 are 02 03, low byte first: 0x0302.
    EXPECT_EQ(r.u16(), 0x0302);
    EXPECT_TRUE(r.failed());

    LeReader empty(nullptr, 0);
    EXPECT_EQ(empty.u32(), 0u);
    EXPECT_TRUE(empty.failed());
}

} // namespace
} // namespace zl
