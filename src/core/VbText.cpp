/*
 * Converts between numbers and text, and cuts, searches and compares strings whose characters are
 * one Windows-1252 byte each or a kept run of UTF-8 bytes. Reading goes through Val, which takes
 * the leading number of its text; CInt and CLng then round and clamp a result to their range.
 * Writing has two paths: printFormTo makes the plain form of a double, while NumberFormat parses a
 * pattern into sections once and formatSection fills them with the digits from roundedDigits. Mid,
 * MidChars and InStr count positions from 1. LeftChars, MidChars and PadChars step by whole
 * characters through CharacterBytes, whereas Left, Mid and Right count bytes.
 */
#include "core/VbText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Cp1252.h"

namespace zl {
namespace {

// Val passes over these wherever they stand, even between digits, so "1 2" reads as 12. A carriage
// return is not among them and ends the number.
bool isValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "&H..." / "&O..." after the '&': whole numbers of the width the
// original gave them (up to 16 bits an Integer, up to 32 bits a Long, so
// "&HFFFF" is -1 and "&H10000" is 65536).
double valRadix(std::string_view s, size_t i, int radix)
{
    // 64 bits wide, so that one more digit on a value of up to 32 bits cannot wrap before the
    // range test below sees it.
    uint64_t v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isValBlank(c))
            continue;
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        // A digit too large for the radix ends the number as any other character does: "&O18"
        // gives 1.
        if (d >= radix)
            break;
        any = true;
        v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull)
            return 0;   // beyond a Long: the original raised an overflow
    }
    if (!any)
        return 0;
    // The width is judged by the value and not by the count of digits, so "&H0000FFFF" is -1 as
    // well.
    if (v <= 0xFFFF)
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Decimal digits of |value| rounded half away from zero to `decimals`
// places, from its 15-significant-digit form (the precision of a Double as
// the original showed it, so 2.675 rounds like the text "2.675").
void roundedDigits(double value, int decimals, std::string& intDigits, std::string& fracDigits)
{
    // The sign is dropped here; formatSection puts it back. Zero, infinity and NaN all leave with
    // no whole digits and a fraction of zeros.
    value = std::fabs(value);
    intDigits.clear();
    fracDigits.assign(static_cast<size_t>(decimals), '0');
    if (value == 0 || !std::isfinite(value))
        return;
    char buf[64];
    // One digit before the point and 14 after it make the 15. With two decimals 2.675 becomes the
    // digits 267500000000000 with the point after the first; three are kept, the next is a 5, and
    // 267 rises to 268, giving "2" and "68".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = sci.find('e');
    std::string digits;
    for (size_t k = 0; k < e; ++k)
        if (isDigit(sci[k]))
            digits += sci[k];
    int exp10 = 0;
    // from_chars takes no plus sign, so the one in "e+05" has to be stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
    // digits d1 d2 ... with the point after position exp10 + 1.
    long point = exp10 + 1;
    // A value below 0.1 needs zeros between the point and its first digit: 0.05 has the point at
    // -1, so one zero goes in front and the digits become 05...
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    const long keep = point + decimals;
    if (static_cast<long>(digits.size()) < keep)
        digits.append(static_cast<size_t>(keep - static_cast<long>(digits.size())), '0');
    // Must be read before the resize below cuts off the digit that decides the rounding.
    bool carry = static_cast<long>(digits.size()) > keep && digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    for (long k = keep - 1; carry && k >= 0; --k) {
        char& c = digits[static_cast<size_t>(k)];
        if (c == '9') {
            c = '0';
        } else {
            ++c;
            carry = false;
        }
    }
    // The carry ran out of the front, so the number gains a digit and the point moves with it:
    // 9.99 to one decimal goes from 99 to 00 to 100, which is "10" and "0". It also serves 0.5 to
    // no decimals, where no digit is kept and the carry alone makes "1".
    if (carry) {
        digits.insert(digits.begin(), '1');
        ++point;
    }
    // A value that stays below 1 has its point at 0 and so an empty whole part, not "0";
    // formatSection relies on that in its test for zero.
    intDigits = digits.substr(0, static_cast<size_t>(point));
    fracDigits = digits.substr(static_cast<size_t>(point));
    const size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
}

