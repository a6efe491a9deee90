// Printer fonts, comment wrapping, the choice of printer, the printer setup
// and the arithmetic of printing a picture to fit, over a recording printer.
#include <gtest/gtest.h>

#include "core/PrintJobs.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using test::FakeServices;

TEST(PrinterFonts, FamilyOrderByPreference)
{
    const std::vector<std::string> windows = {"Courier New", "MS Sans Serif", "Arial", "Times New Roman", "Univers 55"};
    const std::vector<std::string> here = {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono", "Liberation Sans",
                                           "Liberation Serif"};
    const std::vector<std::string> arialOnly = {"Courier New", "Arial Narrow"};
    const struct {
        std::vector<std::string> fonts;
        int pref;
        std::optional<std::string> expected;
    } cases[] = {
        {windows, 0, "Arial"},
        {windows, 1, "MS Sans Serif"},
        {windows, 2, "MS Sans Serif"},
        {windows, 3, "Univers 55"},
        {windows, 4, "Times New Roman"},
        {windows, 9, "MS Sans Serif"},
        {arialOnly, 4, "Arial Narrow"},          // no Times New Roman: Arial
        {here, 0, "Liberation Sans"},            // metric twins stand in
        {here, 4, "Liberation Serif"},
        {here, 2, "DejaVu Sans"},
        {here, 3, "DejaVu Sans"},
        {{"arial black", "ms sans serif"}, 0, "arial black"},   // case does not matter
        {{"Courier New", "Symbol"}, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePrinterFont(c.fonts, c.pref), c.expected) << "preference " << c.pref;
}

TEST(PrinterFonts, FixedFontAndTheJobsFont)
{
    EXPECT_EQ(ChooseFixedPrinterFont({"Arial", "Courier New", "Fixedsys"}), "Courier New");
    EXPECT_EQ(ChooseFixedPrinterFont({"Terminal", "Fixedsys"}), "Fixedsys");
    EXPECT_EQ(ChooseFixedPrinterFont({"courier", "System"}), "System");   // "Courier" is matched with its case
    EXPECT_EQ(ChooseFixedPrinterFont({"DejaVu Sans", "Liberation Mono"}), "Liberation Mono");
    EXPECT_EQ(ChooseFixedPrinterFont({"Arial"}), std::nullopt);

    FakeServices fake;
    std::string error;
    std::string name = "kept";
    fake.printer.fontList = {"Arial"};
    auto job = fake.printer.startJob("", kPortrait, "fonts", error);
    SelectFixedPrinterFont(*job, name);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(job->fontName(), "Fake Default");
    SelectPrinterFont(*job, 4);
    EXPECT_EQ(job->fontName(), "Arial");
}

// Widths for the wrapping tests: a "W" is three units, every other
// character (a character kept as UTF-8 counts once) one.
double units(const std::string& t)
{
    double w = 0;
    for (size_t i = 0; i < t.size(); i += CharacterBytes(t, i))
        w += t[i] == 'W' ? 3 : 1;
    return w;
}

TEST(WrapText, LinesBreakAtBlanksAndLongWordsAtTheEdge)
{
    const struct {
        const char* text;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three four", 9, {"one two", "three", "four"}},
        {"abcdefghijklmnop", 10, {"abcdefghij", "klmnop"}},
        // Wide letters: the line holds what fits, not a number of letters.
        {"WWWWWWWW", 10, {"WWW", "WWW", "WW"}},
        {"see WWWWWWWW", 10, {"see", "WWW", "WWW", "WW"}},
        {"ab    cd", 3, {"ab", "cd"}},
        {"  indented words here", 10, {"  indented", "words here"}},
        {"\u2713\u2713\u2713 \xFC", 2, {"\u2713\u2713", "\u2713", "\xFC"}},
        {"abc", 0.5, {"a", "b", "c"}},   // one character a line at least
        {"", 10, {""}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = BreakToWidth(c.text, c.width, units);
        EXPECT_EQ(lines, c.lines) << c.text;
        for (const std::string& l : lines) {
            if (CharacterCount(l) > 1)
                EXPECT_LE(units(l), c.width) << c.text << ": " << l;
        }
    }
}

TEST(WrapText, LinesOfAComment)
{
    // A carriage return ends a line; its line feed goes, blank lines stay.
    EXPECT_EQ(WrapTextLines("first\r\nsecond line of it", 10, units),
              (std::vector<std::string>{"first", "second", "line of it"}));
    EXPECT_EQ(WrapTextLines("\r\n a\r\n\r\n\tb \r\n\r\n", 40, units), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(WrapTextLines("  \r\n\t ", 10, units).empty());
}

TEST(WrapText, TwentyLinesAtMostAndTheRestIsMarked)
{
    std::string text;
    for (int i = 1; i <= 25; ++i)
        text += "word" + std::to_string(i) + "xxxx ";
    std::string left;
    const auto lines = WrapTextLines(text, 10, units, &left);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "word1xxxx");
    // The mark keeps to the line: what no longer fits beside it is left.
    EXPECT_EQ(lines[19], "word20 ...");
    EXPECT_EQ(left.substr(0, 16), "xxxx word21xxxx ");

    // A text that ends within 20 lines carries no mark.
    const auto whole = WrapTextLines("word1xxxx word2xxxx", 10, units, &left);
    EXPECT_EQ(whole.back(), "word2xxxx");
    EXPECT_TRUE(left.empty());
}

// The fake printer's characters are 100 twips wide at 10 points, so a
// width of 1205 twips leaves 0.83 x 1205 = 1000 twips, ten characters, for
// a line.
constexpr double kTenCharacters = 1205;

TEST(WrapText, PrintsInOneOrTwoColumnsAndCounts)
{
    FakeServices fake;
    std::string error;
    auto job = fake.printer.startJob("", kPortrait, "wrap", error);
    const double W = kTenCharacters;

    // Two short lines: one row, the second line at 0.52 W.
    std::string text = "ab\r\ncd";
    int count = 1, mode = 1;
    WrapTextForPrinter(*job, 0, text, W, count, mode);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mode, 1) << "one printed row";
    text = "ab\r\ncd";
    count = 1;
    mode = 0;
    job->CurrentY = 1000;
    WrapTextForPrinter(*job, 0, text, W, count, mode);
    auto& items = fake.printer.jobs.back()->items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_DOUBLE_EQ(items[0].x, 0.07 * W);
    EXPECT_DOUBLE_EQ(items[1].x, 0.52 * W);
    EXPECT_DOUBLE_EQ(items[0].y, 1000);
    EXPECT_DOUBLE_EQ(items[1].y, 1000);
    EXPECT_DOUBLE_EQ(job->CurrentY, 1000 + job->textHeight());

    // A second column that would run past the right edge (five characters
    // in 0.38 W): one column.
    items.clear();
    text = "ab\r\ncdefg";
    count = 1;
    mode = 0;
    WrapTextForPrinter(*job, 0, text, W, count, mode);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "cdefg");
    EXPECT_DOUBLE_EQ(items[1].x, 0.07 * W);
    EXPECT_GT(items[1].y, items[0].y);
    text = "ab\r\ncdefg";
    mode = 1;
    WrapTextForPrinter(*job, 0, text, W, count, mode);
    EXPECT_EQ(mode, 2);

    // An empty comment prints nothing and takes no row.
    items.clear();
    text = "  \r\n";
    count = 1;
    mode = 1;
    WrapTextForPrinter(*job, 0, text, W, count, mode);
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(items.empty());
}

