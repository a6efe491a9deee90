#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/resource.h>

namespace zl {
namespace {

using test::TempFolder;
using test::readFile;
using test::writeFile;

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TextReader, ReadsCrLfLfAndLoneCrLines)
{
    for (const char* bytes : {"one\r\ntwo\r\n\r\nfour\r\n", "one\ntwo\n\nfour\n", "one\rtwo\r\rfour\r",
                              "one\r\ntwo\n\rfour", "one\rtwo\n\nfour"}) {
        auto r = TextReader::fromBytes(bytes);
        std::string a, b, c, d;
        ASSERT_TRUE(r.readLine(a) && r.readLine(b) && r.readLine(c) && r.readLine(d));
        EXPECT_EQ(a, "one");
        EXPECT_EQ(b, "two");
        EXPECT_EQ(c, "");
        EXPECT_EQ(d, "four");
        EXPECT_TRUE(r.eof());
        EXPECT_EQ(splitLines(bytes), (std::vector<std::string>{"one", "two", "", "four"}));
        // The same lines as views into the reader's bytes.
        auto v = TextReader::fromBytes(bytes);
        std::vector<std::string> viewed;
        for (std::string_view line; v.readLineView(line);)
            viewed.emplace_back(line);
        EXPECT_EQ(viewed, (std::vector<std::string>{"one", "two", "", "four"}));
        // Read again after going back, as readers that look ahead do.
        v.seek(0);
        std::string_view again;
        ASSERT_TRUE(v.readLineView(again) && v.readLineView(again));
        EXPECT_EQ(again, "two");
    }
    EXPECT_TRUE(splitLines("").empty());
    EXPECT_EQ(splitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
}

TEST(TextReader, EveryItemIsGuardedAgainstTheEnd)
{
    // A file cut in the middle of its last line: the partial line is still
    // an item; after it every read fails and keeps the caller's value.
    auto r = TextReader::fromBytes(" 5 \r\nHello, world\r\n 1.5\r\npart");
    int16_t i = 0;
    std::string line, field;
    double num = 0;
    ASSERT_TRUE(r.readInt(i));
    EXPECT_EQ(i, 5);
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, "Hello, world");   // whole lines keep their commas
    ASSERT_TRUE(r.readNumber(num));
    EXPECT_EQ(num, 1.5);
    ASSERT_TRUE(r.readLineField(field));
    EXPECT_EQ(field, "part");
    EXPECT_TRUE(r.eof());

    std::string keepS = "kept";
    double keepD = 7;
    int16_t keepI = 3;
    int keepInt = 4;
    int32_t keepL = 5;
    float keepF = 6;
    EXPECT_FALSE(r.readLine(keepS));
    EXPECT_FALSE(r.readField(keepS));
    EXPECT_FALSE(r.readLineField(keepS));
    EXPECT_FALSE(r.readNumber(keepD));
    EXPECT_FALSE(r.readInt(keepI));
    EXPECT_FALSE(r.readInt(keepInt));
    EXPECT_FALSE(r.readLong(keepL));
    EXPECT_FALSE(r.readSingle(keepF));
    EXPECT_EQ(keepS, "kept");
    EXPECT_EQ(keepD, 7);
    EXPECT_EQ(keepI, 3);
    EXPECT_EQ(keepInt, 4);
    EXPECT_EQ(keepL, 5);
    EXPECT_EQ(keepF, 6);
}

TEST(TextReader, DelimitedFields)
{
    auto r = TextReader::fromBytes("  a b  , c,\"x, y\"  junk,last\r\n"
                                   "\r\n"
                                   "\"unclosed, quote\r\n"
                                   "cut, here\r\n"
                                   "\"q, 1\" tail, rest\n"
                                   "next\n");
    std::string f;
    const char* expected[] = {"a b", "c", "x, y", "last", "", "unclosed, quote"};
    for (const char* e : expected) {
        ASSERT_TRUE(r.readField(f));
        EXPECT_EQ(f, e);
    }
    // As the only item of a line, a field with a comma comes back cut and
    // the next item is still the next line.
    ASSERT_TRUE(r.readLineField(f));
    EXPECT_EQ(f, "cut");
    ASSERT_TRUE(r.readLineField(f));
    EXPECT_EQ(f, "q, 1");
    ASSERT_TRUE(r.readLine(f));
    EXPECT_EQ(f, "next");
}

TEST(TextReader, NumbersTakeTheLeadingValueAndStayInRange)
{
    auto r = TextReader::fromBytes(" 2 \r\n-1 \r\n2.5\r\n 3.5 \r\n99999\r\nabc\r\n\r\n 40000\r\n1E40\r\n12,5\r\n");
    int16_t a, b, c, d, e, f, g;
    int big;
    float single;
    double num;
    ASSERT_TRUE(r.readInt(a) && r.readInt(b) && r.readInt(c) && r.readInt(d) && r.readInt(e)
                && r.readInt(f) && r.readInt(g) && r.readInt(big) && r.readSingle(single) && r.readNumber(num));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 2);   // halves to even
    EXPECT_EQ(d, 4);
    EXPECT_EQ(e, 32767);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(big, 40000);
    EXPECT_EQ(single, std::numeric_limits<float>::max());
    EXPECT_EQ(num, 12);
    EXPECT_TRUE(r.eof());
}

