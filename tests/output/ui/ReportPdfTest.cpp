// The printed test report through the real printer layer into PDF files,
// read back with the poppler tools: column places, split headings, pages
// that repeat their headings, the landscape question, the spec sections of
// a real example test, and the PDF the e-mail takes from the desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "core/Cp1252.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "output/PrintOptions.h"
#include "output/ReportPrint.h"
#include "platform/QtSystem.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"
#include "output/OutputFixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::PdfPrinter;

// Builds small report tables, prints them to PDF and checks what a reader of the page would find.
// A test sets options and spec strings in the fixture's program state, queues the answers its
// dialogs will need, and only then prints. The resulting file goes through pdftotext, either as
// words with coordinates for layout checks or as page text for content checks. A derived fixture
// sends the report down the e-mail path instead, with the home folder redirected through the
// environment for the length of each test.
constexpr double kPageWidth = 612;   // points, US Letter without margins

// One printed word: x and y are its left and top edges in points, with y growing down the page,
// and page counts from 1.
struct Word {
    double x = 0, y = 0;
    int page = 0;
    std::string text;
};

// The words of a PDF with their places, from pdftotext -bbox.
std::vector<Word> Words(const std::string& pdf)
{
    const std::string html = PdfPrinter::text(pdf, true);
    std::vector<Word> out;
    int page = 0;
    // Two kinds of match come out in document order: a page tag, which leaves all groups empty,
    // and a word with its left edge, top edge and text. The order is what ties a word to its page.
    static const std::regex token(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), token); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        // An empty first group means a page tag. The counter rises before the words of that page
        // are read, so the first page's words get 1.
        if (m[1].length() == 0) {
            ++page;
            continue;
        }
        out.push_back({std::stod(m[1]), std::stod(m[2]), page, m[3]});
    }
    return out;
}

// Returns the first match in document order, or null. Page 0 searches all pages. The pointer
// refers into the caller's vector, so that vector has to outlive it and stay unchanged.
const Word* Find(const std::vector<Word>& words, const std::string& text, int page = 0)
{
    for (const auto& w : words)
        if (w.text == text && (page == 0 || w.page == page))
            return &w;
    return nullptr;
}

// The text of page `page` (from 1) of pdftotext -layout.
std::string PageText(const std::string& pdf, int page)
{
    const std::string all = PdfPrinter::text(pdf);
    size_t from = 0;
    // A form feed ends each page, so page 3 starts after the second one. A page number beyond the
    // document gives an empty string.
    for (int p = 1; p < page; ++p) {
        from = all.find('\f', from);
        if (from == std::string::npos)
            return {};
        ++from;
    }
    // If no further form feed follows, the length comes out huge and substr cuts it at the end of
    // the text.
    return all.substr(from, all.find('\f', from) - from);
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// GoogleTest builds a new fixture for each test, so options, specs and queued dialog answers set
// in one test do not reach the next.
struct ReportPdf : ::testing::Test {
    PdfPrinter pdf;
    test::TempFolder home;
    ProgramState s;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a half-prepared state.
        ASSERT_TRUE(test::PrintoutState(s, home.path()));
    }
    // Row 0 holds the headings and the data starts at row 1. Row 3 reads 2300 in the first column,
    // then 303.1, 303.2 and so on, with the digit after the point wrapping at column 10. At least
    // one heading is needed, because column 0 is filled in each data row.
    static ReportPrintout Table(const std::vector<std::string>& headings, int rows)
    {
        ReportPrintout r;
        const int cols = static_cast<int>(headings.size());
        r.grid.resize(rows + 1, cols);
        for (int c = 0; c < cols; ++c)
            r.grid.at(0, c) = headings[static_cast<size_t>(c)];
        for (int row = 1; row <= rows; ++row) {
            r.grid.at(row, 0) = std::to_string(2000 + 100 * row);
            for (int c = 1; c < cols; ++c)
                r.grid.at(row, c) = std::to_string(300 + row) + "." + std::to_string(c % 10);
        }
        return r;
    }
    std::string Print(const ReportPrintout& r)
    {
        // Counting from the files already there lets a test print more than once; each call must
        // add exactly one file.
        const size_t before = pdf.files().size();
        // The checks here are EXPECT because ASSERT can only be used in a function returning void.
        // After a failed print the caller may therefore get an empty or an earlier path.
        EXPECT_EQ(PrintReport(s, pdf.services, r), ReportPrintResult::Printed);
        const auto files = pdf.files();
        EXPECT_EQ(files.size(), before + 1);
        return files.empty() ? std::string() : files.back();
    }
    // Returns a reference, so a test sets a spec by assigning to the call; the layout turns
    // section and item into the index of the flat string array.
    std::string& spec(int section, int item) { return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, item))]; }
};