// The print form with `precision` significant digits, written into `out`
// (room for 32 characters); returns its length.
size_t printFormTo(char* out, double value, int precision)
{
    // Copies the characters without a terminating null: callers must go by the returned length.
    auto copy = [out](const char* text) {
        std::memcpy(out, text, std::strlen(text));
        return std::strlen(text);
    };
    if (std::isnan(value))
        return copy(" NaN");
    if (std::isinf(value))
        return copy(value < 0 ? "-Inf" : " Inf");
    // Catches minus zero too, which would otherwise print with a sign.
    if (value == 0)
        return copy(" 0");
    char buf[64];
    // The general form drops trailing zeros and turns to an exponent when the number needs more
    // places than `precision`: with 15 digits 1e15 comes out as " 1E+15".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // 0.5 prints as " .5" and -0.5 as "-.5". Val and IsNumeric both accept a number that starts
    // with its point.
    if (res.ptr - p > 1 && p[0] == '0' && p[1] == '.')
        ++p;   // no leading zero before the point
    size_t n = 0;
    out[n++] = negative ? '-' : ' ';
    for (; p < res.ptr; ++p)
        out[n++] = *p == 'e' ? 'E' : *p;
    return n;
}

std::string printForm(double value, int precision)
{
    char buf[32];
    return std::string(buf, printFormTo(buf, value, precision));
}

// Takes away only the blank that holds the place of a plus sign; a minus stays.
std::string dropLeadingBlank(std::string s)
{
    if (!s.empty() && s[0] == ' ')
        s.erase(0, 1);
    return s;
}

// Accented small letters lie 32 above their capitals, except 0xF7, which is the division sign. The
// four in the switch have their capitals elsewhere, and a byte without a capital in the code page,
// such as 0xDF, comes back unchanged.
unsigned char upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

// The reverse of upper1252, pair for pair; 0xD7 is left out because it is the multiplication sign.
// A pair changed in one function must be changed in the other.
unsigned char lower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

// ---- Format ------------------------------------------------------------

enum class Tok { Zero, Hash, Point, Literal };

struct Token {
    Tok kind;
    std::string text;   // literal text
};

// One section of a pattern, taken apart. Commas that group or scale are not kept in intPart: they
// survive only as `grouping` and `scaleThousands`, so what remains there is digit places and text
// to show.
struct Section {
    std::vector<Token> intPart;    // before the point
    std::vector<Token> fracPart;   // after the point
    bool hasPoint = false;
    bool grouping = false;
    int scaleThousands = 0;
    bool percent = false;
};

bool isPlaceholder(const Token& t) { return t.kind == Tok::Zero || t.kind == Tok::Hash; }