TEST(TextReader, MissingFileGivesTheSystemsDescription)
{
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(TextReader::open(dir.file("nothing.cfg"), &error).has_value());
    EXPECT_EQ(error, std::strerror(ENOENT));
    EXPECT_FALSE(TextReader::open(dir.path(), &error).has_value());   // a folder
    EXPECT_EQ(error, std::strerror(EISDIR));
}

TEST(TextWriter, WritesCrLfAndThePrintForms)
{
    TempFolder dir;
    TextWriter w;
    w.integer(2);
    w.integer(-1);
    w.number(0.5);
    w.number(-3);
    w.numberSingle(0.1f);
    w.line("text, with comma");
    w.line();
    EXPECT_EQ(w.lineCount(), 7u);
    const std::string expected = " 2 \r\n-1 \r\n .5\r\n-3\r\n .1\r\ntext, with comma\r\n\r\n";
    EXPECT_EQ(w.bytes(), expected);

    std::string error;
    ASSERT_TRUE(w.commit(dir.file("out.kvo"), &error)) << error;
    EXPECT_EQ(readFile(dir.file("out.kvo")), expected);

    auto r = TextReader::open(dir.file("out.kvo"));
    ASSERT_TRUE(r.has_value());
    int16_t i = 0;
    double d = 0;
    ASSERT_TRUE(r->readInt(i) && r->readInt(i) && r->readNumber(d));
    EXPECT_EQ(i, -1);
    EXPECT_EQ(d, 0.5);

    // Taking the text leaves the writer empty for a new file.
    EXPECT_EQ(w.take(), expected);
    EXPECT_EQ(w.bytes(), "");
    EXPECT_EQ(w.lineCount(), 0u);
}

TEST(Cp1252, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_EQ(utf8ToCp1252(utf8), all);

    EXPECT_EQ(cp1252ToUtf8("\x80\xE9 \x81\x9F"), "\u20AC\u00E9 \u0081\u0178");
    EXPECT_EQ(utf8ToCp1252("\u20AC caf\u00E9 \u2014 \u0161"), "\x80 caf\xE9 \x97 \x9A");
    // No Windows-1252 form: kept as UTF-8. Malformed UTF-8: the bytes as they stand.
    EXPECT_EQ(utf8ToCp1252("\u4E2D\U0001F600\u0080"), "\u4E2D\U0001F600\u0080");
    EXPECT_EQ(utf8ToCp1252("a\xE9z\xC3"), "a\xE9z\xC3");
    EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "\xC0\xAF");           // overlong '/'
    EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80"), "\xED\xA0\x80");   // a surrogate
}

