/*
 * Tables of inputs and expected results pin down the text and number rules of the Basic-style
 * helpers in core/VbText. The number tests cover reading with Val, printing with Str and Format,
 * and rounding; Str and Val are then chained to check that one undoes the other. The text tests
 * cover byte-based cuts, case and search, then cuts that count characters in strings mixing
 * Windows-1252 bytes with UTF-8. The tests share no state, and rows run in loops of EXPECT checks,
 * so one wrong row does not hide the rest.
 */
#include <gtest/gtest.h>

#include "core/VbText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zl {
namespace {

TEST(VbText, ValReadsTheLeadingNumber)
{
    // Blanks are dropped even between digits, so "1 2" reads as 12, while a comma or a second
    // point ends the number. Hex of up to four digits is a signed 16-bit value, so &hffff is -1,
    // but &H10000 is 65536. An exponent without digits is ignored, and 1E400 stops at the largest
    // double instead of becoming infinite.
    const struct { const char* text; double value; } cases[] = {
        {"12abc", 12}, {" 2 ", 2}, {"-.5", -0.5}, {"1,5", 1}, {"", 0}, {"abc", 0},
        {"1 2", 12}, {"\t-3\n", -3}, {"+7", 7}, {" 1.5E3x", 1500}, {"2.5e-1", 0.25},
        {"1D2", 100}, {"1E", 1}, {"1E+", 1}, {"1.2.3", 1.2}, {"-", 0}, {".", 0},
        {"&HFF", 255}, {"&hffff", -1}, {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&O17", 15},
        {"&HZ", 0}, {"1E400", std::numeric_limits<double>::max()}, {"1E-400", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(VbText, IsNumericTakesOnlyWholeNumbers)
{
    // Stricter than Val: "1E", "12abc" and "1 2" all give Val a number, yet are refused here
    // because the whole text must form one number.
    for (const char* yes : {"-1.5", " 2 ", "1E3", "1.5e-07", ".5", "5.", "+3", "&HFF", "&o17", "1D2"})
        EXPECT_TRUE(IsNumeric(yes)) << yes;
    for (const char* no : {"", "  ", "12abc", "1,5", "-", ".", "1E", "1 2", "&H", "&HFG", "&O8", "abc", "1.2.3"})
        EXPECT_FALSE(IsNumeric(no)) << no;
}

TEST(VbText, StrPrintForm)
{
    // A number that is not negative gets a blank where the minus would stand, and the zero before
    // the point is dropped. Fifteen significant digits are kept, so 0.1 + 0.2 prints as .3.
    // 123456789012345 still fits in them, while 1e15 needs sixteen and goes to exponent form.
    const struct { double value; const char* text; } doubles[] = {
        {2, " 2"}, {-1, "-1"}, {0, " 0"}, {-0.0, " 0"}, {0.5, " .5"}, {-0.25, "-.25"},
        {100, " 100"}, {1.5, " 1.5"}, {1.0 / 3, " .333333333333333"}, {0.1 + 0.2, " .3"},
        {123456789012345.0, " 123456789012345"}, {1e15, " 1E+15"}, {-2.5e20, "-2.5E+20"},
        {0.0001, " .0001"}, {0.00001, " 1E-05"}, {1.5e-7, " 1.5E-07"}, {1e100, " 1E+100"},
    };
    for (const auto& c : doubles) {
        EXPECT_EQ(Str(c.value), c.text) << c.value;
        // The leading x proves that AppendStr adds to the string and does not replace it.
        std::string appended = "x";
        AppendStr(appended, c.value);
        EXPECT_EQ(appended, std::string("x") + c.text) << c.value;
    }

    // Singles keep seven significant digits: 1234567 prints in full, while 12345678 has eight and
    // becomes 1.234568E+07.
    const struct { float value; const char* text; } singles[] = {
        {0.1f, " .1"}, {3.14159265f, " 3.141593"}, {1234567.f, " 1234567"},
        {12345678.f, " 1.234568E+07"}, {1e8f, " 1E+08"}, {-0.5f, "-.5"}, {1.5e-7f, " 1.5E-07"},
    };
    for (const auto& c : singles)
        EXPECT_EQ(StrSingle(c.value), c.text) << c.value;

    EXPECT_EQ(Str(2LL), " 2");
    EXPECT_EQ(Str(-1LL), "-1");
    // Both limits are included because the smallest value has no positive counterpart to print
    // digits from.
    for (long long v : {0LL, 2LL, -1LL, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()}) {
        std::string appended = "x";
        AppendStr(appended, v);
        EXPECT_EQ(appended, "x" + Str(v)) << v;
    }
    // CStr is Str without the leading blank.
    EXPECT_EQ(CStr(0.5), ".5");
    EXPECT_EQ(CStr(-2.0), "-2");
    EXPECT_EQ(CStrSingle(12.5f), "12.5");
}

TEST(VbText, StrRoundTripsThroughVal)
{
    // Fifteen digits do not always restore the very same double, so the comparison allows a few
    // units in the last place. The floats below must match exactly once narrowed.
    for (double v : {0.1, -123.456, 1e-10, 98765.4321, 1e20, -7.0})
        EXPECT_DOUBLE_EQ(Val(Str(v)), v) << v;
    for (float v : {0.1f, 3.3f, 1e-9f, 65432.1f})
        EXPECT_EQ(static_cast<float>(Val(StrSingle(v))), v) << v;
}

TEST(VbText, FormatPatterns)
{
    // Halves round away from zero here, unlike in CInt: 2.5 gives 3. Rounding works on the decimal
    // digits, so 2.675 gives 2.68 although the stored double lies just below it. A value that
    // rounds to zero loses its minus, and a trailing comma divides by a thousand: 1234567 becomes
    // 1234.567, then 1235.
    const struct { double value; const char* pattern; const char* text; } cases[] = {
        {3.14159, "####.0#", "3.14"}, {3.1, "####.0#", "3.1"}, {3, "####.0#", "3.0"},
        {1234567, "###,##0", "1,234,567"}, {0, "###,##0", "0"}, {999, "###,##0", "999"},
        {-1234.5, "#,##0.0", "-1,234.5"}, {7.0 / 3, "##.000", "2.333"},
        {1234.567, "######.00", "1234.57"}, {2.5, "######0", "3"}, {-2.5, "######0", "-3"},
        {0.04, "###0.0", "0.0"}, {-0.04, "###0.0", "0.0"}, {0.25, "#.00", ".25"},
        {0, "#.00", ".00"}, {5, "####.##", "5."}, {2.675, "0.00", "2.68"}, {203.2, ".000", "203.200"}, {0.5, ".0", ".5"},
        {1.005, "0.00", "1.01"}, {999.995, "0.00", "1000.00"}, {12345, "##0", "12345"},
        {0.5, "0.00", "0.50"}, {7, "000", "007"}, {7, "#0#", "07"}, {1.25, "0.0###", "1.25"},
        {5, "$#0", "$5"}, {-5, "0;(0)", "(5)"}, {5, "0;(0)", "5"}, {0, "0;(0);\"zero\"", "zero"},
        {0.125, "0.0%", "12.5%"}, {1234567, "#,", "1235"}, {5, "\\#0", "#5"},
        {1e20, "0", "100000000000000000000"}, {0.5, "", ".5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), c.text) << c.value << " with " << c.pattern;
}

TEST(VbText, WholeNumberRoundingHalvesToEven)
{
    // The sign of a zero result is not checked, since -0.0 and 0.0 compare equal.
    const struct { double value; double rounded; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2},
        {2.5001, 3}, {-0.4, -0.0}, {7, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;

    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(-2.5), -2);
    EXPECT_EQ(CInt(32767.4), 32767);
    // Values out of range stop at the 16-bit limit and do not wrap round; CLng does the same at 32
    // bits.
    EXPECT_EQ(CInt(40000), 32767);
    EXPECT_EQ(CInt(-40000), -32768);
    EXPECT_EQ(CInt(std::nan("")), 0);
    EXPECT_EQ(CLng(1e12), 2147483647);
    EXPECT_EQ(CLng(-1e12), -2147483647 - 1);
    EXPECT_EQ(CLng(100000.5), 100000);
    // Int goes down to the next whole number, while Fix drops the fraction.
    EXPECT_EQ(Int(-1.5), -2);
    EXPECT_EQ(Fix(-1.5), -1);
}

TEST(VbText, TextHelpers)
{
    // Positions count from 1. A start of 0 acts as 1, and a length past the end takes what is
    // there.
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 4), "def");
    EXPECT_EQ(Mid("abc", 10, 2), "");
    EXPECT_EQ(Mid("abc", 0, 2), "ab");
    EXPECT_EQ(Mid("abc", 2, 99), "bc");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Right("abc", 9), "abc");
    EXPECT_EQ(Trim("  a b \t "), "a b \t");   // blanks only
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");

    // Windows-1252 letters: e acute, s caron, y diaeresis; sharp s has no
    // capital and the multiplication sign is no letter.
    EXPECT_EQ(UCase("ab\xE9\x9A\xFF\xDF\xF7z"), "AB\xC9\x8A\x9F\xDF\xF7Z");
    // Case pairs are not a fixed distance apart: E9 and C9 differ by 20 hex, 9A and 8A by 10, FF
    // and 9F by 60.
    EXPECT_EQ(LCase("AB\xC9 \x8A\x9F\xD7"), "ab\xE9 \x9A\xFF\xD7");
    EXPECT_TRUE(EqualsNoCase("Caf\xE9", "CAF\xC9"));
    EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
    // Names compared character by character, whichever way each is spelled:
    // UTF-8 as this system names files, Windows-1252 as the program's text.
    struct Names {
        const char* a;
        const char* b;
        bool same;
    };
    // Case is folded but accents are not, so an accented e never matches a plain E. Letters
    // outside Windows-1252, such as the Cyrillic pair, fold too.
    for (const Names& n : {Names{"K\xC3\xBCnde", "K\xDCNDE", true}, Names{"\xC3\xB1o", "\xC3\x91O", true},
                           Names{"\xD0\xB6uk", "\xD0\x96UK", true}, Names{"Caf\xC3\xA9", "CAFE", false},
                           Names{"\xC3\xB1", "\xC3\xB2", false}}) {
        SCOPED_TRACE(std::string(n.a) + " / " + n.b);
        EXPECT_EQ(SameNameNoCase(n.a, n.b), n.same);
        EXPECT_EQ(SameNameNoCase(n.b, n.a), n.same);
    }

    EXPECT_EQ(InStr("abcabc", "c"), 3);
    // The result counts from the beginning of the text, not from the start position given.
    EXPECT_EQ(InStr("abcabc", "c", 4), 6);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(InStr("abc", "", 2), 2);
    EXPECT_EQ(InStr("abc", "a", 9), 0);
    EXPECT_EQ(InStrNoCase("zLgData\\x", "ZLGDATA"), 1);
    EXPECT_EQ(Replace("a.b.c", ".", "::"), "a::b::c");
    // Matches are taken from the left without overlap: the first two letters become b and the last
    // a stays.
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

// Cuts and widths of user text count characters: a character kept as
// UTF-8 counts once and is never cut in half; bytes that only look like
// UTF-8 ("\xC3\xB1") are two Windows-1252 characters.
TEST(VbText, CutsOfUserTextCountCharacters)
{
    // Five characters in twelve bytes: one, three, three, four and one. A cut by bytes would split
    // the middle three.
    const std::string kept = "\xFC\u2713\u65E5\U0001F600x";   // ü ✓ 日 😀 x
    EXPECT_EQ(CharacterCount(kept), 5);
    EXPECT_EQ(CharacterCount("\xC3\xB1"), 2);
    EXPECT_EQ(CharacterCount(""), 0);
    // A length of -1 takes everything to the end.
    const struct { long start, length; const char* mid; } cases[] = {
        {1, 2, "\xFC\u2713"}, {2, 1, "\u2713"}, {3, 2, "\u65E5\U0001F600"}, {4, -1, "\U0001F600x"},
        {5, 9, "x"}, {6, 1, ""}, {0, 1, "\xFC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidChars(kept, c.start, c.length), c.mid) << c.start << "," << c.length;
    // Runs to 6, one past the five characters, to cover a cut longer than the text.
    for (long n = 0; n <= 6; ++n) {
        EXPECT_EQ(LeftChars(kept, n), MidChars(kept, 1, n)) << n;
        EXPECT_EQ(CharacterCount(LeftChars(kept, n)), std::min(n, 5L)) << n;
    }
    // SameNameNoCase reads these same two bytes as a single UTF-8 letter; the cutting functions do
    // not.
    EXPECT_EQ(LeftChars("\xC3\xB1z", 1), "\xC3");
    EXPECT_EQ(PadChars("\u2713", 3), "\u2713  ");
    EXPECT_EQ(PadChars("abcd", 3), "abcd");
    // The position counts from 0 here, not from 1 as in MidChars.
    EXPECT_EQ(CharacterBytes(kept, 1), 3u);
    EXPECT_EQ(CharacterBytes(kept, 0), 1u);
}

// A text cut one character at a time loses whole characters: a character
// kept as UTF-8 never leaves half of its bytes behind.
TEST(VbText, DroppingACharacterTakesItWhole)
{
    const struct { const char* text; const char* lessLast; const char* lessFirst; } cases[] = {
        {"ab", "a", "b"},
        {"a\u65E5", "a", "\u65E5"},
        {"\U0001F600\xFC", "\U0001F600", "\xFC"},
        {"\u2713", "", ""},
        {"\xC3\xB1", "\xC3", "\xB1"},   // two Windows-1252 characters
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Both functions change their argument in place, so each gets its own copy.
        std::string last = c.text, first = c.text;
        DropLastCharacter(last);
        DropFirstCharacter(first);
        EXPECT_EQ(last, c.lessLast) << c.text;
        EXPECT_EQ(first, c.lessFirst) << c.text;
    }
}

TEST(VbText, Dates)
{
    EXPECT_EQ(FormatDate(2024, 3, 7), "03-07-2024");
    EXPECT_EQ(FormatTime(9, 5, 0), "09:05:00");

    // Two-digit years from 70 belong to the 1900s and lower ones to the 2000s: 70 is 1970, 69 is
    // 2069. The zero defaults let refused rows leave out the date.
    const struct { const char* text; bool ok; int y = 0, m = 0, d = 0; } cases[] = {
        {"03-07-2024", true, 2024, 3, 7}, {"3/7/2024", true, 2024, 3, 7},
        {" 12-31-99 ", true, 1999, 12, 31}, {"01-01-69", true, 2069, 1, 1},
        {"01-01-70", true, 1970, 1, 1}, {"02-29-2024", true, 2024, 2, 29},
        {"02-29-2023", false}, {"02-29-1900", false}, {"02-29-2000", true, 2000, 2, 29},
        {"13-01-2024", false}, {"00-10-2024", false}, {"04-31-2024", false},
        {"1-2-345", false}, {"01-02", false}, {"01-02-2024-1", false}, {"ab-cd-efgh", false},
        {"", false}, {"123-1-2024", false},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a year still at -1 shows that a refused text left the caller's
        // value alone.
        int y = -1, m = -1, d = -1;
        EXPECT_EQ(ParseDate(c.text, y, m, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(y, c.y) << c.text;
            EXPECT_EQ(m, c.m) << c.text;
            EXPECT_EQ(d, c.d) << c.text;
        } else {
            EXPECT_EQ(y, -1) << c.text << " changed the date";
        }
    }
}

} // namespace
} // namespace zl