// Works in two steps: characters become tokens, then the tokens are divided at the first point and
// the commas before it are given their meaning. "#,##0.00" yields four whole places with grouping
// on and two required decimals.
Section parseSection(std::string_view p)
{
    std::vector<Token> toks;
    toks.reserve(p.size());   // at most one token a character
    bool percent = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            toks.push_back({Tok::Literal, std::string(1, p[++i])});
        } else if (c == '"') {
            // A quote that is never closed takes the rest of the section as text. `i` is left on
            // the closing quote, and the loop steps past it.
            const size_t end = p.find('"', i + 1);
            const size_t stop = end == std::string_view::npos ? p.size() : end;
            toks.push_back({Tok::Literal, std::string(p.substr(i + 1, stop - i - 1))});
            i = stop;
        } else if (c == '0') {
            toks.push_back({Tok::Zero, {}});
        } else if (c == '#') {
            toks.push_back({Tok::Hash, {}});
        } else if (c == '.') {
            toks.push_back({Tok::Point, {}});
        } else if (c == ',') {
            toks.push_back({Tok::Literal, ","});   // sorted out below
        } else {
            // The sign is also kept as text, so 0.25 in "0%" shows "25%". One that is quoted or
            // follows a backslash never gets here and does not multiply the value.
            if (c == '%')
                percent = true;
            toks.push_back({Tok::Literal, std::string(1, c)});
        }
    }
    Section sec;
    sec.percent = percent;
    // Without a point this stays one past the last token: everything is then whole-number part and
    // the loop over the fraction does not run.
    size_t point = toks.size();
    for (size_t i = 0; i < toks.size(); ++i)
        if (toks[i].kind == Tok::Point) {
            point = i;
            break;
        }
    sec.hasPoint = point < toks.size();
    // Commas of the whole-number part: between digit places they ask for
    // thousands grouping; after the last digit place each one divides the
    // value by 1000.
    size_t firstPh = point, lastPh = point;
    for (size_t i = 0; i < point; ++i)
        if (isPlaceholder(toks[i])) {
            if (firstPh == point)
                firstPh = i;
            lastPh = i;
        }
    for (size_t i = 0; i < point; ++i) {
        const bool comma = toks[i].kind == Tok::Literal && toks[i].text == ",";
        if (comma && firstPh != point && i > firstPh && i < lastPh) {
            sec.grouping = true;
        } else if (comma && firstPh != point && i > lastPh) {
            // Only commas that directly follow the digits (or other such
            // commas) scale; others are text.
            bool adjacent = true;
            // In "0,x," the first comma divides by 1000, while the second has the x between it and
            // the digits and is shown as text.
            for (size_t k = lastPh + 1; k < i; ++k)
                if (!(toks[k].kind == Tok::Literal && toks[k].text == ","))
                    adjacent = false;
            if (adjacent)
                ++sec.scaleThousands;
            else
                sec.intPart.push_back(toks[i]);
        } else {
            sec.intPart.push_back(toks[i]);
        }
    }
    // Commas have no special meaning after the point, and a second point is plain text.
    for (size_t i = point + 1; i < toks.size(); ++i) {
        if (toks[i].kind == Tok::Point)
            sec.fracPart.push_back({Tok::Literal, "."});
        else
            sec.fracPart.push_back(toks[i]);
    }
    return sec;
}

// Lays the digits of `value` into the places of `sec`. 1234.5 in "#,##0.00" is rounded to "1234"
// and "50"; the whole part is built from the right as 432,1 and turned round to "1,234", and then
// ".50" follows. Sections for negative numbers and zero are called without a sign, since their own
// text says it.
std::string formatSection(double value, const Section& sec, bool withSign)
{
    // Scaling comes before rounding, so that the digits rounded are those shown: 1234567 in "0,"
    // becomes 1234.567 and shows "1235".
    if (sec.percent)
        value *= 100;
    for (int k = 0; k < sec.scaleThousands; ++k)
        value /= 1000;

    // `required` reaches as far as the last '0' place, taking in any '#' before it: "0.#0" always
    // shows two decimals, "0.0#" at least one.
    int decimals = 0, required = 0;
    for (const Token& t : sec.fracPart)
        if (isPlaceholder(t)) {
            ++decimals;
            if (t.kind == Tok::Zero)
                required = decimals;
        }
    std::string intDigits, fracDigits;
    roundedDigits(value, decimals, intDigits, fracDigits);
    // Judged on the rounded digits, so that -0.001 in "0.00" shows "0.00" and not "-0.00".
    const bool isZero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;

    // Whole-number part: the digits fill the places from the right; the
    // leftmost place takes any extra digits; from the first '0' place on,
    // places without a digit show 0.
    int places = 0, firstZero = -1;
    for (const Token& t : sec.intPart)
        if (isPlaceholder(t)) {
            if (t.kind == Tok::Zero && firstZero < 0)
                firstZero = places;
            ++places;
        }
    // Counts the places from the first '0' to the point: "#00#" has four places and requires three
    // digits, so 5 shows as "005". This is also what gives "0" its zero when the whole part is
    // empty.
    const int requiredInt = firstZero < 0 ? 0 : places - firstZero;
    if (static_cast<int>(intDigits.size()) < requiredInt)
        intDigits.insert(0, static_cast<size_t>(requiredInt) - intDigits.size(), '0');

    std::string rev;   // built right to left
    size_t used = 0, emitted = 0;
    // `emitted` counts digits alone, so text between the places does not shift the groups of
    // three. The comma is added only when a further digit follows, never in front of the number.
    auto emitDigit = [&](char d) {
        if (sec.grouping && emitted > 0 && emitted % 3 == 0)
            rev += ',';
        rev += d;
        ++emitted;
    };
    int placeIndex = places;
    // A pattern without whole-number places still shows the whole part
    // (".000" with 203.2 gives "203.200"), right before the point.
    if (places == 0)
        while (used < intDigits.size())
            emitDigit(intDigits[intDigits.size() - 1 - used++]);
    for (auto it = sec.intPart.rbegin(); it != sec.intPart.rend(); ++it) {
        // Text goes in reversed because the whole string is turned round at the end.
        if (!isPlaceholder(*it)) {
            rev.append(it->text.rbegin(), it->text.rend());
            continue;
        }
        --placeIndex;
        // The leftmost place takes all the digits still left, so none is lost when the number is
        // longer than the pattern: 12345 in "0-0" gives "1234-5".
        if (placeIndex == 0) {
            while (used < intDigits.size())
                emitDigit(intDigits[intDigits.size() - 1 - used++]);
        } else if (used < intDigits.size()) {
            emitDigit(intDigits[intDigits.size() - 1 - used++]);
        }
    }
    std::string out(rev.rbegin(), rev.rend());

    if (sec.hasPoint) {
        out += '.';
        const size_t lastNonZero = fracDigits.find_last_not_of('0');
        // Trailing zeros are shown only as far as the required places: 1.5 in "0.0##" gives "1.5".
        // With no place required, 2 in "0.##" shows "2.", the point staying because the pattern
        // has one.
        const size_t shown = std::max<size_t>(static_cast<size_t>(required),
                                              lastNonZero == std::string::npos ? 0 : lastNonZero + 1);
        size_t k = 0;
        for (const Token& t : sec.fracPart) {
            if (isPlaceholder(t)) {
                if (k < shown)
                    out += fracDigits[k];
                ++k;
            } else {
                out += t.text;
            }
        }
    }
    // The minus goes before everything, text included: -5 in "$0" gives "-$5".
    if (withSign && value < 0 && !isZero)
        out.insert(0, 1, '-');
    return out;
}

} // namespace