// Windows-1252 text is read as Windows-1252 bytes wherever it does not hold
// a character Windows-1252 lacks: bytes that happen to form UTF-8 for a
// character it has, an overlong form or a surrogate are characters of their
// own, shown as such and written back unchanged.
TEST(Cp1252, ReadsUtf8OnlyForCharactersWindows1252Lacks)
{
    struct Case {
        const char* name;
        std::string bytes, shown;
    };
    const Case cases[] = {
        {"n tilde in UTF-8", "\xC3\xB1", "\u00C3\u00B1"},
        {"e acute in UTF-8", "Caf\xC3\xA9", "Caf\u00C3\u00A9"},
        {"degree in UTF-8", "\xC2\xB0", "\u00C2\u00B0"},
        {"euro in UTF-8", "\xE2\x82\xAC", "\u00E2\u201A\u00AC"},
        {"a CJK character", "\xE9\x81\x9F", "\u905F"},
        {"a byte undefined", "\xC3\x81\x9F", "\u00C3\u0081\u0178"},
        {"check mark", "\xE2\x9C\x93", "\u2713"},
        {"CJK and an emoji", "\xE6\x97\xA5\xF0\x9F\x98\x80", "\u65E5\U0001F600"},
        {"overlong slash", "\xC0\xAF", "\u00C0\u00AF"},
        {"overlong three bytes", "\xE0\x80\xAF", "\u00E0\u20AC\u00AF"},
        {"overlong four bytes", "\xF0\x82\x82\xAC", "\u00F0\u201A\u201A\u00AC"},
        {"surrogate", "\xED\xA0\x80", "\u00ED\u00A0\u20AC"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\u00F4\u0090\u20AC\u20AC"},
        {"cut short", "\xE2\x9C", "\u00E2\u0153"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp1252ToUtf8(c.bytes), c.shown);
        EXPECT_EQ(utf8ToCp1252(c.shown), c.bytes);
    }
    EXPECT_EQ(CharactersBeyondCp1252("\xC3\xB1 \xED\xA0\x80 \xE2\x9C\x93"), "\u2713");
    EXPECT_EQ(KeptCharacterLength("a\xE2\x9C\x93", 1), 3u);
    EXPECT_EQ(KeptCharacterLength("\xC3\xB1", 0), 0u);
    EXPECT_EQ(KeptCharacterLength("\xED\xA0\x80", 0), 0u);
}

// The smallest character of each length of UTF-8 is kept as UTF-8; the
// same value written one byte longer (overlong) is Windows-1252 bytes.
TEST(Cp1252, EachLengthOfUtf8StartsAtItsSmallestCharacter)
{
    struct Case {
        const char* name;
        std::string bytes;
        size_t kept;       // KeptCharacterLength at 0
        std::string shown;
    };
    const Case cases[] = {
        {"U+0080", "\xC2\x80", 2, "\u0080"},
        {"U+0800", "\xE0\xA0\x80", 3, "\u0800"},
        {"U+07FF in three bytes", "\xE0\x9F\xBF", 0, "\u00E0\u0178\u00BF"},
        {"U+10000", "\xF0\x90\x80\x80", 4, "\U00010000"},
        {"U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", 0, "\u00F0\u008F\u00BF\u00BF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptCharacterLength(c.bytes, 0), c.kept);
        EXPECT_EQ(cp1252ToUtf8(c.bytes), c.shown);
        EXPECT_EQ(utf8ToCp1252(c.shown), c.bytes);
    }
}

// What the user types is kept: a character Windows-1252 has no byte for
// stays as its UTF-8 bytes among the Windows-1252 ones, shows and prints as
// itself, and is named as one that a Windows-1252 file cannot hold. A file
// name of this system (UTF-8) or of an older installation (Windows-1252)
// becomes the program's text through TextOfName.
TEST(Cp1252, CharactersBeyondItAreKeptAsUtf8)
{
    const std::string typed = "Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C";   // as a window hands it over
    const std::string program = utf8ToCp1252(typed);
    EXPECT_EQ(program, "Gr\xFC\xDF" "e \x80 \u2713 \u65E5\u672C");
    EXPECT_EQ(cp1252ToUtf8(program), typed);
    EXPECT_EQ(CharactersBeyondCp1252(program), "\u2713\u65E5\u672C");
    EXPECT_EQ(CharactersBeyondCp1252("Gr\xFC\xDF" "e"), "");
    EXPECT_EQ(CharactersBeyondCp1252("\u2713 and \u2713"), "\u2713");
    // Names on the disk: UTF-8 of this system, Windows-1252 of an older one.
    EXPECT_EQ(asUtf8("Gr\u00FC\u00DF" "e.cfg"), "Gr\u00FC\u00DF" "e.cfg");
    EXPECT_EQ(asUtf8("Gr\xFC\xDF" "e.cfg"), "Gr\u00FC\u00DF" "e.cfg");
    EXPECT_EQ(TextOfName("Gr\u00FC\u00DF" "e \u2713.cfg"), "Gr\xFC\xDF" "e \u2713.cfg");
    EXPECT_EQ(TextOfName("Gr\xFC\xDF" "e.cfg"), "Gr\xFC\xDF" "e.cfg");
}

// A name an older installation wrote is Windows-1252 as a whole: bytes in
// it that happen to form UTF-8 ("C3 B1") are its own characters, never
// read as one character while the rest of the name is read byte by byte.
// Each name of a path is taken on its own, so a file of an older
// installation in a folder this system named keeps both spellings.
TEST(Cp1252, ANameIsUtf8OrWindows1252AsAWhole)
{
    const struct {
        const char* bytes;
        const char* utf8;
    } rows[] = {
        {"\xC3\xB1y Caf\xE9", "\u00C3\u00B1y Caf\u00E9"},              // 1252 as a whole
        {"\xC3\xB1y Caf\xC3\xA9", "\u00F1y Caf\u00E9"},                // UTF-8 as a whole
        {"Caf\xE9 \xC3\xB1", "Caf\u00E9 \u00C3\u00B1"},                // the lone byte first
        {"\xE2\x82\xAC \x80", "\u00E2\u201A\u00AC \u20AC"},            // "€" in both spellings
        {"\xE2\x9C\x93 \u65E5\u672C", "\u2713 \u65E5\u672C"},          // beyond 1252: UTF-8
        {"\xC3", "\u00C3"},                                            // cut-off sequence
        {"\xC0\xAF", "\u00C0\u00AF"},                                  // overlong form
        {"\xED\xA0\x80", "\u00ED\u00A0\u20AC"},                        // surrogate
        {"", ""},
        // A path: each name read on its own, the separators kept.
        {"/home/M\xC3\xBCller/\xC3\xB1y Caf\xE9.cfg", "/home/M\u00FCller/\u00C3\u00B1y Caf\u00E9.cfg"},
        {"C:\\zlgdata\\Se\xF1or\\\xC3\xB1.cfg", "C:\\zlgdata\\Se\u00F1or\\\u00F1.cfg"},
        {"/a\xE9/", "/a\u00E9/"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bytes);
        EXPECT_EQ(asUtf8(r.bytes), r.utf8);
        // As the program's text: shown and printed as the same characters.
        EXPECT_EQ(cp1252ToUtf8(TextOfName(r.bytes)), r.utf8);
    }
}

// Case changes go character by character: Windows-1252 letters by their
// bytes, a kept letter as the character it is, never one of its bytes.
TEST(Cp1252, CaseChangesKeepEveryCharacterWhole)
{
    const std::string program = utf8ToCp1252("Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C #1");
    EXPECT_EQ(LCase(program), utf8ToCp1252("gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C #1"));
    EXPECT_EQ(UCase(program), utf8ToCp1252("GR\u00DC\u00DFE \u20AC \u2713 \u65E5\u672C #1"));
    EXPECT_EQ(UCase(utf8ToCp1252("M\u00FCller \u2713")), "M\xDCLLER \u2713");
    // Kept letters: Greek, Cyrillic, Latin Extended; one whose other case
    // Windows-1252 has becomes that byte.
    EXPECT_EQ(UCase("\u03C9\u0436\u0101"), "\u03A9\u0416\u0100");
    EXPECT_EQ(LCase("\u03A9\u0416\u0100"), "\u03C9\u0436\u0101");
    EXPECT_EQ(UCase("\u0131"), "I");
    // Bytes that only look like UTF-8 are Windows-1252 letters.
    EXPECT_EQ(LCase("\xC3\xB1"), "\xE3\xB1");
    EXPECT_EQ(UCase("\xC3\x9F"), "\xC3\x9F");
    EXPECT_EQ(LCase("\xC3\x9F"), "\xE3\xFF");
    EXPECT_TRUE(EqualsNoCase("\u03C9 \xFC", "\u03A9 \xDC"));
    EXPECT_FALSE(EqualsNoCase("\u03C9", "\u03C8"));
}

TEST(AtomicFile, ReplacesAndCopies)
{
    TempFolder dir;
    const std::string path = dir.file("ZGConFig.KVO");
    writeFile(path, "old contents");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string error;
    ASSERT_TRUE(writeFileAtomic(path, "new", &error)) << error;
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(copyFileAtomic(path, dir.file("copy.kvo"), &error)) << error;
    EXPECT_EQ(readFile(dir.file("copy.kvo")), "new");
    // A name near the file system's limit still leaves room for the
    // temporary name.
    const std::string longName = dir.file(std::string(250, 'n'));
    ASSERT_TRUE(writeFileAtomic(longName, "x", &error)) << error;
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"ZGConFig.KVO", "copy.kvo", std::string(250, 'n')}));

    std::string out = "unchanged";
    EXPECT_FALSE(readWholeFile(dir.file("absent"), out, &error));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST(AtomicFile, FailureLeavesTheOldFileAndNoTemporary)
{
    TempFolder dir;
    std::string error;

    EXPECT_FALSE(writeFileAtomic(dir.file("no-such-folder/a.cfg"), "x", &error));
    EXPECT_EQ(error, std::strerror(ENOENT));

    std::filesystem::create_directory(dir.file("target"));
    EXPECT_FALSE(writeFileAtomic(dir.file("target"), "x", &error));
    EXPECT_EQ(error, std::strerror(EISDIR));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("target")));

    // The disk fills up half way: writing the new bytes fails, the old file
    // stays whole. (A file size limit stands in for a full disk.)
    const std::string path = dir.file("test.cfg");
    writeFile(path, "old contents");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = writeFileAtomic(path, std::string(4096, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(readFile(path), "old contents");

    EXPECT_FALSE(copyFileAtomic(dir.file("absent"), path, &error));
    EXPECT_EQ(readFile(path), "old contents");

    // A file its user marked read-only is never replaced, though the folder
    // would let a rename go round it (as root too: no write bit at all).
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    EXPECT_TRUE(isReadOnlyFile(path));
    EXPECT_FALSE(writeFileAtomic(path, "new", &error));
    EXPECT_EQ(error, std::strerror(EACCES));
    writeFile(dir.file("other.cfg"), "other");
    EXPECT_FALSE(copyFileAtomic(dir.file("other.cfg"), path, &error));
    EXPECT_EQ(readFile(path), "old contents");
    std::filesystem::remove(dir.file("other.cfg"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_FALSE(isReadOnlyFile(path));
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"target", "test.cfg"}));
}