TEST_F(ReportPdf, ColumnsStandWhereTheirShareOfTheWidthPutsThem)
{
    // Five columns, 0.175 W apart, after a first column of 0.12 W (an
    // average report), from the margin of 0.06 W.
    ReportPrintout five = Table({"RPM", "Alpha", "Bravo", "Charlie", "Delta"}, 4);
    five.averageCaption = "Averages";
    const std::vector<Word> w5 = Words(Print(five));
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta"};
    for (int c = 1; c <= 4; ++c) {
        const Word* w = Find(w5, names[c - 1]);
        ASSERT_NE(w, nullptr) << names[c - 1];
        // For Charlie, c is 3: 0.06 + 0.12 + 2 * 0.175 = 0.53 of the width, or 324.36 points, with
        // one point of tolerance.
        EXPECT_NEAR(w->x, (0.06 + 0.12 + (c - 1) * 0.175) * kPageWidth, 1.0) << names[c - 1];
    }

    // Fourteen columns 0.06 W apart with the test conditions' margin of
    // 0.03 W; a two-word heading too wide for its column is split at the
    // blank, and the heading after it fits whole.
    s.config.PrintOptions[2] = 1;
    std::vector<std::string> headings = {"RPM"};
    for (int c = 1; c <= 13; ++c)
        headings.push_back("H" + std::to_string(c));
    headings[4] = "Corr Torque";
    ReportPrintout fourteen = Table(headings, 4);
    fourteen.averageCaption = "Averages";
    const std::vector<Word> w14 = Words(Print(fourteen));
    for (int c = 1; c <= 13; ++c) {
        // The fourth heading is two words in the PDF, so a search for H4 would find nothing; its
        // halves are checked after the loop.
        if (c == 4)
            continue;
        const Word* w = Find(w14, "H" + std::to_string(c));
        ASSERT_NE(w, nullptr) << c;
        EXPECT_NEAR(w->x, (0.03 + 0.12 + (c - 1) * 0.06) * kPageWidth, 1.0) << c;
    }
    const Word* corr = Find(w14, "Corr");
    const Word* torque = Find(w14, "Torque");
    ASSERT_NE(corr, nullptr);
    ASSERT_NE(torque, nullptr);
    EXPECT_NEAR(corr->x, (0.03 + 0.12 + 3 * 0.06) * kPageWidth, 1.0);
    EXPECT_NEAR(torque->x, corr->x, 1.0);
    // A larger y is lower on the page, so the second half has to stand on a line below the first,
    // at the same left edge.
    EXPECT_GT(torque->y, corr->y + 5);
    // The pointer needs no check of its own: the loop above has already asserted that H5 is found.
    EXPECT_NEAR(Find(w14, "H5")->y, corr->y, 1.0) << "the next heading stands whole on the first line";
}

