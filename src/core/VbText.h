// The number and text rules of the original platform, kept in one place:
// everything that writes or parses a number, formats a value for the screen
// or a file, or cuts a text goes through these.
//
// Positions are 1-based where the original functions are (Mid, InStr).
// Texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zl {

// Val: the leading number of a text. Blanks, tabs and line feeds anywhere
// in the number are passed over; "&H" / "&O" prefixes are read as hex and
// octal; reading stops at the first character that cannot continue the
// number ("12abc" gives 12, "abc" gives 0, " 1.5E3x" gives 1500, "1,5"
// gives 1, "1 2" gives 12). The exponent may be written E or D. Hex and
// octal values up to &HFFFF are Integers ("&HFFFF" is -1), up to
// &HFFFFFFFF Longs. A number too large for a Double gives the largest
// Double (the original raised an overflow); one too small gives 0.
double Val(std::string_view text);
// True when the whole text, blanks around it aside, is one number as Val
// reads it ("-1.5", " 2 ", "1E3", "&HFF"); false for "", "12abc", "1,5".
// Decides whether a printed value read back is kept as a number or a text.
bool IsNumeric(std::string_view text);

// Str: the plain print form. One leading blank for a value that is not
// negative, no leading zero before the point (" .5", "-.25"), up to 7
// significant digits for a Single and 15 for a Double, exponent form
// ("1E+08", " 1.5E-07") where the original used it: when the decimal
// exponent is below -4 (" .0001" but " 1E-05") or reaches the number of
// significant digits (a Double from 1E+15, a Single from 1E+07). The
// exponent has at least two digits. Trailing zeros are never shown; -0 is
// " 0". (Infinite and NaN values, which the original never printed, give
// " Inf", "-Inf", " NaN"; Val reads them back as 0.)
std::string Str(double value);        // Double precision (15 digits)
std::string StrSingle(float value);   // Single precision (7 digits)
std::string Str(long long value);     // whole numbers: " 2", "-1"
// Str appended to `out`, with no text made on the way (for writers of
// long files of numbers).
void AppendStr(std::string& out, double value);
void AppendStr(std::string& out, long long value);
// The same without the leading blank (CStr / a number "written without
// blanks"): CStr(0.5) is ".5", CStr(-2) is "-2".
std::string CStr(double value);
std::string CStrSingle(float value);

// Format with a number pattern: '#' optional digit, '0' required digit,
// '.' decimal point, ',' thousands grouping, literal text elsewhere
// (a backslash quotes the next character). "####.0#" with 3.14159 gives
// "3.14", "###,##0" with 1234567 gives "1,234,567", "##.000" with 7/3 gives
// "2.333". Rounding of the last digit is half away from zero, as the
// original Format does, on the value's 15-significant-digit form (so
// 2.675 with "0.00" gives "2.68"). A '0' place is always shown; '#' places
// before the point show only digits the value has ("#.00" with .25 gives
// ".25"); extra whole digits all go to the leftmost place; '#' places
// after the point drop trailing zeros but the point stays ("####.##" with 3
// gives "3."). A ',' between digit places groups thousands; commas right
// after the last whole-number place divide by 1000 each; '%' multiplies by
// 100; text in double quotes is literal. A negative value gets a leading
// '-' unless it rounds to zero. Up to three sections separated by ';':
// positive, negative (shown without a sign), zero. An empty pattern gives
// CStr.
std::string Format(double value, std::string_view pattern);

// The same pattern read once for many values (a column of a table):
// NumberFormat(pattern)(value) is Format(value, pattern).
class NumberFormat {
public:
    explicit NumberFormat(std::string_view pattern);
    std::string operator()(double value) const;

private:
    struct Parsed;
    std::shared_ptr<const Parsed> p_;
};

// Whole-number rounding of CInt/CLng: halves go to the even number.
double RoundHalfEven(double value);
// CInt/CLng with the range of the type: out-of-range values are clamped
// (the original raised an overflow error; callers that care test the range
// first).
int16_t CInt(double value);
int32_t CLng(double value);
// Int: largest whole number not above the value. Fix: towards zero.
double Int(double value);
double Fix(double value);

// Text helpers.
std::string Mid(std::string_view s, long start, long length = -1);  // 1-based
std::string Left(std::string_view s, long length);
std::string Right(std::string_view s, long length);
// Widths and cuts of user text (names, titles, notes) counted in
// characters of the program's text: a character kept as UTF-8 counts once
// and is never cut in half. Left/Mid/Right count bytes and are for the
// program's own texts and for positions InStr found.
long CharacterCount(std::string_view s);
std::string LeftChars(std::string_view s, long length);
std::string MidChars(std::string_view s, long start, long length = -1);   // 1-based
// The text with blanks appended up to `width` characters.
std::string PadChars(std::string_view s, long width);
// The number of bytes of the character that starts at byte `at` (at least 1).
size_t CharacterBytes(std::string_view s, size_t at);
// The text less its last (first) character, a character kept as UTF-8
// whole: what a text cut to fit a width loses one step at a time, so that
// no half of a character is ever shown or printed. Nothing when empty.
void DropLastCharacter(std::string& s);
void DropFirstCharacter(std::string& s);
std::string Trim(std::string_view s);      // blanks (spaces) only
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// The case of every letter of the program's text changed character by
// character: Windows-1252 letters, and a letter kept as UTF-8 as the
// character it is (core/Cp1252.h). The only case change of user text.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
// 1-based position of `what` in `s` from `start`, 0 when absent.
long InStr(std::string_view s, std::string_view what, long start = 1);
long InStrNoCase(std::string_view s, std::string_view what, long start = 1);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Two names or paths of files and folders, each as this system spells it
// (UTF-8) or as the program's text, compared without regard to case,
// character by character ("K\u00FCnde" on the disk is the typed "K\xDCNDE").
bool SameNameNoCase(std::string_view a, std::string_view b);
std::string Replace(std::string_view s, std::string_view what, std::string_view with);

// Dates as the program writes them: "mm-dd-yyyy"; times "hh:mm:ss".
std::string FormatDate(int year, int month, int day);
std::string FormatTime(int hour, int minute, int second);
// Parses "mm-dd-yyyy" (also with '/' and a two-digit year: 70..99 give
// 19xx, 00..69 give 20xx). False when the text is no valid date.
bool ParseDate(std::string_view text, int& year, int& month, int& day);

} // namespace zl