TEST(WrapText, CommentSizePreferenceNarrowsTheLineButNeverWidensIt)
{
    FakeServices fake;
    std::string error;
    auto job = fake.printer.startJob("", kPortrait, "wrap", error);
    const std::string word(100, 'x');
    for (const auto& [pref, perLine] : {std::pair{0, 20}, std::pair{1, 14}, std::pair{13, 20}}) {
        std::string text = word;
        int count = 1, mode = 0;
        fake.printer.jobs.back()->items.clear();
        WrapTextForPrinter(*job, pref, text, 2 * kTenCharacters, count, mode);
        EXPECT_EQ(fake.printer.jobs.back()->items.at(0).text.size(), static_cast<size_t>(perLine)) << pref;
    }
}

// A text too wide even in the smallest type is cut from its end before
// "...": by whole characters, so a name in another script never prints a
// stray half of a character (which would print as other letters).
TEST(FitPrintedText, CutsWholeCharacters)
{
    FakeServices fake;
    std::string error;
    auto job = fake.printer.startJob("", kPortrait, "fit", error);
    const std::string name = "\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E";
    for (double room = 0; room <= job->textWidth(name); room += 10) {
        std::string text = name;
        FitPrintedText(*job, text, room);
        if (text == name)
            continue;
        ASSERT_TRUE(text.ends_with("...")) << room;
        const std::string kept = text.substr(0, text.size() - 3);
        EXPECT_EQ(LeftChars(name, CharacterCount(kept)), kept) << "room " << room;
    }
}