TEST_F(ReportPdf, ALongTableRepeatsTheHeadingTheCommentAndTheColumnHeadings)
{
    s.config.PrintOptions[3] = 1;
    s.config.PrintOptions[4] = 1;
    // The answer has to be queued before printing, since the comment is asked for while the report
    // is being printed.
    pdf.fake.dialogs.answerText("Cam swap");
    ReportPrintout r = Table({"RPM", "Alpha", "Bravo", "Charlie"}, 150);
    r.summary = {"Operator: Dale", "Peak Tq 412.3", "Corr 1.021", "Run 2"};
    const std::string file = Print(r);
    const int pages = PdfPrinter::pages(file);
    // Three pages guarantee one that is neither first nor last, so the repeated headings are also
    // tested in the middle of the table.
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PageText(file, page);
        EXPECT_TRUE(Holds(text, "Report Comment:")) << page << text;
        EXPECT_TRUE(Holds(text, "Cam swap")) << page;
        EXPECT_TRUE(Holds(text, "Bravo")) << page;
        EXPECT_TRUE(Holds(text, "Page: " + std::to_string(page))) << page;
        EXPECT_TRUE(Holds(text, "Test: run1.cfg")) << page;
    }
    EXPECT_TRUE(Holds(PageText(file, 1), "Operator: Dale"));
    // Row 150 has 2000 + 100 * 150 = 17000 in its first column, so finding it on the last page
    // shows the table was not cut short.
    EXPECT_TRUE(Holds(PageText(file, pages), "17000")) << "the last row";
    EXPECT_TRUE(PdfPrinter::toPng(file, 1, 60, test::buildFolderFile("report-printout-page1.png")));
}

// A comment is printed as it was typed: letters of Windows-1252 and
// characters beyond it alike.
TEST_F(ReportPdf, TheCommentPrintsAsTyped)
{
    s.config.PrintOptions[3] = 1;
    const std::string typed = "Gr\u00FC\u00DF" "e \u20AC \u2713 \u65E5\u672C";
    pdf.fake.dialogs.answerText(utf8ToCp1252(typed));   // as the input box hands it over
    const std::string file = Print(Table({"RPM", "Alpha"}, 3));
    const std::string text = PageText(file, 1);
    // The shipped fonts draw all but the two Japanese characters.
    EXPECT_TRUE(Holds(text, "Report Comment:")) << text;
    EXPECT_TRUE(Holds(text, "Gr\u00FC\u00DF" "e \u20AC \u2713")) << text;
}

// The customer (the test's folder, named as this system spells it) prints
// upper-cased character by character, a kept character whole, when it is
// shorter than 20 characters however many bytes they take; a comment whose
// Windows-1252 bytes happen to form UTF-8 prints as it stands.
TEST_F(ReportPdf, TheCustomerAndTheCommentPrintAsTheyStand)
{
    s.config.PrintOptions[3] = 1;
    const struct { const char* folder; const char* printed; } cases[] = {
        {"M\u00FCller \u2713", "M\u00DCLLER \u2713"},
        {"M\u00FCller \u2713\u2713 Pr\u00FCfung \u2713", "M\u00DCLLER \u2713\u2713 PR\u00DCFUNG \u2713"},   // 19 in 25 bytes
    };
    for (const auto& c : cases) {
        // The customer name is taken from the folder that holds the test file, so changing the
        // path is enough to change what prints.
        s.test.CurrentTestPath = home.path() + "/zlgdata/" + c.folder + "/run1.CFG";
        // Read as UTF-8, C3 B1 would be one letter, an n with a tilde. As Windows-1252 they are
        // two characters, and the check below expects both, as it does for C2 B0.
        pdf.fake.dialogs.answerText("Jet \xC3\xB1 at 25\xC2\xB0");
        const std::string text = PageText(Print(Table({"RPM", "Alpha"}, 2)), 1);
        EXPECT_TRUE(Holds(text, c.printed)) << text;
        EXPECT_TRUE(Holds(text, "Jet \u00C3\u00B1 at 25\u00C2\u00B0")) << text;
    }
}

