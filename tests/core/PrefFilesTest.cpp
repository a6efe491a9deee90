/*
 * Checks that the preferences survive the trip between memory and the two files "pref" and
 * "pref2", and that damaged, short, missing or unreadable files do no harm. A ProgramState carries
 * the folder and the preferences; LoadSavePrefs writes them with mode 0 and reads them with mode
 * 1, while the byte functions do the same work without a disk. What a read finds out, such as a
 * file being held or a value being unusable, stays in that ProgramState, so a test must load
 * before it asks for the message or tries to save. The later tests cover derived values, the table
 * of choices and the default graph colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GraphColors.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

#include <filesystem>
#include <sys/stat.h>

namespace zl {
namespace {

// Entry i gets i % 7, reduced again by the length of its list so that it stays a valid index:
// entry 8, with 14 choices, gets 1. The derived values are not recalculated here.
void fillDistinctPrefs(Preferences& p)
{
    // Each entry a choice of its list (one outside it is read as the default).
    for (int i = 0; i < kPrefEntries; ++i)
        p.Pref[i] = static_cast<int16_t>(i % 7 % static_cast<int>(PreferenceTable()[static_cast<size_t>(i)].choices.size()));
    // The commas here and in the logo path matter: a reader that split lines at commas would cut
    // these texts short.
    p.PrintoutHeading = {"Smith Racing Engines", "Phone 555-0100, ext. 2"};
    p.PrefReservedText = "reserved, kept";
    p.TestFolderWord = "Engine";
    p.UseUserColors = 1;
    // Sets and backgrounds count from 1. The remainder keeps each colour within 0 to 15: set 1 on
    // background 1 gets 4, set 5 on background 1 gets 16 % 16 = 0.
    for (int set = 1; set <= kPrefColorSets; ++set)
        for (int bg = 1; bg <= 3; ++bg) p.LineColor[set][bg] = (set * 3 + bg) % 16;
    p.EmailSettings = {"192.168.1.20", "smtp.example.org", "dyno@example.org", "C:\\Paint", "kept"};
    p.LogoFilePath = "C:\\Logos\\shop, logo.bmp";
    for (int i = 0; i < 10; ++i) p.DragEstimateInputs[i] = "drag " + std::to_string(i * 11);
}

// Counts CR LF pairs, so a lone line feed or a last piece without a line end adds nothing. The
// search resumes two bytes on, past the pair just found.
size_t lineCount(const std::string& bytes)
{
    size_t n = 0;
    for (size_t i = bytes.find("\r\n"); i != std::string::npos; i = bytes.find("\r\n", i + 2)) ++n;
    return n;
}

// Returns the first count lines with their line ends, to imitate a file that was cut off. The
// bytes must hold at least count line ends: a failed search gives npos, and npos + 2 wraps round
// to 1.
std::string firstLines(const std::string& bytes, size_t count)
{
    size_t end = 0;
    for (size_t i = 0; i < count; ++i) end = bytes.find("\r\n", end) + 2;
    return bytes.substr(0, end);
}

TEST(PrefFiles, WrittenReadAndWrittenAgainAreIdentical)
{
    test::TempFolder folder;
    ProgramState s;
    s.programFolder = folder.path();
    fillDistinctPrefs(s.prefs);
    ASSERT_TRUE(LoadSavePrefs(s, 0));
    const std::string pref = test::readFile(folder.file("pref"));
    const std::string pref2 = test::readFile(folder.file("pref2"));
    // Two heading lines, 20 entries, three single items and 48 x 3 = 144 colours make 169.
    EXPECT_EQ(lineCount(pref), 169u);
    // Entries 20 to 59 take 40 lines, the e-mail settings 5, the logo path 1 and the drag inputs
    // 10, which makes 56.
    EXPECT_EQ(lineCount(pref2), 56u);

    // A second state, so that what it holds after the read can only be defaults or come from the
    // files.
    ProgramState r;
    r.programFolder = folder.path();
    ASSERT_TRUE(LoadSavePrefs(r, 1));
    EXPECT_EQ(r.prefs.Pref, s.prefs.Pref);
    EXPECT_EQ(r.prefs.LineColor, s.prefs.LineColor);
    EXPECT_EQ(r.prefs.LogoFilePath, s.prefs.LogoFilePath);   // whole-line items keep their commas
    // This overwrites the same two files, which is why their bytes were taken into pref and pref2
    // beforehand.
    ASSERT_TRUE(LoadSavePrefs(r, 0));
    EXPECT_EQ(test::readFile(folder.file("pref")), pref);
    EXPECT_EQ(test::readFile(folder.file("pref2")), pref2);
}

// The 25 lines before the colours are complete, so 100 lines leave 75 of the 144 colours. A partly
// read table is not mixed with defaults: the whole table falls back, while the items read before
// it are kept.
TEST(PrefFiles, PrefEndingInsideColourTableLoadsAllDefaultColours)
{
    Preferences src;
    fillDistinctPrefs(src);
    Preferences p;
    p.LineColor[49][1] = 0;    // even the sets beyond the file's 48 are reset
    ReadPrefBytes(p, firstLines(PrefFileBytes(src), 100));
    EXPECT_EQ(p.LineColor, DefaultLineColorTable());
    EXPECT_EQ(p.PrintoutHeading, src.PrintoutHeading);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p.Pref[i], src.Pref[i]) << i;
    EXPECT_EQ(p.Pref[kPrefAllowCalCorrection], DefaultPrefEntries()[20]);   // "pref2" entries untouched
    EXPECT_EQ(p.TestFolderWord, "Engine");
    EXPECT_EQ(p.UseUserColors, 1);
}

// Thirty lines are entries 20 to 39, the five e-mail settings and entries 40 to 44. What follows
// must keep the value it had before the read, not become empty or zero.
TEST(PrefFiles, ShortPref2KeepsWhatItLacks)
{
    Preferences src;
    fillDistinctPrefs(src);
    Preferences p;
    p.LogoFilePath = "old logo";
    ReadPref2Bytes(p, firstLines(Pref2FileBytes(src), 30));   // through entry 44
    for (int i = 20; i <= 44; ++i) EXPECT_EQ(p.Pref[i], src.Pref[i]) << i;
    EXPECT_EQ(p.Pref[kPrefShowComparison], 0);
    EXPECT_EQ(p.EmailSettings, src.EmailSettings);
    EXPECT_EQ(p.LogoFilePath, "old logo");
}

// The word passes through writing and reading, so the rule is checked for the pair: blanks at the
// ends go, and a word of blanks alone becomes "Customer".
TEST(PrefFiles, TestFolderWordIsTrimmedAndNeverEmpty)
{
    const std::pair<std::string, std::string> cases[] = {{"   ", "Customer"}, {"", "Customer"}, {"  Shop ", "Shop"}};
    for (const auto& [stored, expected] : cases) {
        Preferences src;
        src.TestFolderWord = stored;
        Preferences p;
        ReadPrefBytes(p, PrefFileBytes(src));
        EXPECT_EQ(p.TestFolderWord, expected) << "\"" << stored << "\"";
    }
}

// A read that finds no files returns false but still has effects: the number format is derived
// from the entry in memory, and the colour table is reset even though a colour had been set. The
// entry and the logo path stay.
TEST(PrefFiles, MissingFilesKeepValuesAndLoadDefaultColours)
{
    test::TempFolder folder;
    ProgramState s;
    s.programFolder = folder.path();
    s.prefs.Pref[kPrefTqHpDecimals] = 0;
    s.prefs.LineColor[1][1] = 4;
    s.prefs.LogoFilePath = "kept";
    EXPECT_FALSE(LoadSavePrefs(s, 1));
    EXPECT_EQ(s.prefs.Pref[kPrefTqHpDecimals], 0);
    EXPECT_EQ(s.prefs.TqHpFormat, "######0");
    EXPECT_EQ(s.prefs.LineColor, DefaultLineColorTable());
    EXPECT_EQ(s.prefs.LogoFilePath, "kept");
}

// A preference file that is there but cannot be read whole holds the
// user's settings: it is named, no value of it is taken for missing, and
// no save writes over either file until a read finds it whole.
TEST(PrefFiles, AFileThatIsThereButCannotBeReadIsNamedAndNeverWrittenOver)
{
    using test::FileKind;
    // Either file can be the bad one, because a fault in one must block saving to both.
    for (const char* name : {"pref", "pref2"}) {
        for (FileKind kind : {FileKind::Pipe, FileKind::Zero, FileKind::Folder, FileKind::Unreadable,
                              FileKind::OverLimit}) {
            SCOPED_TRACE(std::string(name) + " " + test::FileKindName(kind));
            test::TempFolder folder;
            ProgramState saved;
            saved.programFolder = folder.path();
            fillDistinctPrefs(saved.prefs);
            ASSERT_TRUE(LoadSavePrefs(saved, 0));
            const std::string path = folder.file(name);
            // The good bytes are handed over so that the planted file can be built from real
            // settings; the limit is the size the settings reader accepts.
            test::PlantFile(path, kind, test::readFile(path), kSettingsFileLimit);
            const std::string other = folder.file(std::string(name) == "pref" ? "pref2" : "pref");
            // Taken after planting, since it is the planted file that must survive. It is compared
            // by fingerprint because a pipe or a folder has no contents to read as a plain file
            // has.
            const std::string before = test::FileFingerprint(path), otherBefore = test::readFile(other);

            ProgramState s;
            s.programFolder = folder.path();
            // The failed read must come first: it is what marks the file as held in s, and the
            // save below relies on that mark.
            EXPECT_FALSE(LoadSavePrefs(s, 1));
            const std::string held = PrefFilesHeldText(s, "then");
            EXPECT_NE(held.find(path), std::string::npos) << held;
            // Changed and saved: nothing is written, to either file.
            s.prefs.EmailSettings[1] = "changed";
            EXPECT_FALSE(LoadSavePrefs(s, 0));
            EXPECT_EQ(test::FileFingerprint(path), before);
            EXPECT_EQ(test::readFile(other), otherBefore);
        }
    }
    // Missing is not held: the defaults are saved as the file.
    test::TempFolder folder;
    // The result of this read is not checked, as missing files make it false. What counts is that
    // nothing is held afterwards, so the next save goes through.
    ProgramState s;
    s.programFolder = folder.path();
    LoadSavePrefs(s, 1);
    EXPECT_EQ(PrefFilesHeldText(s, "then"), "");
    EXPECT_TRUE(LoadSavePrefs(s, 0));
}

// The same for a user without read permission on "pref2", in a program
// folder the user may write in.
TEST(PrefFiles, AFileTheUserMayNotReadIsNeverWrittenOver)
{
    // The folder and "pref" are opened to everyone so that ordinary write permissions cannot be
    // the reason the save is refused. Only the failed read of "pref2" is left to stop it.
    test::TempFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    ProgramState saved;
    saved.programFolder = folder.path();
    fillDistinctPrefs(saved.prefs);
    ASSERT_TRUE(LoadSavePrefs(saved, 0));
    test::PlantFile(folder.file("pref2"), test::FileKind::NoPermission, test::readFile(folder.file("pref2")), 0);
    ::chmod(folder.file("pref").c_str(), 0666);
    const std::string before = test::FileFingerprint(folder.file("pref2"));

    // Run without privileges because root can read a file whatever its mode. The number tells the
    // outcomes apart: 1 means the message lacked the reason, 2 that the save went through, 0 that
    // both were right.
    const int result = test::RunUnprivileged([&] {
        ProgramState s;
        s.programFolder = folder.path();
        LoadSavePrefs(s, 1);
        if (PrefFilesHeldText(s, "").find("Permission denied") == std::string::npos) return 1;
        return LoadSavePrefs(s, 0) ? 2 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(test::FileFingerprint(folder.file("pref2")), before);
}

// Values outside a list are covered too, and they do not all fall back alike: seven decimals are
// held to four and a log choice of 9 to 100 rows, whereas unit choice 9 and reminder choice 8 act
// like choice 0.
TEST(PrefFiles, DerivedValuesFollowTheEntries)
{
    struct Case { int entry; int16_t value; std::string what; std::string expected; };
    const Case cases[] = {
        {3, 0, "format", "######0"},
        {3, 1, "format", "######.0"},
        {3, 3, "format", "######.000"},
        {3, 4, "format", "######.0000"},
        {3, 7, "format", "######.0000"},
        {15, 0, "units", "Tq HP"},
        {15, 1, "units", "Nm kW"},
        {15, 2, "units", "Nm HP"},
        {15, 3, "units", "OzIn HP"},
        {15, 9, "units", "Tq HP"},
        {54, 0, "reminder", "50"},
        {54, 1, "reminder", "0"},
        {54, 2, "reminder", "25"},
        {54, 7, "reminder", "2000"},
        {54, 8, "reminder", "50"},
        {2, 0, "log", "25"},
        {2, 3, "log", "100"},
        {2, 9, "log", "100"},   // the History Log never grows beyond its 100 rows
        {2, -3, "log", "25"},
    };
    for (const auto& c : cases) {
        Preferences p;
        p.Pref[c.entry] = c.value;
        DerivePrefValues(p);
        // Picks the one derived value the case is about; a case named neither format, units nor
        // reminder is compared with the history log size.
        const std::string got = c.what == "format"   ? p.TqHpFormat
                                : c.what == "units"  ? p.TorqueUnit + " " + p.PowerUnit
                                : c.what == "reminder" ? std::to_string(p.BackupReminderRuns)
                                                       : std::to_string(p.HistoryLogSize);
        EXPECT_EQ(got, c.expected) << "entry " << c.entry << " = " << c.value;
    }
}

// Every entry, read from a file as any text: a number no entry can hold
// (1e300) is taken as the list's default and named with the value as the
// file holds it; a whole number its list does not hold is kept as read (its
// uses take it as their "any other" choice) and named only where the
// program counts with the entry, whose uses take the default; the file
// itself is not rewritten.
TEST(PrefFiles, AnEntryNoUseCanTakeIsNamedAndANumberNoEntryHoldsIsTakenAsItsDefault)
{
    // Lies outside the range of int16_t, -32768 to 32767, so it can't be confused with a number an
    // entry could really store.
    constexpr int kUnheld = -100000;   // the text is no number an entry holds
    for (int entry = 0; entry < kPrefEntries; ++entry) {
        const PrefChoiceList& list = PreferenceTable()[static_cast<size_t>(entry)];
        const int last = static_cast<int>(list.choices.size()) - 1;
        // Counted entries are those whose number the program calculates with; only for them is a
        // whole number outside the list reported.
        const bool counted = std::find(std::begin(kPrefNumberEntries), std::end(kPrefNumberEntries), entry) !=
                             std::end(kPrefNumberEntries);
        // A text and the whole number it is read as.
        const std::pair<std::string, int> texts[] = {
            {"1e300", kUnheld}, {"-1e300", kUnheld}, {"1e11", kUnheld}, {"99999999999", kUnheld},
            {"32768", kUnheld}, {"-1", -1}, {std::to_string(last + 1), last + 1}, {"nan", 0}, {"abc", 0},
            {"0", 0}, {"1", 1}, {std::to_string(last), last}, {" 1.4 ", 1},
        };
        for (const auto& [text, value] : texts) {
            SCOPED_TRACE(list.caption + " = " + text);
            test::TempFolder folder;
            ProgramState s;
            s.programFolder = folder.path();
            // Mode 2 has to leave both files in the folder, as one of them is read and altered
            // just below.
            ASSERT_TRUE(LoadSavePrefs(s, 2));
            // Entries 0 to 19 are lines 3 to 22 of "pref"; 20 to 39 lines 1
            // to 20 of "pref2" and 40 to 59 lines 26 to 45, after the five
            // e-mail settings.
            const bool second = entry >= 20;
            const std::string file = folder.file(second ? "pref2" : "pref");
            const size_t line = entry < 20 ? entry + 3 : entry < 40 ? entry - 19 : entry - 14;
            std::string bytes = test::readFile(file);
            size_t at = 0;
            for (size_t k = 1; k < line; ++k) at = bytes.find("\r\n", at) + 2;
            bytes.replace(at, bytes.find("\r\n", at) - at, text);
            test::writeFile(file, bytes);

            // An unusable value does not make the read fail; it is only reported afterwards.
            ASSERT_TRUE(LoadSavePrefs(s, 1));
            const int stored = s.prefs.Pref[static_cast<size_t>(entry)];
            EXPECT_EQ(stored, value == kUnheld ? list.defaultIndex : value);
            const bool inList = stored >= 0 && stored <= last;
            EXPECT_EQ(PrefChoice(s.prefs, entry), inList ? stored : list.defaultIndex);
            const std::string named = PrefValuesOutsideText(s);
            // Testing the stored number alone would not do: "32768" is stored as the default,
            // which is in the list, yet it must be named. "-1" is stored as it is and named only
            // for a counted entry.
            if (value != kUnheld && (inList || !counted)) {
                EXPECT_EQ(named, "");
            } else {
                // (Each path as the message ends it: "pref" begins "pref2".)
                EXPECT_NE(named.find(ShownPath(file) + "\r"), std::string::npos) << named;
                EXPECT_NE(named.find(list.caption + " = " + text + ".  The choice must be one of its list; \""
                                     + list.choices[static_cast<size_t>(list.defaultIndex)] + "\" is used."),
                          std::string::npos)
                    << named;
                // The file that was left alone must not be blamed.
                EXPECT_EQ(named.find(ShownPath(folder.file(second ? "pref" : "pref2")) + "\r"), std::string::npos)
                    << named;
            }
            EXPECT_EQ(test::readFile(file), bytes);
        }
    }
}

// Saving refreshes the unit labels, but the number format still shows two decimals although the
// entry already says none; it follows only at the next read.
TEST(PrefFiles, UnitLabelsAreSetOnEveryCallOtherValuesOnlyWhenReading)
{
    test::TempFolder folder;
    ProgramState s;
    s.programFolder = folder.path();
    s.prefs.Pref[kPrefMetric] = 1;
    s.prefs.Pref[kPrefTqHpDecimals] = 0;
    ASSERT_TRUE(LoadSavePrefs(s, 0));
    EXPECT_EQ(s.prefs.TempUnit, "C");
    EXPECT_EQ(s.prefs.BaroUnit, "MBar");
    EXPECT_EQ(s.prefs.BaroUnitName, "millibar");
    EXPECT_EQ(s.prefs.VolumeUnit, "cc");
    EXPECT_EQ(s.prefs.LengthUnit, "mm");
    EXPECT_EQ(s.prefs.AltitudeUnit, "Meter");
    EXPECT_EQ(s.prefs.TqHpFormat, "######.00");   // writing derives nothing else

    // Memory now says 0 while the file says 1, so the labels after the read show which of them was
    // used.
    s.prefs.Pref[kPrefMetric] = 0;
    ASSERT_TRUE(LoadSavePrefs(s, 1));               // reads 36 = 1 back
    EXPECT_EQ(s.prefs.TempUnit, "C");
    EXPECT_EQ(s.prefs.TqHpFormat, "######0");
    // 5 is no metric choice, and the labels fall back to Fahrenheit, inches and feet.
    s.prefs.Pref[kPrefMetric] = 5;
    SetUnitLabels(s.prefs);
    EXPECT_EQ(s.prefs.TempUnit, "F");
    EXPECT_EQ(s.prefs.BaroUnit, "Hg\"");
    EXPECT_EQ(s.prefs.LengthUnit, "\"");
    EXPECT_EQ(s.prefs.AltitudeUnit, "Feet");
}

TEST(PrefFiles, PreferenceTableMatchesDefaultsAndLists)
{
    const auto& t = PreferenceTable();
    const auto defaults = DefaultPrefEntries();
    // Entries that are in the table and the files but not shown to the user. The comparison below
    // works both ways, so showing or hiding an entry means changing this list.
    const std::vector<int> hidden{14, 16, 18, 19, 29, 32, 34, 35, 57};
    for (int i = 0; i < kPrefEntries; ++i) {
        EXPECT_EQ(t[i].defaultIndex, defaults[i]) << i;
        EXPECT_LT(t[i].defaultIndex, static_cast<int>(t[i].choices.size())) << i;
        EXPECT_EQ(t[i].shown, std::find(hidden.begin(), hidden.end(), i) == hidden.end()) << i;
    }
    Preferences p;
    // Starts from 5 throughout, so that an entry the restore skipped would differ from any default
    // other than 5.
    p.Pref.fill(5);
    RestoreDefaultPrefs(p);
    EXPECT_EQ(p.Pref, defaults);

    struct Probe { int entry; size_t count; size_t index; std::string text; };
    // Mostly the ends and middle of evenly stepped lists, where an error of one place would show.
    // In entry 40 choice n is (n + 1) x 0.2, so index 99 is 20.0; in entry 52 index 1 is -.25 and
    // steps of .01 reach .00 at index 26.
    const Probe probes[] = {
        {0, 26, 25, "Z:"},
        {8, 14, 7, "100%"},
        {8, 14, 13, "130%"},
        {19, 33, 32, "200"},
        {29, 15, 14, "17 sec"},
        {40, 100, 0, "0.2"},
        {40, 100, 99, "20.0"},
        {51, 51, 50, "50 %"},
        {52, 52, 1, "-.25"},
        {52, 52, 26, ".00"},
        {53, 52, 0, "Std"},
        {53, 52, 51, ".25"},
        {54, 8, 1, "Never"},
    };
    for (const auto& pr : probes) {
        // The size is asserted first, because the next line indexes the list and a shorter one
        // would be read past its end.
        ASSERT_EQ(t[pr.entry].choices.size(), pr.count) << pr.entry;
        EXPECT_EQ(t[pr.entry].choices[pr.index], pr.text) << pr.entry;
    }
    EXPECT_EQ(t[12].caption, "Display Run Summary");
    EXPECT_EQ(t[36].frame, "Units");
}

TEST(GraphColors, DefaultColoursSkipInvisibleOnes)
{
    // The first argument is the background colour, the second the set. Colours run upwards from 9:
    // on black, set 7 gets 15 and set 8 skips 0 to reach 1; on white, 15 is skipped as well, so
    // set 7 already gets 1.
    EXPECT_EQ(DefaultLineColorIndex(0, 1), 9);
    EXPECT_EQ(DefaultLineColorIndex(15, 1), 9);
    EXPECT_EQ(DefaultLineColorIndex(7, 1), 9);
    EXPECT_EQ(DefaultLineColorIndex(0, 7), 15);
    EXPECT_EQ(DefaultLineColorIndex(15, 7), 1);
    EXPECT_EQ(DefaultLineColorIndex(0, 8), 1);
    EXPECT_EQ(DefaultLineColorIndex(15, 8), 2);
    const auto t = DefaultLineColorTable();
    // The rule is made for the 48 sets the preferences keep.
    for (int set = 1; set <= kPrefColorSets; ++set) {
        // Background 1 is black, where 0 and 8 would not be seen; on the other two 0, 7 and 15 are
        // ruled out.
        for (int bg = 1; bg <= 3; ++bg) {
            const int c = t[set][bg];
            ASSERT_TRUE(c >= 0 && c <= 15) << set;
            if (bg == 1)
                EXPECT_TRUE(c != 0 && c != 8) << "set " << set << " on black";
            else
                EXPECT_TRUE(c != 0 && c != 7 && c != 15) << "set " << set << " on background " << bg;
        }
    }
    // One altered colour is enough to show that loading the defaults replaces what the user had
    // set.
    Preferences p;
    p.LineColor[3][2] = 0;
    LoadDefaultGraphColors(p);
    EXPECT_EQ(p.LineColor, t);
}

} // namespace
} // namespace zl