// Reads as much of the text as makes a number and ignores the rest: " 1 234.5 km" gives 1234.5,
// and text without a leading number gives 0. It reports no failure, so a caller that must tell "0"
// from "abc" has to ask IsNumeric.
double Val(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isValBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i + 1 < n && text[i] == '&') {
        const char r = text[i + 1];
        if (r == 'H' || r == 'h')
            return valRadix(text, i + 2, 16);
        if (r == 'O' || r == 'o')
            return valRadix(text, i + 2, 8);
    }
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Holds the number without its blanks and sign, in the spelling from_chars understands; that
    // function takes no leading plus, and it uses a point whatever the locale.
    std::string num;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (isValBlank(c))
            continue;
        if (isDigit(c)) {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // Exponent: E or D, an optional sign and at least one digit.
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        // Looks ahead with an index and a string of its own, so that an E or D without digits
        // after it leaves the number as it was: "5E" is 5, while "1.5D3" is handed on as "1.5e3"
        // and gives 1500.
        size_t j = i + 1;
        std::string ex = "e";
        while (j < n && isValBlank(text[j]))
            ++j;
        if (j < n && (text[j] == '-' || text[j] == '+'))
            ex += text[j++];
        bool expDigits = false;
        for (; j < n; ++j) {
            if (isValBlank(text[j]))
                continue;
            if (!isDigit(text[j]))
                break;
            ex += text[j];
            expDigits = true;
        }
        if (expDigits)
            num += ex;
    }
    double v = 0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    // from_chars leaves `v` as it was in this case, so a value has to be chosen here: "1E400"
    // gives the largest double and "1E-400" gives 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large keeps the largest value; too small is 0.
        const bool tooLarge = num.find("e-") == std::string::npos;
        v = tooLarge ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -v : v;
}