// A set of files goes in whole or not at all, whichever of its renames
// fails: targets already replaced are put back as they were, new ones are
// taken away again, and nothing of the set's own is left behind.
TEST(AtomicFile, FileSetPutsBackEveryTargetWhenARenameFails)
{
    TempFolder dir;
    const std::string spec = dir.file("run3.cfg"), data = dir.file("run3.dat"), laps = dir.file("run3.lap");
    // An older test of that name with a spec and a data file, no lap file.
    const std::map<std::string, std::string> before{{"run3.cfg", "old spec"}, {"run3.dat", "old data"}};
    // The renames go data, laps, spec (the spec file, staged first, last):
    // fail each in turn, then none.
    for (int failAt = 0; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        for (const auto& [name, bytes] : before)
            writeFile(dir.file(name), bytes);
        int renames = 0;
        std::vector<std::string> order;
        FileSet set([&](const std::string& from, const std::string& to) {
            order.push_back(std::filesystem::path(to).filename().string());
            if (renames++ == failAt) {
                errno = EIO;
                return -1;
            }
            return ::rename(from.c_str(), to.c_str());
        });
        std::string error, failed;
        ASSERT_TRUE(set.stage(spec, "new spec", &error)) << error;
        ASSERT_TRUE(set.stage(data, "new data", &error)) << error;
        ASSERT_TRUE(set.stage(laps, "new laps", &error)) << error;
        const bool ok = set.commit(&error, &failed);
        std::map<std::string, std::string> after;
        for (const auto& name : folderEntries(dir.path()))
            after[name] = readFile(dir.file(name));
        if (failAt == 3) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(order, (std::vector<std::string>{"run3.lap", "run3.dat", "run3.cfg"}));
            EXPECT_EQ(after, (std::map<std::string, std::string>{
                                 {"run3.cfg", "new spec"}, {"run3.dat", "new data"}, {"run3.lap", "new laps"}}));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(failed, dir.file(order.back()));
            EXPECT_EQ(error, std::strerror(EIO));
            EXPECT_EQ(after, before);
        }
    }
}

} // namespace
} // namespace zl
