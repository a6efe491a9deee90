/*
 * Pins down the layout of the configuration file and how loading and saving behave when something
 * goes wrong. fillDistinct gives a ProgramState recognisable values, ConfigFileBytes turns it into
 * text, and lines and join split and rebuild that text so that a test can look at or alter single
 * lines. Items carry no names in the file: an item is known by its line number alone, so several
 * tests guard against a shift. ReadConfigBytes is tested on bytes in memory, SaveLoadConfig in a
 * temporary folder with fake dialogs that record the messages; its last argument is 1 to write and
 * 0 to read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ConfigFile.h"
#include "core/ShownPath.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Gives every item of the configuration file a value of its own, different
// for each seed. Field items hold no commas and no outer blanks (they would
// not come back whole); Line items do hold commas.
void fillDistinct(ProgramState& s, int seed)
{
    auto& c = s.config;
    auto& h = s.history;
    const std::string tag = "s" + std::to_string(seed);
    // Seeds 1 and 2 give opposite flags in each place: PrintOptions starts 1, 0, 1 for seed 1 and
    // 0, 1, 0 for seed 2. The cut-file test relies on such differences to tell from which of two
    // states a line came.
    for (int i = 0; i < 20; ++i) c.PrintOptions[i] = (i + seed) % 2;
    for (int i = 0; i < 8; ++i) c.AsciiOptions[i] = (i + seed + 1) % 2;
    c.BeginnerLevel = seed % 2;
    c.ScreenUpdatesPerSec = seed + 2;
    for (int r = 0; r < kHistoryRows; ++r) {
        const std::string row = tag + "r" + std::to_string(r);
        h.HistBore[r] = "4." + std::to_string(seed * 100 + r);
        h.HistEngineNo[r] = row + "eng";
        h.HistLaps[r] = row + "laps, 1-3";
        h.HistStroke[r] = row + "stroke";
        h.HistRunNo[r] = row + "run";
        h.HistCylinders[r] = row + "cyl";
        h.HistDisplacement[r] = row + "disp";
        h.HistExtra[r] = row + "extra";
        h.HistFile[r] = "C:\\ZLG\\zlgdata\\" + row + ".cfg";
        h.HistSaveMark[r] = static_cast<int16_t>((r + seed) % 2);
        h.HistPicked[r] = static_cast<int16_t>((r + seed + 1) % 2);
        h.HistTitle[r] = row + "title, with comma";
        h.HistPeak1[r] = row + "p1";
        h.HistPeak1Rpm[r] = row + "p1rpm";
        h.HistPeak2[r] = row + "p2";
        h.HistPeak2Rpm[r] = row + "p2rpm";
        h.HistDate[r] = "0" + std::to_string(seed) + "-14-2026";
    }
    // The counter runs on through the list and the two reserved arrays below, so no two of these
    // items share a value and swapped lines are noticed: GridStyle is 1001 for seed 1 and 2001 for
    // seed 2, the next item one more.
    int n = seed * 1000;
    for (int* v : {&c.GridStyle, &c.PickCycleRpmEnabled, &c.MultipleTests, &c.ReservedAfterMultipleTests,
                   &c.LineThickness, &c.GraphBackColor, &c.LineStyle, &c.ShowTdcBdc, &s.files.UseAdvancedDialog,
                   &c.GraphXType, &c.GraphRunChoice, &c.GraphChoice3, &c.HistogramKind, &c.FirstLoad,
                   &c.DotMatrixPrinter, &c.IncludeTestSummaries, &c.IncludeTestComments, &c.IncludeGraphComment,
                   &c.IncludeDataTable, &s.test.TestLoaded, &c.SummaryShown, &c.AnalogFiltering, &c.NoMultipliers,
                   &c.TraceSeconds, &c.HistogramIncrement, &c.ReadingsMinimized, &c.TrackPanelShown,
                   &c.PrinterOrientation, &c.LoggerBigMemory, &c.LoggerIdVariant, &c.LegendSize,
                   &c.ImportOfferCount, &c.PreviousRunHidden, &c.AllowSwitchStart, &c.VirtualStoreChecked,
                   &c.RunsSinceBackup, &c.SavedTestCount})
        *v = ++n;
    for (auto& v : c.ReservedAfterTestFolder) v = -(++n);
    for (auto& v : c.ReservedAfterScales) v = ++n;
    for (int i = 0; i < 100; ++i) {
        c.GraphChannelFlags[i] = (i + seed) % 3 == 0;
        c.ReportChannelFlags[i] = (i + seed) % 4 == 0;
    }
    // A 1 would not come back, because the read turns it into 0 (see ItemsAreReadByTheirKind).
    // With seed 1 the flags run 2, 0, 2, 0.
    for (int i = 0; i < kInfoTips; ++i) c.InfoTipFlags[i] = (i + seed) % 2 * 2;   // 0 or 2: kept as read
    s.prefs.HistoryLogSize = seed == 1 ? 50 : 75;
    // Quarters are exact in binary and short in print, so the value survives the way through text:
    // seed 1 gives 997, 997.25, 997.5.
    for (int i = 0; i < 12; ++i) c.ManualScale[i] = seed * 1000 + i * 0.25 - 3;
    for (int i = 0; i < 3; ++i) c.ReservedAfterLogSize[i] = -seed - i * 0.5;
    for (int i = 0; i <= 10; ++i) c.ReportSpecs[i] = tag + "rep" + std::to_string(i);
    for (int slot = 0; slot < kGaugeSlots; ++slot) {
        c.GaugeLow[slot] = -seed * 10.0 - slot;
        c.GaugeHigh[slot] = seed * 6000.0 + slot * 0.5;
        c.GaugeChannel[slot] = seed + slot;
    }
    c.ReservedTextAfterComment = tag + " reserved, text";
    for (int i = 0; i < 4; ++i) c.AutoSaveWatchSpecs[i] = tag + " peak " + std::to_string(i);
    for (int ch = 1; ch <= kWarningChannels; ++ch) {
        c.WarningLow[ch] = static_cast<float>(seed * 100 + ch) * 0.5f;
        c.WarningHigh[ch] = -static_cast<float>(seed * 100 + ch) * 1.25f;
    }
    for (int i = 0; i < 7; ++i) c.SiblingProgramFolders[i] = "C:\\Sibling" + tag + "\\" + std::to_string(i);
    c.SiblingProgramFolders[7] = Str(seed * 3.5);   // a number keeps its print form
    // Beyond the 16-bit range, as is TrackPanelTop below, so an item narrowed to 16 bits on the
    // way would come back changed.
    c.HistogramMin = -100000 * seed;
    c.HistogramMax = 200000 * seed;
    c.ExhaustBarScale = {100 * seed, 1500 + seed};
    c.GraphFormatName = tag + "format";
    c.TrackPanelHeight = 3000 + seed;
    c.TrackPanelLeft = 40 + seed;
    c.TrackPanelTop = 70000 + seed;
    c.WebAddress = "https://example.org/" + tag;
    c.PdfViewerPath = "C:\\Viewer\\" + tag + ".exe";
    for (int i = 0; i < 10; ++i) c.TrackMapOptions[i] = tag + "map" + std::to_string(i);
    for (int i = 0; i < 20; ++i) c.DigitalOutSettings[i] = tag + "dig" + std::to_string(i);
    c.MemoryCardDrive = seed == 1 ? "E:" : "F:";
    c.PrinterName = tag + "printer";
    s.prefs.LogoFilePath = "C:\\Logos\\" + tag + ".bmp";
    // Columns count from 1, and the number in the text follows the order in the file: row 0 holds
    // p1 to p3, row 99 holds p298 to p300.
    for (int r = 0; r < kPreviousRunRows; ++r)
        for (int col = 1; col <= 3; ++col) c.PreviousRunTable[r][col] = tag + "p" + std::to_string(r * 3 + col);
    s.test.CurrentTestFolder = tag + "Customer";
}

std::vector<std::string> lines(const std::string& bytes)
{
    // Every line, the last one too, must end in CR LF. Two breaks in a row give an empty entry, a
    // lone CR or LF stays inside its line, and empty input gives no lines.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t e = bytes.find("\r\n", i);
        out.push_back(bytes.substr(i, e - i));
        i = e + 2;
    }
    return out;
}

std::string join(const std::vector<std::string>& ls)
{
    // The reverse of lines: each entry gets its break back, the last one included, so cutting the
    // vector with resize and joining it gives a file that ends after a whole line.
    std::string out;
    for (const auto& l : ls) out += l + "\r\n";
    return out;
}

// A whole number is stored with a blank after it, and Str puts one before a number that is not
// negative: 7 becomes " 7 ". Items written with Str alone lack the blank after.
std::string intLine(long long v) { return Str(v) + " "; }

TEST(ConfigFile, WrittenLayoutPutsEachItemOnItsLine)
{
    ProgramState s;
    fillDistinct(s, 1);
    // An empty comment still takes one line, 2008, which puts the end mark on 2009. A comment of
    // more lines would push all that follows further down.
    s.config.GraphComment.clear();
    const auto& c = s.config;
    const auto ls = lines(ConfigFileBytes(s));
    ASSERT_EQ(ls.size(), 2524u);   // 2,523 lines plus the empty comment's line
    const int T = 2009;            // the comment's end mark
    // Line numbers count from 1. A History Log row takes 17 lines, so row 0 fills 11 to 27, row 1
    // starts at 28 and row 99 ends at 11 + 17 * 100 - 1 = 1710. Several arrays are split by the
    // comment: ManualScale 0 to 7 stand before it and 8 to 11 after it, and ReportSpecs[0] comes
    // far behind its other entries. Warning limits alternate, low then high, so channel 50 ends at
    // T + 22 + 2 * 50 - 1 = T + 121.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, intLine(c.PrintOptions[0])},
        {8, intLine(c.PrintOptions[7])},
        {9, intLine(c.BeginnerLevel)},
        {10, intLine(c.ScreenUpdatesPerSec)},
        {11, s.history.HistBore[0]},
        {12, s.history.HistEngineNo[0]},
        {19, s.history.HistFile[0]},
        {20, intLine(s.history.HistSaveMark[0])},
        {21, intLine(s.history.HistPicked[0])},
        {22, s.history.HistTitle[0]},
        {27, s.history.HistDate[0]},
        {28, s.history.HistBore[1]},
        {1710, s.history.HistDate[99]},
        {1711, intLine(c.GridStyle)},
        {1714, intLine(c.ReservedAfterMultipleTests)},
        {1716, intLine(c.GraphBackColor)},
        {1718, intLine(c.ShowTdcBdc)},
        {1719, intLine(c.InfoTipFlags[0])},
        {1758, intLine(c.InfoTipFlags[39])},
        {1759, intLine(s.files.UseAdvancedDialog)},
        {1760, s.test.CurrentTestFolder},
        {1761, intLine(c.ReservedAfterTestFolder[0])},
        {1764, intLine(c.GraphXType)},
        {1767, intLine(c.HistogramKind)},
        {1768, intLine(c.FirstLoad)},
        {1770, intLine(s.prefs.HistoryLogSize)},
        {1771, Str(c.ReservedAfterLogSize[0])},
        {1774, intLine(c.IncludeTestSummaries)},
        {1778, intLine(s.test.TestLoaded)},
        {1779, intLine(c.SummaryShown)},
        {1780, Str(c.ManualScale[0])},
        {1787, Str(c.ManualScale[7])},
        {1788, intLine(c.ReservedAfterScales[0])},
        {1790, " 0"},
        {1791, " 0"},
        {1792, c.ReportSpecs[1]},
        {1801, c.ReportSpecs[10]},
        {1802, intLine(c.GraphChannelFlags[0])},
        {1901, intLine(c.GraphChannelFlags[99])},
        {1902, intLine(c.ReportChannelFlags[0])},
        {2002, Str(c.GaugeLow[0])},
        {2003, Str(c.GaugeHigh[0])},
        {2004, intLine(c.GaugeChannel[0])},
        {2007, intLine(c.GaugeChannel[1])},
        {2008, ""},
        {T, "-9999"},
        {T + 1, Str(c.ManualScale[8])},
        {T + 4, Str(c.ManualScale[11])},
        {T + 5, c.ReservedTextAfterComment},
        {T + 6, intLine(c.PrintOptions[8])},
        {T + 17, intLine(c.PrintOptions[19])},
        {T + 18, c.AutoSaveWatchSpecs[0]},
        {T + 22, StrSingle(c.WarningLow[1])},
        {T + 23, StrSingle(c.WarningHigh[1])},
        {T + 121, StrSingle(c.WarningHigh[50])},
        {T + 122, Str(c.GaugeLow[2])},
        {T + 139, intLine(c.GaugeChannel[7])},
        {T + 140, intLine(c.AnalogFiltering)},
        {T + 142, intLine(c.TraceSeconds)},
        {T + 143, c.SiblingProgramFolders[0]},
        {T + 150, c.SiblingProgramFolders[7]},
        {T + 151, intLine(c.HistogramIncrement)},
        {T + 152, intLine(c.HistogramMin)},
        {T + 154, intLine(c.ExhaustBarScale[0])},
        {T + 156, c.GraphFormatName},
        {T + 157, intLine(c.ReadingsMinimized)},
        {T + 158, intLine(c.TrackPanelHeight)},
        {T + 160, intLine(c.TrackPanelTop)},
        {T + 161, c.ReportSpecs[0]},
        {T + 162, intLine(c.TrackPanelShown)},
        {T + 163, c.WebAddress},
        {T + 164, c.PdfViewerPath},
        {T + 165, c.TrackMapOptions[0]},
        {T + 175, intLine(c.PrinterOrientation)},
        {T + 176, intLine(c.LoggerBigMemory)},
        {T + 178, c.DigitalOutSettings[0]},
        {T + 197, c.DigitalOutSettings[19]},
        {T + 198, c.MemoryCardDrive},
        {T + 199, c.PrinterName},
        {T + 200, intLine(c.LegendSize)},
        {T + 201, intLine(c.ImportOfferCount)},
        {T + 202, s.prefs.LogoFilePath},
        {T + 203, c.PreviousRunTable[0][1]},
        {T + 205, c.PreviousRunTable[0][3]},
        {T + 502, c.PreviousRunTable[99][3]},
        {T + 503, intLine(c.PreviousRunHidden)},
        {T + 504, intLine(c.AsciiOptions[0])},
        {T + 511, intLine(c.AsciiOptions[7])},
        {T + 512, intLine(c.AllowSwitchStart)},
        {T + 515, intLine(c.SavedTestCount)},
    };
    for (const auto& [line, text] : expected)
        EXPECT_EQ(ls[line - 1], text) << "line " << line;
}

TEST(ConfigFile, ReadBackReproducesTheFileAndEveryValue)
{
    ProgramState a;
    fillDistinct(a, 1);
    a.config.GraphComment = "Alpha comment";
    const std::string bytes = ConfigFileBytes(a);

    ProgramState b;
    // MaxSeriesPerTest is not stored in the file; the read sets it to 8 whatever it held. The 3
    // makes that visible.
    b.config.MaxSeriesPerTest = 3;
    ReadConfigBytes(b, bytes);
    EXPECT_EQ(ConfigFileBytes(b), bytes);
    EXPECT_EQ(b.config.MaxSeriesPerTest, 8);
    EXPECT_EQ(b.history.HistTitle[5], a.history.HistTitle[5]);   // a Line item keeps its commas
    EXPECT_EQ(b.config.WarningHigh[50], a.config.WarningHigh[50]);
    EXPECT_EQ(b.config.SiblingProgramFolders[7], " 3.5");
}

// A file cut short after any of its lines (an older version's file) gives
// the items it holds and leaves the rest as they were; the file written
// afterwards is whole again.
TEST(ConfigFile, FileCutAfterAnyLineLoadsWhatItHolds)
{
    ProgramState a, b;
    fillDistinct(a, 1);
    fillDistinct(b, 2);
    a.config.GraphComment = "Alpha comment";   // both comments take one line
    // Equal line counts let line k of one file stand for line k of the other. This comment must
    // also be empty: a file that ends before the comment clears it, so a text in b would be gone
    // from the output although the cut file never reached that line.
    b.config.GraphComment.clear();
    const std::string bytesA = ConfigFileBytes(a);
    const std::string bytesB = ConfigFileBytes(b);
    // endA[k] is the offset just behind line k and endA[0] is 0, so substr(0, endA[k]) is exactly
    // the first k lines. That makes 2,524 lines plus the zero entry.
    std::vector<size_t> endA{0}, endB{0};
    for (size_t i = bytesA.find("\r\n"); i != std::string::npos; i = bytesA.find("\r\n", i + 2)) endA.push_back(i + 2);
    for (size_t i = bytesB.find("\r\n"); i != std::string::npos; i = bytesB.find("\r\n", i + 2)) endB.push_back(i + 2);
    ASSERT_EQ(endA.size(), 2525u);
    ASSERT_EQ(endB.size(), endA.size());

    for (size_t k = 0; k < endA.size(); ++k) {
        // Each cut starts from a new copy of b, so nothing read in an earlier round helps a later
        // one. The result must be k lines of a followed by the rest of b: all of b at k = 0, all
        // of a at the last k.
        ProgramState s = b;
        ReadConfigBytes(s, bytesA.substr(0, endA[k]));
        const std::string out = ConfigFileBytes(s);
        const std::string expected = bytesA.substr(0, endA[k]) + bytesB.substr(endB[k]);
        if (out != expected) {
            const auto got = lines(out), want = lines(expected);
            size_t d = 0;
            while (d < got.size() && d < want.size() && got[d] == want[d]) ++d;
            FAIL() << "cut after line " << k << ": first difference at line " << d + 1 << ": \""
                   << (d < got.size() ? got[d] : "<none>") << "\" instead of \""
                   << (d < want.size() ? want[d] : "<none>") << "\"";
        }
    }
}

TEST(ConfigFile, GraphCommentLinesRoundTrip)
{
    // fileLines is 2,523 fixed lines plus those of the comment. Text without a break, or none at
    // all, takes one; three lines give 2526. A break at the end opens one more, empty line, hence
    // 2525. Reading joins the lines with CR LF again, which keeps that last break and turns a lone
    // LF into CR LF.
    struct Case { std::string comment, readBack; size_t fileLines; };
    const Case cases[] = {
        {"", "", 2524},
        {"One line", "One line", 2524},
        {"First line\r\nSecond, with a comma\r\nThird", "First line\r\nSecond, with a comma\r\nThird", 2526},
        {"Ends with a break\r\n", "Ends with a break\r\n", 2525},
        {"LF\nbreaks", "LF\r\nbreaks", 2525},
    };
    for (const auto& c : cases) {
        ProgramState s;
        s.config.GraphComment = c.comment;
        // ManualScale[8] stands right behind the end mark, so a read that leaves the comment one
        // line early or late does not give 12.5.
        s.config.ManualScale[8] = 12.5;
        const std::string bytes = ConfigFileBytes(s);
        EXPECT_EQ(lines(bytes).size(), c.fileLines) << c.comment;
        ProgramState r;
        ReadConfigBytes(r, bytes);
        EXPECT_EQ(r.config.GraphComment, c.readBack);
        EXPECT_EQ(r.config.ManualScale[8], 12.5) << "item after the comment, " << c.comment;
    }
}

TEST(ConfigFile, FileEndingInsideTheCommentKeepsTheLinesRead)
{
    // The three lines stand on 2008 to 2010, so the cut at 2009 removes "three" and the end mark.
    // The lines read replace the old text as a whole although the mark never came.
    ProgramState s;
    s.config.GraphComment = "one\r\ntwo\r\nthree";
    auto ls = lines(ConfigFileBytes(s));
    ls.resize(2009);   // up to "two"
    ProgramState r;
    r.config.GraphComment = "old";
    ReadConfigBytes(r, join(ls));
    EXPECT_EQ(r.config.GraphComment, "one\r\ntwo");

    // The comment differs here from the stored items around it, which keep their value when the
    // file ends before them.
    ls.resize(2007);   // ends before the comment: it is emptied
    ReadConfigBytes(r, join(ls));
    EXPECT_EQ(r.config.GraphComment, "");
}

TEST(ConfigFile, ItemsAreReadByTheirKind)
{
    ProgramState s;
    // The lines come from a default state, whose empty comment puts the end mark on 2009. Each
    // altered line is addressed as its line number minus 1.
    auto ls = lines(ConfigFileBytes(s));
    const int T = 2009;
    ls[1760 - 1] = "  C:\\Tests,Old";       // Field: cut at the comma, blanks skipped
    ls[11 - 1] = "4.125, x";                // Field (HistBore)
    ls[22 - 1] = "Run 1, 2";                // Line (HistTitle) keeps its commas
    ls[9 - 1] = "  1  ";                    // Int with blanks around it
    ls[1780 - 1] = " 2.5,7";                // Num read as a field
    ls[2002 - 1] = "abc";                   // Num of no number gives 0
    ls[1790 - 1] = " 7";                    // placeholder: ignored
    ls[1770 - 1] = " 500 ";                 // HistoryLogSize beyond the History Log: not taken
    ls[1719 - 1] = " 1 ";                   // tip shown in the last run: shown again
    ls[1720 - 1] = " 2 ";                   // tip never to show: stays hidden
    ls[T + 143 - 1] = "  12.50";            // Var that reads as a number
    ls[T + 144 - 1] = "C:\\Four Link";      // Var that is text
    ls[T + 152 - 1] = "100000";             // Long
    ls[T + 199 - 1] = "HP, LaserJet";       // Field (PrinterName)
    ls[T + 200 - 1] = " 6 ";                // LegendSize, the item after it
    ls[T + 515 - 1] = " 3 ";                // the last item
    // The path is "C:\", 3 bytes, plus kMaxStoredPathBytes - 3 letters, which is exactly the
    // limit; one more letter goes beyond it. The longer path goes to row 0, the other to row 1, 17
    // lines further.
    const std::string longest = "C:\\" + std::string(kMaxStoredPathBytes - 3, 'p');
    ls[19 - 1] = longest + "p";             // a History Log path no system opens: dropped
    ls[19 + 17 - 1] = longest;              // the longest one taken
    // Set after the lines were made, so the 0 expected below can only come from reading "abc", not
    // from a value left in place.
    s.config.GaugeLow[0] = 9;
    ReadConfigBytes(s, join(ls));

    EXPECT_EQ(s.test.CurrentTestFolder, "C:\\Tests");
    EXPECT_EQ(s.history.HistBore[0], "4.125");
    EXPECT_EQ(s.history.HistTitle[0], "Run 1, 2");
    EXPECT_EQ(s.history.HistFile[0], "");
    EXPECT_EQ(s.history.HistFile[1], longest);
    EXPECT_EQ(s.config.BeginnerLevel, 1);
    EXPECT_EQ(s.config.ManualScale[0], 2.5);
    EXPECT_EQ(s.config.GaugeLow[0], 0);
    EXPECT_EQ(s.prefs.HistoryLogSize, 25);
    EXPECT_EQ(s.config.InfoTipFlags[0], 0);
    EXPECT_EQ(s.config.InfoTipFlags[1], 2);
    EXPECT_EQ(s.config.SiblingProgramFolders[0], " 12.5");
    EXPECT_EQ(s.config.SiblingProgramFolders[1], "C:\\Four Link");
    EXPECT_EQ(s.config.HistogramMin, 100000);
    EXPECT_EQ(s.config.PrinterName, "HP");
    EXPECT_EQ(s.config.LegendSize, 6);        // the item after the cut field is not shifted
    EXPECT_EQ(s.config.SavedTestCount, 3);
    EXPECT_EQ(lines(ConfigFileBytes(s)).size(), 2524u);
}

TEST(ConfigFile, SaveWritesFileThenShutdownMarker)
{
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    ProgramState s;
    s.programFolder = folder.path();
    fillDistinct(s, 1);
    ASSERT_TRUE(SaveLoadConfig(s, dialogs, 1));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(test::readFile(folder.file("ZGConFig.KVO")), ConfigFileBytes(s));
    EXPECT_EQ(test::readFile(folder.file("~~ok~~.kvo")), "Shutdown OK\r\n");

    ProgramState r;
    r.programFolder = folder.path();
    EXPECT_TRUE(SaveLoadConfig(r, dialogs, 0));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(ConfigFileBytes(r), ConfigFileBytes(s));
}

// A write that fails must not leave the marker of a clean shutdown.
TEST(ConfigFile, FailedSaveShowsOneMessageAndWritesNoMarker)
{
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    // The save must not create the folder: the last check finds it still missing, so there is no
    // place where a marker could stand either.
    s.programFolder = folder.file("gone");   // a program folder that is no longer there
    EXPECT_FALSE(SaveLoadConfig(s, dialogs, 1));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const std::string prefix = "Error saving Config file.  ";
    EXPECT_EQ(dialogs.shown[0].text.substr(0, prefix.size()), prefix);
    EXPECT_GT(dialogs.shown[0].text.size(), prefix.size());   // the system's description follows
    // and the file
    EXPECT_NE(dialogs.shown[0].text.find("\r\r    " + ShownPath(folder.file("gone/ZGConFig.KVO"))), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.file("gone")));
}

// A configuration file that is there but does not read is the user's: the
// first save asks (naming it), and once the user keeps it no later save of
// the run asks again or writes over it. On Yes it is kept beside.
TEST(ConfigFile, AFileThatDoesNotReadIsReplacedOnlyWhenTheUserAgrees)
{
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        test::TempFolder folder;
        test::FakeDialogs dialogs;
        dialogs.autoOk = true;   // the read's message
        // A folder under the file's name exists but cannot be read as a file, so the read fails
        // without any change of access rights.
        std::filesystem::create_directory(folder.file("ZGConFig.KVO"));
        ProgramState s;
        s.programFolder = folder.path();
        EXPECT_FALSE(SaveLoadConfig(s, dialogs, 0));
        // Answers the question of the first save. Two dialogs in all, the read's message and this
        // question, show that the second save asked nothing: after No it fails quietly and leaves
        // the folder in place, after Yes it writes, since the folder was moved to the .damaged
        // name.
        dialogs.answer(answer);
        EXPECT_EQ(SaveLoadConfig(s, dialogs, 1), answer == MsgAnswer::Yes);
        EXPECT_EQ(SaveLoadConfig(s, dialogs, 1), answer == MsgAnswer::Yes);
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].buttons, MsgButtons::YesNo);
        EXPECT_NE(dialogs.shown[1].text.find(folder.file("ZGConFig.KVO")), std::string::npos);
        EXPECT_EQ(std::filesystem::is_directory(folder.file("ZGConFig.KVO")), answer == MsgAnswer::No);
        EXPECT_EQ(std::filesystem::is_directory(folder.file("ZGConFig.KVO.damaged")), answer == MsgAnswer::Yes);
    }
}

TEST(ConfigFile, AFileCutShortIsKeptAsDamagedWithOneMessage)
{
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    s.programFolder = folder.path();
    fillDistinct(s, 3);
    const std::string whole = ConfigFileBytes(s);
    EXPECT_TRUE(ReadConfigBytes(s, whole));
    const std::string half = whole.substr(0, whole.size() / 2);
    test::writeFile(folder.file("ZGConFig.KVO"), half);
    // This name is taken, so the new copy must get the next one, .damaged2, instead of writing
    // over the older copy.
    test::writeFile(folder.file("ZGConFig.KVO.damaged"), "an older damaged copy");

    ProgramState r;
    r.programFolder = folder.path();
    EXPECT_FALSE(SaveLoadConfig(r, dialogs, 0));
    EXPECT_EQ(r.history.HistFile[0], s.history.HistFile[0]);   // what it held is used
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{
                                   "The configuration file\r\r    " + folder.file("ZGConFig.KVO") +
                                   "\r\rcould not be read whole.  The settings it held are used, the others are set as "
                                   "for a new installation.\r\rThe damaged file has been kept as\r\r    " +
                                   folder.file("ZGConFig.KVO.damaged2")});
    // The older copy is kept as it was; this one has a name of its own.
    EXPECT_EQ(test::readFile(folder.file("ZGConFig.KVO.damaged")), "an older damaged copy");
    EXPECT_EQ(test::readFile(folder.file("ZGConFig.KVO.damaged2")), half);
    // The next write replaces the file; the copies stay.
    EXPECT_TRUE(SaveLoadConfig(r, dialogs, 1));
    EXPECT_EQ(test::readFile(folder.file("ZGConFig.KVO.damaged")), "an older damaged copy");
    EXPECT_EQ(test::readFile(folder.file("ZGConFig.KVO.damaged2")), half);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST(ConfigFile, HeldWritesWaitForOneWrite)
{
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    s.programFolder = folder.file("gone");   // a program folder that is no longer there
    // ConfigWritesHeld is a counter; while it is above zero a save returns true, writes nothing
    // and leaves ConfigWritePending at 1, even after two calls. The missing folder shows it,
    // because a real write there fails with a message, as the third call does once the counter is
    // back at 0.
    ++s.config.ConfigWritesHeld;
    EXPECT_TRUE(SaveLoadConfig(s, dialogs, 1));
    EXPECT_TRUE(SaveLoadConfig(s, dialogs, 1));
    EXPECT_EQ(s.config.ConfigWritePending, 1);
    --s.config.ConfigWritesHeld;
    EXPECT_FALSE(SaveLoadConfig(s, dialogs, 1));
    EXPECT_EQ(dialogs.shown.size(), 1u);   // one failure, one message
}

TEST(ConfigFile, MissingFileGivesOneMessageAndKeepsEveryValue)
{
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    s.programFolder = folder.path();
    fillDistinct(s, 2);
    // A missing file leaves the comment alone, unlike a file that ends before it. The next two
    // values do change even when no file is found: the flag goes from 1 to 0, so that a tip shown
    // in the last run shows again, and MaxSeriesPerTest goes to 8.
    s.config.GraphComment = "kept";
    s.config.InfoTipFlags[3] = 1;
    s.config.MaxSeriesPerTest = 2;
    const std::string before = ConfigFileBytes(s);
    EXPECT_FALSE(SaveLoadConfig(s, dialogs, 0));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "message");
    EXPECT_EQ(dialogs.shown[0].text, "Error opening Config file.  No such file or directory\r\r    " +
                                         ShownPath(folder.file("ZGConFig.KVO")));
    EXPECT_EQ(s.config.InfoTipFlags[3], 0);
    EXPECT_EQ(s.config.MaxSeriesPerTest, 8);
    // Puts back the one stored value the failed read changed, so that the bytes can be compared.
    // MaxSeriesPerTest needs no such step, as it is not written.
    s.config.InfoTipFlags[3] = 1;
    EXPECT_EQ(ConfigFileBytes(s), before);

    // The program goes on with what it has (a start after the program was
    // ended before it ever wrote the file): the next write makes the file
    // without a question, and it reads back as it was.
    s.config.InfoTipFlags[3] = 0;   // a tip shown in this run shows again in the next
    EXPECT_TRUE(SaveLoadConfig(s, dialogs, 1));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    ProgramState next;
    next.programFolder = folder.path();
    EXPECT_TRUE(SaveLoadConfig(next, dialogs, 0));
    EXPECT_EQ(ConfigFileBytes(next), ConfigFileBytes(s));
}

TEST(ConfigFile, FolderMadeAtThisStartStartsFromTheDefaultsSilently)
{
    test::TempFolder folder;
    test::FakeDialogs dialogs;
    ProgramState s;
    s.programFolder = folder.path() + "/new";
    bool fresh = false;
    ASSERT_TRUE(seedProgramFolder(s.programFolder, test::sourcePath("data"), nullptr, &fresh));
    EXPECT_TRUE(fresh);
    // Tells the read that the folder was made at this start, so a configuration that cannot be
    // opened is no error. The test sets and clears this flag by hand, following what
    // seedProgramFolder reports through fresh.
    s.config.FolderSeededNow = 1;
    EXPECT_TRUE(SaveLoadConfig(s, dialogs, 0));
    EXPECT_TRUE(dialogs.shown.empty()) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(s.config.MaxSeriesPerTest, 8);
    EXPECT_FALSE(std::filesystem::exists(s.programFolder + "/ZGConFig.KVO.damaged"));

    // The same folder at the next start is not new: a configuration that
    // then cannot be read is reported.
    ASSERT_TRUE(seedProgramFolder(s.programFolder, test::sourcePath("data"), nullptr, &fresh));
    EXPECT_FALSE(fresh);
    s.config.FolderSeededNow = 0;
    dialogs.autoOk = true;   // the message is expected
    EXPECT_FALSE(SaveLoadConfig(s, dialogs, 0));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.rfind("Error opening Config file.  ", 0), 0u);
}

TEST(ConfigFile, SingleLineItemsNeverBreakTheLayout)
{
    ProgramState s;
    // A break inside a single-line item would add a line and shift all items behind it. On the way
    // through the file each break, whether CR LF, LF or CR, becomes one blank, and a break at the
    // end is dropped. SavedTestCount, the last item, shows whether anything moved.
    s.prefs.LogoFilePath = "C:\\Logo\r\nsecond\nthird\r\n";
    s.history.HistTitle[0] = "Title\rx";
    s.config.SavedTestCount = 4;
    const std::string bytes = ConfigFileBytes(s);
    EXPECT_EQ(lines(bytes).size(), 2524u);
    ProgramState r;
    ReadConfigBytes(r, bytes);
    EXPECT_EQ(r.prefs.LogoFilePath, "C:\\Logo second third");
    EXPECT_EQ(r.history.HistTitle[0], "Title x");
    EXPECT_EQ(r.config.SavedTestCount, 4);
}

} // namespace
} // namespace zl