// Stricter than Val: the entire text has to be one number, with blanks and tabs allowed only
// around it. "12abc" and "1 2" are refused here though Val reads 12 from both.
bool IsNumeric(std::string_view text)
{
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    if (i == n)
        return false;
    // Asks for at least one character after the radix letter. A bare "&H" goes on to the decimal
    // test and fails there, as '&' is no digit.
    if (n - i > 2 && text[i] == '&') {
        const char r = text[i + 1];
        const bool hex = r == 'H' || r == 'h';
        if (!hex && r != 'O' && r != 'o')
            return false;
        for (size_t k = i + 2; k < n; ++k) {
            const char c = text[k];
            const bool ok = hex ? (isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
                                : (c >= '0' && c <= '7');
            if (!ok)
                return false;
        }
        return true;
    }
    if (text[i] == '+' || text[i] == '-')
        ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (isDigit(text[i]))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        bool expDigits = false;
        for (; i < n && isDigit(text[i]); ++i)
            expDigits = true;
        if (!expDigits)
            return false;
    }
    return i == n;
}

std::string Str(double value) { return printForm(value, 15); }
// Seven digits hide what widening to a double brings to light: 0.1f is about 0.100000001490 as a
// double but prints as " .1".
std::string StrSingle(float value) { return printForm(static_cast<double>(value), 7); }

std::string Str(long long value)
{
    return (value < 0 ? "" : " ") + std::to_string(value);
}

void AppendStr(std::string& out, double value)
{
    char buf[32];
    out.append(buf, printFormTo(buf, value, 15));
}

void AppendStr(std::string& out, long long value)
{
    // The longest results, a blank or minus with 19 digits, take 20 characters.
    char buf[24];
    char* p = buf;
    if (value >= 0)
        *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, value).ptr;
    out.append(buf, static_cast<size_t>(p - buf));
}

std::string CStr(double value) { return dropLeadingBlank(Str(value)); }
std::string CStrSingle(float value) { return dropLeadingBlank(StrSingle(value)); }

// `count` goes on past three, but only the first three sections are stored, so an index must be
// checked against 3 and not against `count`. `filled` is false for a section with nothing in it,
// whose values then go to the first section.
struct NumberFormat::Parsed {
    int count = 0;                 // sections; 0 for an empty pattern
    Section sections[3];
    bool filled[3] = {false, false, false};
};

// Parses the pattern once, so that formatting many values with one NumberFormat does not read it
// again each time. A semicolon after a backslash or inside quotes does not divide sections.
NumberFormat::NumberFormat(std::string_view pattern)
{
    auto parsed = std::make_shared<Parsed>();
    if (!pattern.empty()) {
        // Up to three sections: positive (and all), negative, zero.
        size_t start = 0;
        bool quoted = false;
        auto add = [&](std::string_view text) {
            if (parsed->count < 3) {
                parsed->filled[parsed->count] = !text.empty();
                parsed->sections[parsed->count] = parseSection(text);
            }
            ++parsed->count;
        };
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '\\') {
                ++i;
            } else if (pattern[i] == '"') {
                quoted = !quoted;
            } else if (pattern[i] == ';' && !quoted) {
                add(pattern.substr(start, i - start));
                start = i + 1;
            }
        }
        // The last section has no semicolon after it, so it is added here, even when empty: "0;"
        // has two sections, the second not filled.
        add(pattern.substr(start));
    }
    p_ = std::move(parsed);
}

// The section is chosen by the value before rounding. -5 in "0.00;(0.00)" goes to the second as 5
// and shows "(5.00)"; in "0;;" the second is empty, so the first shows "-5", adding the sign
// itself.
std::string NumberFormat::operator()(double value) const
{
    const Parsed& p = *p_;
    if (p.count == 0)
        return CStr(value);
    if (p.count >= 3 && value == 0 && p.filled[2])
        return formatSection(0, p.sections[2], false);
    if (p.count >= 2 && value < 0 && p.filled[1])
        return formatSection(-value, p.sections[1], false);
    return formatSection(value, p.sections[0], true);
}

std::string Format(double value, std::string_view pattern) { return NumberFormat(pattern)(value); }

// A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The floor makes
// `diff` run from 0 up to 1 for negative values too, so one set of tests serves both signs.
double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double f = std::floor(value);
    const double diff = value - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Out-of-range values are clamped before the cast, because converting a double that does not fit
