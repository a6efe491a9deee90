/*
 * Checks the start of the program, from the special files in the program folder through the choice
 * of the current test to the finished activation of the main window. The folder-based tests plant
 * the files a case needs in a temporary folder, call one start step on a ProgramState, and then
 * look at the state, the dialogs shown and the files on disk. Program is their common ground;
 * TestLibrary adds test files, and Seeded adds a seeded folder and a window that records its
 * calls. Files have to be in place before the step is called, because it reads them during that
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <filesystem>
#include <map>

#include "core/InputFile.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "shell/Startup.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

using test::FakeServices;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

// One program start in a folder of its own. The constructor points the state at the temporary
// folder before a test can call anything, so lookups by program folder stay inside it. Loops build
// a new Program for each case; otherwise a limit or certificate from one case would still be there
// in the next.
struct Program {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    Program() { s.programFolder = folder.path(); }
    std::string file(const std::string& name) const { return folder.file(name); }
};

// The shipped decoding table, for writing certified-dyno files.
std::string shippedKey()
{
    // The table is the first 11 characters, as many as there are digits plus the decimal point.
    // Whatever follows, such as a line end, is cut off so that it can not become part of the key.
    std::string key = readFile(sourcePath("data/KestrodyneKey.kvo"));
    return key.substr(0, 11);
}

// A certified-dyno file: item k is `items[k]`, encoded, one item per line.
std::string certFile(const std::vector<std::string>& items)
{
    std::string out;
    // Mode 0 encodes and mode 1 decodes. Characters without a code go into the file as they are,
    // which lets a case plant blanks or a '#' on purpose.
    for (const auto& item : items)
        out += ConvertTo(item, 0, shippedKey()) + "\r\n";
    return out;
}

// A valid certificate of 26 items. The running values (item 1 is "101.5", item 13 is "113.5") tell
// by themselves which item landed where. Three items have a role of their own: 0 selects the dyno
// model, 24 is the serial number and 25 the RPM limit.
std::vector<std::string> certItems()
{
    std::vector<std::string> items;
    for (int k = 0; k < 26; ++k)
        items.push_back(std::to_string(100 + k) + ".5");
    items[0] = "2";
    items[24] = "40417";
    items[25] = "9999";
    return items;
}

TEST(GetWindowsVersionName, PlatformAndVersionTable)
{
    struct Case { int platform, major, minor; const char* name; };
    // Two kinds of failure are told apart: a platform other than 1 or 2 gives "Failed", whatever
    // the version, while a known platform with a version outside the table gives an empty name, as
    // 1 with 4.3 and 2 with 10.0 do.
    const Case cases[] = {
        {1, 4, 0, "Windows 95"},   {1, 4, 10, "Windows 98"},      {1, 4, 90, "Windows Mellinnium"},
        {1, 4, 3, ""},             {2, 3, 51, "Windows NT 3.51"}, {2, 4, 0, "Windows NT 4.0"},
        {2, 5, 0, "Windows 2000"}, {2, 5, 1, "Windows XP"},       {2, 6, 1, "Vista"},
        {2, 10, 0, ""},            {0, 6, 1, "Failed"},           {3, 5, 1, "Failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWindowsVersionName(c.platform, c.major, c.minor), c.name)
            << c.platform << " " << c.major << "." << c.minor;
    // This program never runs on Windows.
    EXPECT_EQ(GetWindowsVersionName(), "Failed");
}

TEST(InitProgram, FixesTheEditionOnAnEmptyProgramFolder)
{
    Program p;
    // Start from a wrong value, so that the 999999 expected below must have been set by
    // InitProgram and is not just the state's initial value.
    p.s.edition.DynoRpmLimit = 0;
    InitProgram(p.s, p.fake.services);
    const EditionState& e = p.s.edition;
    EXPECT_EQ(e.ProgramTitle, " Dyno Zephlog v3.7   Vantorell");
    EXPECT_EQ(e.TestFileMagic, "ZLG-KVO*2.00");
    EXPECT_EQ(e.WindowsVersion, "Failed");
    EXPECT_EQ(e.WinHeightAdjust, 0);
    EXPECT_EQ(e.DynoRpmLimit, 999999);
    EXPECT_EQ(e.DebugMode, 0);
    EXPECT_EQ(e.CheckComPortMode, 0);
    EXPECT_EQ(e.CertifiedDyno, 0);
    // The 30 characters are two returns, the 27 of the sentence and one more return; a change to
    // the length of this text needs a new count.
    EXPECT_EQ(e.SdCardErrorText.substr(0, 30), "\r\rThis indicates that either:\r");
    EXPECT_EQ(p.s.layout.SpecSectionBase[6], 200);
    EXPECT_EQ(p.s.layout.SpecInputKind[261], SpecChoice);
    EXPECT_TRUE(p.fake.dialogs.shown.empty());
}

TEST(SpecialFiles, RpmLimitFile)
{
    struct Case { const char* content; long limit; };
    // The limits 2000 and 4000 are themselves accepted; 1999 and 4500 are outside and give 3400,
    // as do text and an empty file. Only a file that is not there leaves 999999. Blanks around the
    // number and a bare line feed do no harm.
    const Case cases[] = {
        {nullptr, 999999}, {"4500\r\n", 3400}, {"2000\r\n", 2000}, {"4000\r\n", 4000},
        {"1999\r\n", 3400}, {"abc\r\n", 3400},  {"", 3400},         {" 3000 \n", 3000},
    };
    for (const Case& c : cases) {
        Program p;
        // A null content means no file at all, which is a different case from the empty file that
        // "" writes.
        if (c.content)
            writeFile(p.file("Halvex.txt"), c.content);
        ReadSpecialFiles(p.s, p.fake.dialogs);
        EXPECT_EQ(p.s.edition.DynoRpmLimit, c.limit) << (c.content ? c.content : "(no file)");
    }
}

TEST(SpecialFiles, MarkerFilesAreFoundWithoutRegardToCase)
{
    Program p;
    // What counts is that the file is there: an empty one and one with text both switch their mode
    // on. The debug marker sets two modes, the general one and the one for communication.
    writeFile(p.file("nimbulusdebug.TXT"), "");
    writeFile(p.file("CheckComPort.txt"), "anything");
    ReadSpecialFiles(p.s, p.fake.dialogs);
    EXPECT_EQ(p.s.edition.DebugMode, 1);
    EXPECT_EQ(p.s.edition.CommDebugMode, 1);
    EXPECT_EQ(p.s.edition.CheckComPortMode, 1);
}

TEST(CertifiedDyno, ItemsAreDecodedSwappedAndSetTheModel)
{
    Program p;
    // The certificate can only be decoded with the key file beside it in the program folder, so
    // each test that expects a usable certificate copies the shipped one first.
    std::filesystem::copy_file(sourcePath("data/KestrodyneKey.kvo"), p.file("KestrodyneKey.kvo"));
    writeFile(p.file("Halvex.txt"), "3000\r\n");
    writeFile(p.file("KestrodyneCert.kvo"), certFile(certItems()));
    ReadSpecialFiles(p.s, p.fake.dialogs);

    const EditionState& e = p.s.edition;
    EXPECT_TRUE(p.fake.dialogs.shown.empty());
    EXPECT_EQ(e.CertifiedDyno, 1);
    EXPECT_EQ(e.DynoModelName, "Kestrodyne");
    EXPECT_EQ(e.DynoModelKind, 0);
    EXPECT_EQ(e.CertifiedDynoSpecs[1], "101.5");
    // Items 14 and 15 trade places with 16 and 17: slot 14 gets the file's item 16 ("116.5") and
    // slot 16 gets item 14 ("114.5"). The other items checked here, 1 and 24, keep their index.
    EXPECT_EQ(e.CertifiedDynoSpecs[14], "116.5");
    EXPECT_EQ(e.CertifiedDynoSpecs[15], "117.5");
    EXPECT_EQ(e.CertifiedDynoSpecs[16], "114.5");
    EXPECT_EQ(e.CertifiedDynoSpecs[17], "115.5");
    EXPECT_EQ(e.CertifiedDynoSpecs[24], "40417");
    // The certificate's item 25 wins over the 3000 from Halvex.txt, and it is not held to that
    // file's upper bound of 4000.
    EXPECT_EQ(e.DynoRpmLimit, 9999);
}

TEST(CertifiedDyno, RpmLimitAndModelRules)
{
    struct Case { std::string item0; std::string item25; size_t count; long limit; int kind; };
    // Item 25 counts only strictly between 2000 and 10000; outside that the 3000 of Halvex.txt
    // stays. Item 0 is tested at its border too: 10 is still the first model, 11 the second.
    const Case cases[] = {
        {"2", "10000", 26, 3000, 0},     // 10000 is not below 10000
        {"2", "2000", 26, 3000, 0},      // nor 2000 above 2000
        {"2", "2500.5", 26, 2500, 0},    // rounded half to even
        {"10", "3500", 26, 3500, 0},
        {"11", "3500", 26, 3500, 1},     // item 0 above 10: the second model
        {"2", "", 25, 3000, 0},          // a file without item 25 keeps the Halvex limit
    };
    for (const Case& c : cases) {
        Program p;
        std::filesystem::copy_file(sourcePath("data/KestrodyneKey.kvo"), p.file("KestrodyneKey.kvo"));
        writeFile(p.file("Halvex.txt"), "3000\r\n");
        auto items = certItems();
        items[0] = c.item0;
        items[25] = c.item25;
        // With a count of 25 this drops item 25 after it was set, so the file ends with the serial
        // number and has no line for the limit. With 26 it changes nothing.
        items.resize(c.count);
        writeFile(p.file("KestrodyneCert.kvo"), certFile(items));
        ReadSpecialFiles(p.s, p.fake.dialogs);
        EXPECT_EQ(p.s.edition.DynoRpmLimit, c.limit) << c.item0 << " / " << c.item25;
        EXPECT_EQ(p.s.edition.DynoModelKind, c.kind) << c.item0 << " / " << c.item25;
        EXPECT_EQ(p.s.edition.DynoModelName, c.kind ? "QORA Dyno" : "Kestrodyne");
        EXPECT_EQ(p.s.edition.CertifiedDyno, 1);
    }
}

TEST(CertifiedDyno, MissingOrDamagedKeyMeansNotCertifiedWithOneMessage)
{
    // The cast is needed because a braced list must have one element type, and a bare nullptr does
    // not match the strings. The damaged keys are one that is too short, one of the right length
    // with 'A' twice, and one with a comma among its 11 characters.
    for (const char* key : {static_cast<const char*>(nullptr), "ABC\r\n", "AABCDEFGHIJ\r\n", "AB,CDEFGHIJ\r\n"}) {
        Program p;
        p.fake.dialogs.autoOk = true;   // the messages are expected
        if (key)
            writeFile(p.file("KestrodyneKey.kvo"), key);
        writeFile(p.file("KestrodyneCert.kvo"), certFile(certItems()));
        ReadSpecialFiles(p.s, p.fake.dialogs);
        EXPECT_EQ(p.s.edition.CertifiedDyno, 0);
        EXPECT_EQ(p.s.edition.DynoModelName, "");
        // There is no Halvex.txt here, so this is the value without any limit; the 9999 in the
        // certificate must not get through when its key is unusable.
        EXPECT_EQ(p.s.edition.DynoRpmLimit, 999999);
        ASSERT_EQ(p.fake.dialogs.shown.size(), 1u);
        EXPECT_NE(p.fake.dialogs.shown[0].text.find("KestrodyneKey.kvo"), std::string::npos);
    }
}

TEST(CertifiedDyno, UnknownCharactersPassUnchangedWithOneMessage)
{
    Program p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    std::filesystem::copy_file(sourcePath("data/KestrodyneKey.kvo"), p.file("KestrodyneKey.kvo"));
    auto items = certItems();
    // The '#' has no code, so it is written as it is and comes back as it is. The serial number
    // need not be numeric, which is why the certificate is still used; the same character in a
    // limit makes the whole file count as damaged.
    items[24] = "#40417";
    writeFile(p.file("KestrodyneCert.kvo"), certFile(items));
    ReadSpecialFiles(p.s, p.fake.dialogs);
    EXPECT_EQ(p.s.edition.CertifiedDyno, 1);
    EXPECT_EQ(p.s.edition.CertifiedDynoSpecs[24], "#40417");
    EXPECT_EQ(p.fake.dialogs.texts(), std::vector<std::string>{"Should not happen in 'ConvertTo'."});
}

// A certificate that does not read whole (empty, cut short, a value that is
// no number, no serial number) is reported by name and not used at all: the
// dyno is not certified, so none of its limits (blank ones would blank the
// test's specs) is applied and the RPM limit is the limit file's.
TEST(CertifiedDyno, ACertificateThatDoesNotReadWholeIsNotUsed)
{
    struct Case {
        const char* what;
        std::function<std::string()> file;   // the certificate's bytes
        const char* why;
    };
    // Items 0 to 24 are required and item 25 may be missing, hence "9 of its 25 values" but "more
    // than its 26". Messages count values from 1. The cut at 160 bytes falls inside item 23: items
    // 0 to 22 take 3 + 22 * 7 = 157 bytes with their line ends, which leaves three characters of
    // the next. Replacing the first byte by '#' spoils item 0, reported as value 1.
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "it is empty"},
        {"cut short", [] { auto items = certItems(); items.resize(9); return certFile(items); },
         "it ends after 9 of its 25 values"},
        {"cut inside its last value", [] { return certFile(certItems()).substr(0, 160); }, "it ends after"},
        {"a limit that is no number",
         [] {
             // Digits and points all have codes, so this value decodes without complaint and only
             // the check for a number can catch it. Index 13 is reported as value 14.
             auto items = certItems();
             items[13] = "3.2.1";
             return certFile(items);
         },
         "its value 14 (\"3.2.1\") is not a number"},
        {"a limit the key does not decode", [] { return certFile(certItems()).replace(0, 1, "#"); },
         "its value 1"},
        {"a line inserted",
         [] {
             // The new line is itself a valid number, and the items after it move up by one and
             // still read as numbers. The count of 27 is what gives the damage away.
             auto items = certItems();
             items.insert(items.begin() + 3, "1234567890");
             return certFile(items);
         },
         "it holds 27 items, more than its 26"},
        {"a short line of plain digits inserted",
         [] {
             // This line goes in uncoded, right after the first line end. The complaint expected
             // is about the number of items, not about the forty characters.
             std::string file = certFile(certItems());
             return file.insert(file.find("\r\n") + 2, std::string(40, '7') + "\r\n");
         },
         "it holds 27 items, more than its 26"},
        {"no serial number",
         [] {
             // Blanks pass through the coding unchanged, so the item is present but holds nothing;
             // the count of items alone would not show it.
             auto items = certItems();
             items[24] = "  ";
             return certFile(items);
         },
         "it holds no serial number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        p.fake.dialogs.autoOk = true;   // the messages are expected
        std::filesystem::copy_file(sourcePath("data/KestrodyneKey.kvo"), p.file("KestrodyneKey.kvo"));
        writeFile(p.file("Halvex.txt"), "3000\r\n");
        writeFile(p.file("KestrodyneCert.kvo"), c.file());
        ReadSpecialFiles(p.s, p.fake.dialogs);
        const EditionState& e = p.s.edition;
        EXPECT_EQ(e.CertifiedDyno, 0);
        EXPECT_EQ(e.DynoModelName, "");
        // The limit of Halvex.txt, not the certificate's 9999: a damaged certificate must not take
        // away the limit that was read from the other file.
        EXPECT_EQ(e.DynoRpmLimit, 3000);
        // One message: a character the key does not decode is part of
        // the damage, not told on its own before it.
        EXPECT_EQ(p.fake.dialogs.shown.size(), 1u) << ::testing::PrintToString(p.fake.dialogs.texts());
        ASSERT_FALSE(p.fake.dialogs.shown.empty());
        const std::string& said = p.fake.dialogs.shown.back().text;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the text.
        EXPECT_EQ(said.rfind("The certified-dyno file \"KestrodyneCert.kvo\" is damaged and can not be used: ", 0), 0u)
            << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
    }
}

// The RPM limit file and the certificate are taken for missing only when
// they are not there: one that is there but cannot be read (or holds more
// than any such file) is named, and the dyno is held to no limit of it.
TEST(SpecialFiles, ALimitFileOrCertificateThatCannotBeReadIsNamed)
{
    using test::FileKind;
    // Only one of the two files is planted at a time and the other stays absent, so the outcome
    // depends on the planted one alone.
    for (const char* name : {"Halvex.txt", "KestrodyneCert.kvo"}) {
        for (FileKind kind : {FileKind::Missing, FileKind::Pipe, FileKind::Zero, FileKind::Folder,
                              FileKind::Unreadable, FileKind::OverLimit}) {
            SCOPED_TRACE(std::string(name) + " " + test::FileKindName(kind));
            Program p;
            p.fake.dialogs.autoOk = true;   // the messages are looked at
            std::filesystem::copy_file(sourcePath("data/KestrodyneKey.kvo"), p.file("KestrodyneKey.kvo"));
            // The content is valid for its file, so if part of it were used in spite of the file's
            // state, a limit of 3000 or 9999 would show up below.
            const std::string good = std::string(name) == "Halvex.txt" ? "3000\r\n" : certFile(certItems());
            // The digits of the 10 MB line are the certificate's own.
            test::PlantFile(p.file(name), kind, good, kSettingsFileLimit, '7');
            const std::string before = test::FileFingerprint(p.file(name));
            ReadSpecialFiles(p.s, p.fake.dialogs);
            const auto texts = p.fake.dialogs.texts();
            const bool named = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
                // The whole path is looked for, not just the file name, so that the user can tell
                // which file is meant.
                return t.find(p.file(name)) != std::string::npos;
            });
            EXPECT_EQ(named, kind != FileKind::Missing) << ::testing::PrintToString(texts);
            EXPECT_EQ(p.s.edition.CertifiedDyno, 0);
            // Not the 3400 that a readable file with unusable content gives: a file that can not
            // be read sets no limit.
            EXPECT_EQ(p.s.edition.DynoRpmLimit, 999999);
            // Looking at the special files must leave them as they were, even when reading fails.
            EXPECT_EQ(test::FileFingerprint(p.file(name)), before);
        }
    }
}

TEST(ConvertTo, DecodesWhatItEncodes)
{
    const std::string key = shippedKey();
    ASSERT_EQ(key.size(), 11u);
    // Seven characters have a code (six digits and the point) and three have none. The way back
    // gives the same text because those three pass unchanged in both directions.
    const std::string plain = "-3.14159 x";
    int unknown = 0;
    const std::string coded = ConvertTo(plain, 0, key, &unknown);
    EXPECT_EQ(unknown, 3);   // '-', ' ', 'x'
    EXPECT_EQ(coded.find_first_of("0123456789."), std::string::npos);
    EXPECT_EQ(ConvertTo(coded, 1, key), plain);
}

// ---- choice of the current test -----------------------------------------

struct TestLibrary : Program {
    // Writes a file that holds just the mark of a test file, which is enough to be chosen, and
    // returns its full path in the form the history rows store.
    std::string test(const std::string& relative)
    {
        const std::string path = file(relative);
        writeFile(path, "`ZLG-KVO*2.00\r\n");
        return path;
    }
};

TEST(ChooseCurrentTest, HistoryRowZeroThatExists)
{
    TestLibrary p;
    const std::string run = p.test("zlgdata/Smith/run1.cfg");
    p.s.history.HistFile[0] = run;
    // Row 1 could be read as well; it must not be preferred while row 0 is good.
    p.s.history.HistFile[1] = p.test("zlgdata/Smith/run2.cfg");
    ChooseCurrentTest(p.s, p.fake.dialogs);
    EXPECT_EQ(p.s.test.CurrentTestPath, run);
    EXPECT_EQ(p.s.history.HistFile[0], run);
    EXPECT_EQ(p.s.test.CurrentTestName, "run1.cfg");
    EXPECT_EQ(p.s.test.CurrentTestFolder, "Smith");
    EXPECT_EQ(p.s.files.FileCheckResult, 0);
}

TEST(ChooseCurrentTest, TestMovedIntoTheProgramsOwnDataFolder)
{
    // Row 0 written by an older installation, or by this one before the
    // program folder moved.
    for (const char* stored : {"C:\\Old Zephlog\\zlgdata\\Smith\\run1.cfg", "/media/oldpc/zlg/data/Smith/run1.cfg"}) {
        TestLibrary p;
        // The test is found again by its folder and file name, without regard to case:
        // Smith/run1.cfg leads to smith/RUN1.CFG. The state then has to hold the spelling on disk,
        // not the stored one.
        const std::string moved = p.test("ZLGDATA/smith/RUN1.CFG");
        p.s.history.HistFile[0] = stored;
        p.s.history.HistTitle[0] = "row 0";
        // Row 1 exists, so taking it would be the easy way out. The titles checked below show that
        // row 0 was corrected in place and no row was copied over it.
        p.s.history.HistFile[1] = p.test("ZLGDATA/smith/run2.cfg");
        p.s.history.HistTitle[1] = "row 1";
        ChooseCurrentTest(p.s, p.fake.dialogs);
        EXPECT_EQ(p.s.test.CurrentTestPath, moved) << stored;
        EXPECT_EQ(p.s.history.HistFile[0], moved);
        EXPECT_EQ(p.s.history.HistTitle[0], "row 0");
        EXPECT_EQ(p.s.history.HistTitle[1], "row 1");
        EXPECT_EQ(p.s.test.CurrentTestName, "RUN1.CFG");
        EXPECT_TRUE(p.fake.dialogs.shown.empty());
    }
}

TEST(ChooseCurrentTest, FirstReadableRowOneToTwentyFourMovesToRowZero)
{
    TestLibrary p;
    HistoryLog& h = p.s.history;
    for (int row = 0; row < 30; ++row)
        h.HistFile[row] = p.file("zlgdata/Gone/missing" + std::to_string(row) + ".cfg");
    // A folder is no test file.
    std::filesystem::create_directories(p.file("zlgdata/Gone/missing2.cfg"));
    // Rows 3 and 5 are both readable and the lower one has to win. The folder standing at row 2
    // exists under a test's name and must be passed over.
    h.HistFile[3] = p.test("zlgdata/Jones/third.cfg");
    h.HistFile[5] = p.test("zlgdata/Jones/fifth.cfg");
    h.HistTitle[3] = "Third";
    // A history row is spread over parallel arrays, and each has to go along to row 0, or the row
    // would mix two tests. An array added to the history belongs in this check as well.
    h.HistPicked[3] = 1;
    h.HistSaveMark[3] = 1;
    h.HistPeak2Rpm[3] = "6500";
    h.HistExtra[3] = "x";
    ChooseCurrentTest(p.s, p.fake.dialogs);
    // Row 3 is read after the call, so it must still hold its path: the row is copied to the
    // front, not taken out.
    EXPECT_EQ(p.s.test.CurrentTestPath, h.HistFile[3]);
    EXPECT_EQ(h.HistFile[0], h.HistFile[3]);
    EXPECT_EQ(h.HistTitle[0], "Third");
    EXPECT_EQ(h.HistPicked[0], 1);
    EXPECT_EQ(h.HistSaveMark[0], 1);
    EXPECT_EQ(h.HistPeak2Rpm[0], "6500");
    EXPECT_EQ(h.HistExtra[0], "x");
    EXPECT_EQ(p.s.test.CurrentTestName, "third.cfg");
}

TEST(ChooseCurrentTest, RowsBeyondTwentyFourAreNotTried)
{
    TestLibrary p;
    // One row past the last that is tried. The file is good, so only the limit of 24 can send the
    // search on to the examples folder.
    p.s.history.HistFile[25] = p.test("zlgdata/Jones/late.cfg");
    const std::string example = p.test("zlgdata/EXAMPLES/Demo.cfg");
    ChooseCurrentTest(p.s, p.fake.dialogs);
    EXPECT_EQ(p.s.test.CurrentTestPath, example);
}

TEST(ChooseCurrentTest, ExamplesSortedFirstThenMyTestsThenTheFolderItself)
{
    {
        TestLibrary p;
        p.test("zlgdata/Examples/b run.cfg");
        const std::string first = p.test("zlgdata/Examples/A run.CFG");
        // This name sorts before both tests, but it is no .cfg file. Of the two that are, "A
        // run.CFG" comes first, and its extension counts in capitals too.
        p.test("zlgdata/Examples/0 notes.txt");
        p.test("zlgdata/My-Tests/mine.cfg");
        ChooseCurrentTest(p.s, p.fake.dialogs);
        EXPECT_EQ(p.s.test.CurrentTestPath, first);
        EXPECT_EQ(p.s.history.HistFile[0], first);
    }
    {
        TestLibrary p;
        // An examples folder without tests must not end the search; it goes on to My-Tests.
        std::filesystem::create_directories(p.file("zlgdata/examples"));
        const std::string mine = p.test("zlgdata/My-Tests/mine.cfg");
        ChooseCurrentTest(p.s, p.fake.dialogs);
        EXPECT_EQ(p.s.test.CurrentTestPath, mine);
    }
    {
        TestLibrary p;
        ChooseCurrentTest(p.s, p.fake.dialogs);
        const std::string& path = p.s.test.CurrentTestPath;
        // With no test anywhere the current path is a folder: it ends in a slash and has no file
        // name. History row 0 gets the same value.
        EXPECT_EQ(path, resolveProgramPath(p.folder.path(), "\\zlgdata\\my-tests") + "/");
        EXPECT_EQ(p.s.history.HistFile[0], path);
    }
}

// ---- the activation sequence --------------------------------------------

class RecordingWindow : public MainWindowPort {
public:
    // Each map keeps the last value set for an item, and reading an item that was never set gives
    // false or an empty text. The counters below show how often a step ran.
    std::map<std::string, bool> visible, enabled;
    std::map<std::string, std::string> captions;
    std::map<int, bool> labels;
    int summaryShown = 0, normalPointer = 0, mainCaption = 0, decimalChecks = 0;

    void setMenuVisible(const std::string& item, bool v) override { visible[item] = v; }
    void setMenuEnabled(const std::string& item, bool e) override { enabled[item] = e; }
    void setMenuCaption(const std::string& item, const std::string& c) override { captions[item] = c; }
    void showRunTabsAndSummary() override { ++summaryShown; }
    void setSummaryLabelVisible(int index, bool v) override { labels[index] = v; }
    void restoreNormalPointer() override { ++normalPointer; }
    void setMainCaption() override { ++mainCaption; }
    void checkDecimalSymbol() override { ++decimalChecks; }
};

// A program folder seeded at this start, as a new installation's (beside
// the `prepared` files a user may put there before the first start).
struct Seeded : Program {
    RecordingWindow window;
    explicit Seeded(std::initializer_list<const char*> prepared = {})
    {
        // Written before the seeding, which must still report the folder as fresh with these files
        // in it.
        for (const char* name : prepared)
            writeFile(file(name), "COM1=/dev/null\r\n");
        bool fresh = false;
        EXPECT_TRUE(seedProgramFolder(folder.path(), sourcePath("data"), nullptr, &fresh));
        EXPECT_TRUE(fresh);
        // Hands the result of the seeding to the activation, for which a missing configuration
        // file is normal on a fresh folder and an error on an older one.
        s.config.FolderSeededNow = fresh ? 1 : 0;
    }
    void activate() { ActivateMain(s, fake.services, window); }
};

TEST(ActivateMain, FirstActivationOnAFreshProgramFolder)
{
    Seeded p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    // The mark of a clean shutdown is planted here because the activation has to remove it.
    writeFile(p.file("~~ok~~.kvo"), "Shutdown OK\r\n");
    p.activate();

    const auto& shown = p.fake.dialogs.shown;
    // No configuration file yet, and nothing wrong with that: the start
    // message is all there is.
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(p.fake.dialogs.texts());
    EXPECT_EQ(shown[0].kind, "inform");
    EXPECT_FALSE(std::filesystem::exists(p.file("ZGConFig.KVO.damaged")));
    EXPECT_EQ(p.s.ui.MessageNumber, 1);
    EXPECT_EQ(p.window.decimalChecks, 1);

    EXPECT_FALSE(std::filesystem::exists(p.file("~~ok~~.kvo")));
    EXPECT_EQ(p.s.startup.StartupDone, 1);
    EXPECT_EQ(p.s.startup.ActivationCount, 1);
    EXPECT_EQ(p.s.startup.MainEnteredFresh, 0);
    EXPECT_EQ(p.s.startup.AutoScale, 1);
    EXPECT_EQ(p.s.config.FirstLoad, 1);
    EXPECT_EQ(p.s.test.TestLoaded, 1);
    EXPECT_EQ(p.s.history.HistFile[0], p.s.test.CurrentTestPath);
    EXPECT_EQ(p.s.edition.ButtonTips[1], "Press <Enter> now or Click on this button to obtain help on this menu.");
    EXPECT_EQ(p.s.edition.CpuSpeedCount, 0);   // measured only when a device link needs it

    EXPECT_EQ(p.window.summaryShown, 1);
    EXPECT_FALSE(p.window.visible["mnuRemoteAssistance"]);
    EXPECT_TRUE(p.window.visible["mnuGraph"]);
    EXPECT_TRUE(p.window.visible["mnuTestComPorts"]);
    EXPECT_FALSE(p.window.visible["mnuVehicle"]);
    EXPECT_FALSE(p.window.visible["mnuSend"]);
    EXPECT_TRUE(p.window.enabled["mnuReports"]);
    EXPECT_TRUE(p.window.labels[7]);
    EXPECT_EQ(p.window.captions["mnuOpenFloppy"], "Open from Floppy/CD Drive   (A:\\ Drive)");
    EXPECT_EQ(p.window.captions["mnuSaveFloppy"], "Save to Floppy/CD Drive   (A:\\ Drive)");
    EXPECT_EQ(p.window.mainCaption, 1);
}

TEST(ActivateMain, AFirstStartBesideAPreparedDriveMapOrPortMapIsQuiet)
{
    // The third name differs from the second in case alone. Neither map may add a message to the
    // one start message.
    for (const char* prepared : {"DriveMap.txt", "ComPorts.txt", "comports.TXT"}) {
        Seeded p({prepared});
        p.fake.dialogs.autoOk = true;   // the start message is expected
        p.activate();
        const auto texts = p.fake.dialogs.texts();
        EXPECT_EQ(texts.size(), 1u) << prepared << ": " << ::testing::PrintToString(texts);
        EXPECT_EQ(p.fake.dialogs.shown[0].kind, "inform") << prepared;
    }
}

// The activation's error trap: a failure while the configuration is read is
// reported once; after the shutdown marker is gone failures pass silently,
// and every later step still runs.
TEST(ActivateMain, FailuresAreReportedOnlyWhileTheConfigurationIsRead)
{
    struct FailingWindow : RecordingWindow {
        // Fails after the reading of the configuration is over, so this error must not be
        // reported, and the steps after it must still run.
        void updateMainScreen() override { throw std::runtime_error("window gone"); }
    };
    Seeded p;
    p.s.config.FolderSeededNow = 0;   // an older folder whose configuration file went missing
    FailingWindow window;
    p.fake.dialogs.autoOk = true;   // the report is expected
    // Throws from inside the dialog about the missing configuration file, which places the failure
    // in the reported stretch. That dialog is text 0, so the trap's own report follows as text 1.
    p.fake.dialogs.onShow = [](const test::ShownDialog& d) {
        if (d.text.find("Error opening Config file.") != std::string::npos)
            throw std::runtime_error("disk error");
    };
    // Called directly, since activate() would pass the recording window and not the failing one.
    ActivateMain(p.s, p.fake.services, window);
    const auto texts = p.fake.dialogs.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Possible Error reading Configuration File.  disk error");
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& x) { return x.find("Possible Error") == 0; }),
              1);
    EXPECT_EQ(p.s.startup.StartupDone, 1);   // the steps after the failures ran
    EXPECT_EQ(window.mainCaption, 1);
}

TEST(ActivateMain, StartAndBeginnerMessagesOncePerRunAndTheSixthActivationOffer)
{
    Seeded p;
    p.fake.dialogs.autoOk = true;   // the messages are expected
    writeFile(p.file("ZGConFig.KVO"), "");
    p.s.config.BeginnerLevel = 1;
    // An empty configuration file leaves BeginnerLevel as it was.
    for (int i = 0; i < 7; ++i)
        p.activate();

    std::vector<std::string> kinds;
    for (const auto& d : p.fake.dialogs.shown)
        kinds.push_back(d.kind + ":" + d.title);
    // These two dialogs, in this order, are the whole yield of seven activations; a repeat of
    // either would lengthen the list.
    const std::vector<std::string> expected{"message:Beginner Level Help",
                                            "inform:Important - Please Read Before Running Tests"};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(p.fake.dialogs.shown[0].text, p.s.edition.BeginnerLevelPrompt);
    EXPECT_EQ(p.window.decimalChecks, 1);
    EXPECT_EQ(p.window.summaryShown, 1);
    // Activations 1..5, the sixth becomes 8 (the offer is made once), then 9.
    EXPECT_EQ(p.s.startup.ActivationCount, 9);
}

TEST(ActivateMain, ActivationCountStopsAtOneHundred)
{
    Seeded p;
    // With the start marked as done and its message as shown, an activation is an ordinary return
    // to the window and brings up no dialog.
    p.s.startup.StartupDone = 1;
    p.s.startup.StartMessageShown = 1;
    p.s.startup.ActivationCount = 99;
    p.activate();
    p.activate();
    EXPECT_EQ(p.s.startup.ActivationCount, 100);
    EXPECT_TRUE(p.fake.dialogs.shown.empty());
}

TEST(ActivateMain, ExternalDriveFromPreferenceZero)
{
    struct Case { int pref0; int after; const char* root; };
    // The preference is the drive's distance from A: 3 gives D and 25 gives Z. Values outside 0 to
    // 25 are set back to 0 in the preferences themselves, so 40 and -1 both end at A.
    for (const Case& c : {Case{3, 3, "D:\\"}, Case{25, 25, "Z:\\"}, Case{40, 0, "A:\\"}, Case{-1, 0, "A:\\"}}) {
        Seeded p;
        p.s.startup.StartupDone = 1;
        p.s.startup.StartMessageShown = 1;
        p.s.prefs.Pref[kPrefFloppyDrive] = static_cast<int16_t>(c.pref0);
        p.activate();
        EXPECT_EQ(p.s.prefs.Pref[kPrefFloppyDrive], c.after);
        EXPECT_EQ(p.s.files.ExternalDriveRoot, c.root);
        EXPECT_EQ(p.window.captions["mnuOpenFloppy"], std::string("Open from Floppy/CD Drive   (") + c.root + " Drive)");
    }
}

TEST(CpuSpeedCount, MeasuredOnceOnFirstUse)
{
    EditionState e;
    // Each reading of the fake clock moves it on by a quarter second.
    struct SteppingClock : test::FakeClock {
        // The new time is both stored and returned, so from 0 the readings are 0.25, 0.5, 0.75 and
        // so on. Quarters are exact in binary, which keeps rounding out of the count.
        double secondsSinceMidnight() override { return seconds += 0.25; }
    } clock;
    EXPECT_EQ(EnsureCpuSpeedCount(e, clock), 3);
    clock.seconds = 0;
    EXPECT_EQ(EnsureCpuSpeedCount(e, clock), 3);
}

TEST(CpuSpeedCount, EndsWhenTheClockGoesBackAtMidnight)
{
    EditionState e;
    struct WrappingClock : test::FakeClock {
        int reads = 0;
        // Three readings just before midnight (a day has 86400 seconds), then 0.2 for good.
        // Waiting for a time later than 86399.9 would never end here, so the step back itself has
        // to stop the measurement.
        double secondsSinceMidnight() override { return ++reads < 4 ? 86399.9 : 0.2; }
    } clock;
    EXPECT_EQ(EnsureCpuSpeedCount(e, clock), 3);
}

} // namespace
} // namespace zl
