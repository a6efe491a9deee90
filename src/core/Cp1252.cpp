#include "core/Cp1252.h"

#include <cstdint>
#include <locale.h>
#include <wctype.h>

namespace zl {
namespace {

// Code points of the bytes 0x80..0x9F. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same number, so every byte survives a round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The Windows-1252 byte for a code point, or -1 when it has none.
int byteFor(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

// Decodes one well-formed UTF-8 sequence at `i`; returns its length, or 0
// when the bytes there are not one (overlong forms and surrogates included).
size_t decodeUtf8(std::string_view s, size_t i, char32_t& cp)
{
    const auto b0 = static_cast<uint8_t>(s[i]);
    size_t len;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return 0;
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// The length of the character kept as UTF-8 at `i` in the program's text:
// a well-formed sequence of a character Windows-1252 has no byte for. Any
// other bytes are Windows-1252 characters of their own ("\xC3\xB1" is
// "\u00C3\u00B1", never "\u00F1"), so every text comes back byte for byte.
size_t keptLength(std::string_view s, size_t i, char32_t& cp)
{
    const size_t len = decodeUtf8(s, i, cp);
    return len && byteFor(cp) < 0 ? len : 0;
}

// The character classes of Unicode, whatever locale the program runs in;
// null when the system has none (kept letters then keep their case).
locale_t unicodeLocale()
{
    static const locale_t kLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return kLocale;
}

// The bytes as UTF-8: a sequence `sequence` takes (its length, 0 for none)
// as it stands, every other byte as its Windows-1252 character.
std::string toUtf8(std::string_view bytes, size_t (*sequence)(std::string_view, size_t, char32_t&))
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) {
            out += bytes[i++];
            continue;
        }
        char32_t cp = 0;
        if (const size_t len = sequence(bytes, i, cp)) {
            out.append(bytes.substr(i, len));
            i += len;
            continue;
        }
        appendUtf8(out, b < 0xA0 ? kHigh[b - 0x80] : b);
        ++i;
    }
    return out;
}

// Whether every byte of `name` belongs to a well-formed UTF-8 sequence.
bool wellFormedUtf8(std::string_view name)
{
    for (size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        const size_t len = static_cast<uint8_t>(name[i]) < 0x80 ? 1 : decodeUtf8(name, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// Takes no byte as a sequence: every byte is its Windows-1252 character.
size_t noSequence(std::string_view, size_t, char32_t&) { return 0; }

} // namespace

std::string cp1252ToUtf8(std::string_view programText) { return toUtf8(programText, keptLength); }

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) {
            out += utf8[i++];
            continue;
        }
        char32_t cp = 0;
        const size_t len = decodeUtf8(utf8, i, cp);
        if (len == 0) {
            out += utf8[i++];   // not UTF-8: keep the byte as it stands
            continue;
        }
        const int byte = byteFor(cp);
        if (byte < 0)
            out.append(utf8.substr(i, len));   // no Windows-1252 byte: kept as it is
        else
            out += static_cast<char>(byte);
        i += len;
    }
    return out;
}

std::string asUtf8(std::string_view bytes)
{
    // Each name of a path on its own: a folder this system named in UTF-8
    // may hold a file an older installation named in Windows-1252.
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (size_t start = 0; start <= bytes.size();) {
        size_t end = bytes.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view name = bytes.substr(start, end - start);
        out += wellFormedUtf8(name) ? std::string(name) : toUtf8(name, noSequence);
        if (end == bytes.size())
            break;
        out += bytes[end];
        start = end + 1;
    }
    return out;
}

std::string TextOfName(std::string_view name) { return utf8ToCp1252(asUtf8(name)); }

std::string NameOnDisk(std::string_view programText) { return cp1252ToUtf8(programText); }

size_t KeptCharacterLength(std::string_view text, size_t at)
{
    char32_t cp = 0;
    return at < text.size() && static_cast<uint8_t>(text[at]) >= 0x80 ? keptLength(text, at, cp) : 0;
}

std::string KeptCharacterCase(std::string_view kept, bool upper)
{
    char32_t cp = 0;
    const locale_t unicode = unicodeLocale();
    if (kept.empty() || keptLength(kept, 0, cp) != kept.size() || !unicode)
        return std::string(kept);
    const auto mapped = static_cast<char32_t>(upper ? towupper_l(static_cast<wint_t>(cp), unicode)
                                                    : towlower_l(static_cast<wint_t>(cp), unicode));
    if (mapped == cp || mapped == 0 || mapped > 0x10FFFF || (mapped >= 0xD800 && mapped <= 0xDFFF))
        return std::string(kept);
    if (const int byte = byteFor(mapped); byte >= 0)
        return std::string(1, static_cast<char>(byte));
    std::string out;
    appendUtf8(out, mapped);
    return out;
}

std::string CharactersBeyondCp1252(std::string_view programText)
{
    std::string out;
    for (size_t i = 0; i < programText.size();) {
        char32_t cp = 0;
        const size_t len = static_cast<uint8_t>(programText[i]) < 0x80 ? 0 : keptLength(programText, i, cp);
        if (len == 0) {
            ++i;
            continue;
        }
        const std::string_view c = programText.substr(i, len);
        if (out.find(c) == std::string::npos)
            out.append(c);
        i += len;
    }
    return out;
}

} // namespace zl