// the integer is undefined. The limits are tested after rounding: 32767.5 rounds to 32768 and
// comes back as 32767. NaN needs its own test, as it passes both comparisons.
int16_t CInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = RoundHalfEven(value);
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return static_cast<int16_t>(r);
}

int32_t CLng(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = RoundHalfEven(value);
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(r);
}

// The two differ only below zero: Int takes -1.5 to -2, Fix takes it to -1.
double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

// Counts bytes from 1: "abcdef" from 2 for 3 gives "bcd". A start below 1 counts as 1, one past
// the end gives an empty string, and a negative length means everything to the end.
std::string Mid(std::string_view s, long start, long length)
{
    if (start < 1)
        start = 1;
    const auto from = static_cast<size_t>(start - 1);
    if (from >= s.size())
        return {};
    if (length < 0)
        return std::string(s.substr(from));
    return std::string(s.substr(from, static_cast<size_t>(length)));
}

std::string Left(std::string_view s, long length)
{
    if (length <= 0)
        return {};
    return std::string(s.substr(0, static_cast<size_t>(length)));
}

std::string Right(std::string_view s, long length)
{
    if (length <= 0)
        return {};
    const auto n = static_cast<size_t>(length);
    // The size is compared first because `s.size() - n` is unsigned and would wrap for a longer
    // `n`.
    return n >= s.size() ? std::string(s) : std::string(s.substr(s.size() - n));
}

// Never 0, so each loop that steps by it moves on. KeptCharacterLength gives 0 where no kept UTF-8
// character starts, and that byte then counts as one character.
size_t CharacterBytes(std::string_view s, size_t at) { return std::max<size_t>(1, KeptCharacterLength(s, at)); }

// Walks from the front, since the start of the last character is known only from the lengths of
// those before it. An empty string stays empty.
void DropLastCharacter(std::string& s)
{
    size_t last = 0;
    for (size_t at = 0; at < s.size(); at += CharacterBytes(s, at))
        last = at;
    s.erase(last);
}

void DropFirstCharacter(std::string& s)
{
    if (!s.empty())
        s.erase(0, CharacterBytes(s, 0));
}

namespace {

// The byte offset `count` characters on from byte `from` (the end at most).
size_t charactersOn(std::string_view s, size_t from, long count)
{
    for (; count > 0 && from < s.size(); --count)
        from += CharacterBytes(s, from);
    // Keeps the result within the text: substr throws when its start lies beyond the end.
    return std::min(from, s.size());
}

} // namespace

long CharacterCount(std::string_view s)
{
    long n = 0;
    for (size_t i = 0; i < s.size(); i += CharacterBytes(s, i))
        ++n;
    return n;
}

std::string LeftChars(std::string_view s, long length)
{
    return length <= 0 ? std::string() : std::string(s.substr(0, charactersOn(s, 0, length)));
}

// The second walk starts where the first ended, and the difference of the two offsets is the
// length in bytes. A start past the end gives an empty string.
std::string MidChars(std::string_view s, long start, long length)
{
    const size_t from = charactersOn(s, 0, std::max(start, 1L) - 1);
    if (length < 0)
        return std::string(s.substr(from));
    return std::string(s.substr(from, charactersOn(s, from, length) - from));
}

// Pads by characters, so a kept UTF-8 character fills one place and not one for each byte. Text
// already wider than `width` is returned whole, not cut.
std::string PadChars(std::string_view s, long width)
{
    std::string out(s);
    const long n = CharacterCount(s);
    if (n < width)
        out.append(static_cast<size_t>(width - n), ' ');
    return out;
}

// Only the blank itself is trimmed here and in RTrim and Trim; tabs and line ends stay.
std::string LTrim(std::string_view s)
{
    const size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s)
{
    const size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return std::string();
    return std::string(s.substr(b, s.find_last_not_of(' ') + 1 - b));
}