TEST(PrinterChoice, DefaultChosenAndSetup)
{
    FakeServices fake;
    EXPECT_EQ(GetDefaultPrinter(fake.printer), "Office Laser");
    fake.printer.defaultName = "Gone Printer";
    EXPECT_EQ(GetDefaultPrinter(fake.printer), std::nullopt);
    fake.printer.defaultName.clear();
    EXPECT_EQ(GetDefaultPrinter(fake.printer), std::nullopt);

    EXPECT_EQ(ChoosePrinter(fake.printer, "Shop Printer"), "Shop Printer");
    EXPECT_EQ(ChoosePrinter(fake.printer, "Not Installed"), "");
    EXPECT_EQ(ChoosePrinter(fake.printer, ""), "");

    ProgramState s;
    s.config.PrinterOrientation = kLandscape;
    s.config.PrinterName = "Office Laser";
    fake.printer.setupAnswer = std::nullopt;
    EXPECT_FALSE(WindowsPrinterSetup(s, fake.services));
    EXPECT_EQ(fake.printer.setupPreset->orientation, kLandscape);
    EXPECT_EQ(s.config.PrinterName, "Office Laser");
    EXPECT_EQ(s.config.PrinterOrientation, kLandscape);

    fake.printer.setupAnswer = PrinterSetupChoice{"Shop Printer", kPortrait};
    EXPECT_TRUE(WindowsPrinterSetup(s, fake.services));
    EXPECT_EQ(s.config.PrinterName, "Shop Printer");
    EXPECT_EQ(s.config.PrinterOrientation, kPortrait);
}

TEST(PrinterChoice, FailuresNameThePrinter)
{
    FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    fake.printer.failWith = "the file \"/x/print-0001.pdf\" could not be written";
    EXPECT_EQ(StartPrintJob(fake.services, "Shop Printer", kPortrait, "The history log"), nullptr);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text,
              "The history log could not be printed on the printer \"Shop Printer\": the file "
              "\"/x/print-0001.pdf\" could not be written.");
    fake.printer.failWith.clear();
    fake.printer.endFailsWith = "the printer did not finish the job";
    auto job = StartPrintJob(fake.services, "", kPortrait, "The main screen");
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(FinishPrintJob(fake.services, *job, "The main screen"));
    EXPECT_EQ(fake.dialogs.shown.back().text, "The main screen could not be printed on the printer \"Office "
                                              "Laser\": the printer did not finish the job.");
}

TEST(PictureFit, OrientationAndSize)
{
    EXPECT_EQ(PictureOrientation(800, 600), kLandscape);
    EXPECT_EQ(PictureOrientation(600, 800), kPortrait);
    EXPECT_EQ(PictureOrientation(600, 600), kPortrait);
    const FittedSize wide = FitPictureToPage(1000, 250, 15840, 12240);
    EXPECT_DOUBLE_EQ(wide.width, 15840);
    EXPECT_DOUBLE_EQ(wide.height, 3960);
    const FittedSize tall = FitPictureToPage(100, 400, 12240, 15840);
    EXPECT_DOUBLE_EQ(tall.height, 15840);
    EXPECT_DOUBLE_EQ(tall.width, 3960);
    const FittedSize same = FitPictureToPage(612, 792, 12240, 15840);   // the page's own proportions
    EXPECT_DOUBLE_EQ(same.width, 12240);
    EXPECT_DOUBLE_EQ(same.height, 15840);
    EXPECT_DOUBLE_EQ(FitPictureToPage(0, 10, 100, 100).width, 0);
}

} // namespace
} // namespace zl