TEST_F(ReportPdf, LandscapePaperIsQuestioned)
{
    s.config.PrinterOrientation = kLandscape;
    pdf.fake.dialogs.answer(MsgAnswer::Yes);
    // Calls PrintReport directly because the Print helper expects a printed result and a new file,
    // and here the job is stopped.
    EXPECT_EQ(PrintReport(s, pdf.services, Table({"RPM", "A"}, 2)), ReportPrintResult::Stopped);
    EXPECT_TRUE(pdf.files().empty()) << "the stopped job leaves no file";
    pdf.fake.dialogs.answer(MsgAnswer::No);
    const std::string file = Print(Table({"RPM", "A"}, 2));
    EXPECT_TRUE(PdfPrinter::landscape(file));
    // One question for each of the two attempts: Yes stopped the first, No let the second print,
    // still in landscape.
    ASSERT_EQ(pdf.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(pdf.fake.dialogs.shown[1].title, "Stop Printing ?");
}

TEST_F(ReportPdf, SpecSectionsOfAnAbsorberDynoWithAFourteenChannelLogger)
{
    for (int i : {2, 5, 7})
        s.config.PrintOptions[static_cast<size_t>(i)] = 1;
    spec(3, 0) = "2";        // observed barometer
    spec(3, 1) = "29.41";
    spec(1, 0) = "3";        // 14 channels
    spec(6, kTorqueMethodItem) = "-97";
    spec(6, kDynoTypeItem) = "0";
    spec(6, 62) = "1.75";
    // More channels are named than the logger has, so the row count below shows that the table
    // ends at 14 and not at the last name.
    for (int c = 1; c <= 31; ++c)
        s.channels.ChannelName[static_cast<size_t>(c)] = "Chan" + std::to_string(c);
    const std::string file = Print(Table({"RPM", "Alpha"}, 3));
    const std::string text = PdfPrinter::text(file);
    EXPECT_TRUE(Holds(text, "Obs. Barometer, Hg\"")) << text;
    EXPECT_TRUE(Holds(text, "na"));
    std::smatch m;
    // The back-reference ties each row's number to its own channel name: 5 must be followed by
    // Chan5, so a row showing another channel's name is not counted.
    static const std::regex row(R"(\n\s*(\d+)\s+(Engine RPM|Frequency|Analog|Switch|Timer)\s+Chan\1)");
    int rows = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        ++rows;
    EXPECT_EQ(rows, 14) << text;
    EXPECT_TRUE(Holds(text, "Absorber Dyno Specs"));
    EXPECT_TRUE(Holds(text, "Dyno Type"));
    EXPECT_TRUE(Holds(text, "Engine, direct drive"));
    EXPECT_TRUE(Holds(text, "Total Gear Ratio"));
    EXPECT_TRUE(Holds(text, "1.75"));
    EXPECT_TRUE(Holds(text, "Check Zephlog Specs for Torque Arm Calibration"));
    EXPECT_FALSE(Holds(text, "Component")) << "an absorber engine dyno has no component table";
}

TEST_F(ReportPdf, AnExampleTestIsTheSameFileAfterItsWholeReportIsPrinted)
{
    s.files.WorkFilePath = "EXAMPLES\\1 Inertia Dyno - 3 Pulls.cfg";
    OpenFile(s, pdf.fake.dialogs, kOpenWorkFile);
    ASSERT_EQ(s.files.FileOpFailed, 0);
    const std::string path = NativePath(s, s.test.CurrentTestPath);
    const std::string before = test::readFile(path);
    // Without this, an unreadable file would give two empty strings and the comparison at the end
    // would pass without testing anything.
    ASSERT_FALSE(before.empty()) << path;
    // Two snapshots are compared after printing: the spec bytes produced from the program state
    // and the file on disk. A change in memory that was never saved would show only in the first.
    const std::string stored = SpecFileBytes(s, 0, 2);
    for (int i = 0; i <= 7; ++i)
        s.config.PrintOptions[static_cast<size_t>(i)] = 1;
    pdf.fake.dialogs.answerText("Example");
    const std::string file = Print(Table({"RPM", "Corr Tq", "Corr HP"}, 30));
    EXPECT_GE(PdfPrinter::pages(file), 2);
    const std::string text = PdfPrinter::text(file);
    EXPECT_TRUE(Holds(text, "Engine File:"));
    EXPECT_TRUE(Holds(text, "Zephlog Specs"));
    EXPECT_TRUE(Holds(text, "Inertia Dyno Specs"));
    EXPECT_TRUE(PdfPrinter::toPng(file, 1, 60, test::buildFolderFile("report-printout-results.png")));
    EXPECT_TRUE(PdfPrinter::toPng(file, 2, 60, test::buildFolderFile("report-printout-specs.png")));
    EXPECT_EQ(SpecFileBytes(s, 0, 2), stored) << "nothing of the test changed while it was printed";
    EXPECT_EQ(test::readFile(path), before);
}

// The PDF for e-mail on the desktop of a home folder of the test's own.
struct EmailPdf : ReportPdf {
    std::string oldHome, oldConfig;
    // These flags tell a variable that was unset from one that was set but empty, so that TearDown
    // can put back either case.
    bool hadHome = false, hadConfig = false;
    int emailWindows = 0;

    void SetUp() override
    {
        ReportPdf::SetUp();
        if (const char* h = std::getenv("HOME")) {
            hadHome = true;
            // The value is copied because the pointer from getenv may no longer be valid once
            // setenv changes the variable.
            oldHome = h;
        }
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) {
            hadConfig = true;
            oldConfig = c;
        }
        setenv("HOME", (home.path() + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/home/.config").c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so tests running later would otherwise see
        // a home folder of this test. GoogleTest calls TearDown even after a fatal failure in the
        // body.
        if (hadHome) setenv("HOME", oldHome.c_str(), 1); else unsetenv("HOME");
        if (hadConfig) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    }
    PrintCommandResult Email()
    {
        PrintOptionsWindows w;
        w.desktopFolder = [] { return MakeSpecialFolder(kDesktopFolderId); };
        w.runningAcrobat = [] { return std::string(); };
        // Stands in for the e-mail window and counts its calls, so a test can tell whether the
        // command got that far.
        w.showEmailWindow = [this] { ++emailWindows; };
        return PrintReportCommand(s, pdf.services, Table({"RPM", "Alpha"}, 5), true, w);
    }
};

TEST_F(EmailPdf, TheReportLandsOnTheDesktopWhole)
{
    const std::string desktop = home.path() + "/home/Desktop/Zephlog Analyzer.pdf";
    EXPECT_EQ(Email(), PrintCommandResult::HandedOver);
    ASSERT_TRUE(fs::exists(desktop));
    EXPECT_EQ(PdfPrinter::pages(desktop), 1);
    EXPECT_TRUE(Holds(PdfPrinter::text(desktop), "Alpha"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // text after the size does not matter.
    EXPECT_EQ(PdfPrinter::pageSize(desktop).rfind("612 x 792", 0), 0u) << PdfPrinter::pageSize(desktop);
    EXPECT_TRUE(pdf.files().empty()) << "the e-mail's PDF is not a print job of the PDF printer";
    EXPECT_EQ(s.mail.EmailPdfReport, 1);
    EXPECT_EQ(emailWindows, 1);
    for (const auto& e : fs::directory_iterator(home.path() + "/home/Desktop"))
        EXPECT_EQ(e.path().filename(), "Zephlog Analyzer.pdf") << "no temporary file is left";
}

TEST_F(EmailPdf, AFailedWriteLeavesNoFileAndClearsTheFlag)
{
    const std::string desktop = home.path() + "/home/Desktop/Zephlog Analyzer.pdf";
    fs::create_directories(home.path() + "/home/Desktop");
    // An earlier report is already in place, so the test also covers the old file: after the
    // failed write it must be gone too, and cannot be mistaken for the new one.
    test::writeFile(desktop, "%PDF-1.4 last week's report");
    pdf.fake.dialogs.autoOk = true;
    {
        // The block confines the limit to the print itself. The earlier report was written before
        // it, and the checks run after it.
        test::FileSizeLimit full(200);
        EXPECT_EQ(Email(), PrintCommandResult::NotPrinted);
    }
    EXPECT_FALSE(fs::exists(desktop));
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
    EXPECT_EQ(emailWindows, 0);
    ASSERT_EQ(pdf.fake.dialogs.texts().size(), 1u);
    EXPECT_TRUE(Holds(pdf.fake.dialogs.texts()[0], "could not be written to the PDF file")) << pdf.fake.dialogs.texts()[0];
    // The folder has to be empty, so any entry counts as a failure, a partly written temporary
    // file included.
    for (const auto& e : fs::directory_iterator(home.path() + "/home/Desktop"))
        ADD_FAILURE() << "left behind: " << e.path();
}

} // namespace
} // namespace zl