// The case of every character of `s` changed: a Windows-1252 letter by
// `map`, a character kept as UTF-8 (Cp1252.h) as the character it is,
// never one of its bytes alone.
template <class Map>
std::string mapCase(std::string_view s, Map map, bool upper)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // Has to come before the byte mapping, which would take the bytes of a UTF-8 character for
        // separate Windows-1252 letters.
        if (const size_t len = KeptCharacterLength(s, i)) {
            out += KeptCharacterCase(s.substr(i, len), upper);
            i += len;
            continue;
        }
        out += static_cast<char>(map(static_cast<unsigned char>(s[i])));
        ++i;
    }
    return out;
}

std::string UCase(std::string_view s) { return mapCase(s, upper1252, true); }

std::string LCase(std::string_view s) { return mapCase(s, lower1252, false); }

// Returns the position counted from 1 in the entire text, whatever `start` was, and 0 for not
// found: "c" in "abcabc" from 4 gives 6. An empty `what` is found at `start` itself, even in an
// empty text when `start` is 1.
long InStr(std::string_view s, std::string_view what, long start)
{
    if (start < 1)
        start = 1;
    const auto from = static_cast<size_t>(start - 1);
    if (from > s.size() || (from == s.size() && !s.empty()))
        return 0;
    if (what.empty())
        return start;
    const size_t at = s.find(what, from);
    return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

long InStrNoCase(std::string_view s, std::string_view what, long start)
{
    // The position returned is one in the upper-case copy of `s`, and both copies are made anew at
    // each call.
    return InStr(UCase(s), UCase(what), start);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    const auto beyondAscii = [](std::string_view t) {
        return std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    // Only text beyond ASCII pays for upper-case copies. The shortcut below compares byte by byte,
    // which is right only where each byte is a character.
    if (beyondAscii(a) || beyondAscii(b))
        return UCase(a) == UCase(b);   // character by character
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper1252(static_cast<unsigned char>(a[i])) != upper1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    return EqualsNoCase(TextOfName(a), TextOfName(b));
}

// Goes on after each match in the original text, so what was put in is not searched again:
// replacing "a" by "aa" in "aaa" gives six letters and ends. An empty `what` is turned away first
// because it would match at the same place forever.
std::string Replace(std::string_view s, std::string_view what, std::string_view with)
{
    if (what.empty())
        return std::string(s);
    std::string out;
    size_t i = 0;
    for (;;) {
        const size_t at = s.find(what, i);
        if (at == std::string_view::npos)
            break;
        out.append(s.substr(i, at - i));
        out.append(with);
        i = at + what.size();
    }
    out.append(s.substr(i));
    return out;
}

// Month, day, year, the order ParseDate reads.
std::string FormatDate(int year, int month, int day)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
    return buf;
}

std::string FormatTime(int hour, int minute, int second)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

// Reads month, day and year divided by '-' or '/', with a year of two or four digits. The caller's
// variables are set only once every test has passed, so a refused text leaves them as they were.
bool ParseDate(std::string_view text, int& year, int& month, int& day)
{
    const std::string t = Trim(text);
    int parts[3] = {0, 0, 0};
    size_t widths[3] = {0, 0, 0};
    int idx = 0;
    for (char c : t) {
        if (c == '-' || c == '/') {
            // The index is checked as it rises, before a digit can be counted under it; a third
            // divider would lead past the arrays.
            if (++idx > 2)
                return false;
        } else if (isDigit(c)) {
            // Four digits at most for each part, which also keeps the sum in the next step far
            // from overflowing.
            if (++widths[idx] > 4)
                return false;
            parts[idx] = parts[idx] * 10 + (c - '0');
        } else {
            return false;
        }
    }
    if (idx != 2 || widths[0] < 1 || widths[0] > 2 || widths[1] < 1 || widths[1] > 2
        || (widths[2] != 2 && widths[2] != 4))
        return false;
    int y = parts[2];
    // Two-digit years run from 1970 to 2069: 70 gives 1970 and 69 gives 2069.
    if (widths[2] == 2)
        y += y >= 70 ? 1900 : 2000;
    const int m = parts[0], d = parts[1];
    if (m < 1 || m > 12 || d < 1)
        return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Worked out from the full year, so it has to follow the widening above: 02-29-2000 is
    // accepted, 02-29-1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int maxDay = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    if (d > maxDay)
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

} // namespace zl
