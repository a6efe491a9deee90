// Every printout with a word wider than its line (a path, a web address,
// in wide letters) in every text the user types into it, and a printout
// heading as long as a line: the printout
// check fails a text beyond the page's edge or beside its frame, every
// word read back from the PDF lies on the page, the long word prints whole
// over as many lines as it takes, and the ordinary words around it are
// never broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <regex>

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include "../MainScreenFixture.h"
#include "../../output/OutputFixture.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "graphs/GraphPrint.h"
#include "graphs/TextReportPrint.h"
#include "library/HistoryPrint.h"
#include "output/ReportPrint.h"
#include "support/qt/SmallReport.h"
#include "support/qt/LayoutCheck.h"
#include "output/SpecSections.h"
#include "platform/QtPrinter.h"
#include "shell/ui/frmMain.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

using test::PdfPrinter;

// A path wider than any printed line, in the widest letters.
const std::string kLongWord =
    "C:\\WWWWWMMMMM\\WWWWWMMMMM\\WWWWWMMMMMWWWWWMMMMM\\WWWWWMMMMMWWWWWMMMMM\\WWWWWMMMMMWWWWW.cfg";
// A printout heading (Preferences) as long as a line of the page.
const std::array<std::string, 2> kHeadings = {"Fast Engines Incorporated of Springfield, Dyno Cell 2 and Flow Bench",
                                              "555-0100  www.fast-engines-of-springfield.example/dyno"};
// Notes as a user types them: words that wrap, and the long word.
const std::string kNotes = "After the coastdown check the Corr. Factor was right; the files are in " + kLongWord +
                           " and the next pulls follow tomorrow morning.";

std::string withoutBlanks(std::string t)
{
    t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
    return t;
}

// What pdftotext -bbox reads: every word lies on its page, the long word
// prints whole (`longWordTimes` times), and the other words of the notes
// print whole, never broken ("co" "astdown"), each of `notesTimes` times
// the notes print.
void ExpectWordsInside(const std::string& pdf, const std::string& what, int longWordTimes, int notesTimes)
{
    SCOPED_TRACE(what);
    const std::string html = PdfPrinter::text(pdf, true);
    static const std::regex token(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    double width = 0, height = 0;
    int words = 0;
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), token); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        if (m[1].length() > 0) {
            width = std::stod(m[1]);
            height = std::stod(m[2]);
            continue;
        }
        ++words;
        texts.push_back(m[7]);
        EXPECT_GE(std::stod(m[3]), 0) << m[7];
        EXPECT_LE(std::stod(m[5]), width) << m[7] << " ends past the page's edge at " << m[5] << " pt";
        EXPECT_LE(std::stod(m[6]), height) << m[7];
    }
    EXPECT_GT(words, 0);
    std::string all;
    for (const std::string& t : texts)
        all += t;
    // pdftotext writes "&amp;" and the like for a few characters; the long
    // word has none.
    size_t found = 0;
    for (size_t at = all.find(withoutBlanks(kLongWord)); at != std::string::npos;
         at = all.find(withoutBlanks(kLongWord), at + 1))
        ++found;
    EXPECT_EQ(found, static_cast<size_t>(longWordTimes)) << PdfPrinter::text(pdf);
    // Every other word of the notes prints whole each time the notes do.
    std::map<std::string, int> typed;
    std::istringstream notes(kNotes);
    for (std::string w; notes >> w;)
        if (w != kLongWord)
            typed[w] += notesTimes;
    for (const auto& [word, times] : typed)
        EXPECT_GE(std::count(texts.begin(), texts.end(), word), times) << word << "\n" << PdfPrinter::text(pdf);
}

struct LongWords : ::testing::Test {
    PdfPrinter pdf;
    test::TempFolder home;
    ProgramState s;

    void SetUp() override
    {
        ASSERT_TRUE(test::PrintoutState(s, home.path()));
        s.prefs.PrintoutHeading = kHeadings;
    }
    std::string printed(const std::function<bool()>& print)
    {
        const size_t before = pdf.files().size();
        EXPECT_TRUE(print());
        const auto files = pdf.files();
        EXPECT_EQ(files.size(), before + 1);
        return files.size() == before + 1 ? files.back() : std::string();
    }
};

TEST_F(LongWords, GraphPrintoutKeepsCommentsAndNotesInsideItsFrame)
{
    s.config.IncludeGraphComment = 1;
    s.config.IncludeTestComments = 1;
    s.config.IncludeTestSummaries = 1;
    s.config.GraphComment = kNotes;
    s.graph.GraphSetCount = 1;
    s.graph.GraphLineCount = 2;
    s.graph.GraphLineCaption = {"run1", "Springfield Dyno Cell 2 - Run 14 after the new cam, the longer headers and the "
                                        "bigger carburettor"};
    s.graph.GraphLineSummary.resize(2);
    s.report.GraphLineNotes[0] = kNotes;
    s.report.GraphLineNotes[1] = kLongWord;
    GraphPrintPictures pictures;
    pictures.graph = [](PagePaint& page) {
        auto& qt = static_cast<QtPagePaint&>(page);
        qt.painter.drawRect(qt.rect);
        qt.painter.drawText(qt.rect, Qt::AlignCenter, "RPM");
    };
    for (int orientation : {kPortrait, kLandscape}) {
        s.config.PrinterOrientation = orientation;
        const std::string file = printed([&] { return PrintGraph(s, pdf.services, pictures); });
        ExpectWordsInside(file, orientation == kPortrait ? "graph, portrait" : "graph, landscape", 3, 2);
        ZL_EXPECT_PRINTOUT_CLEAN(pdf, orientation == kPortrait ? "graph, portrait" : "graph, landscape");
    }
}

TEST_F(LongWords, ReportKeepsTestAndEngineCommentsInsideItsFrame)
{
    s.config.PrintOptions[kOptionTestComments] = 1;
    s.config.PrintOptions[kOptionEngineSpecs] = 1;
    s.specs.notes.EngineNotes = kNotes;
    const ReportPrintout r = test::SmallReport(kNotes);
    const std::string file = printed([&] { return PrintReport(s, pdf.services, r) == ReportPrintResult::Printed; });
    ExpectWordsInside(file, "report", 2, 2);
    ZL_EXPECT_PRINTOUT_CLEAN(pdf, "report");
}

TEST_F(LongWords, TextReportBreaksLinesAtBlanksAndLongWordsAtThePageEdge)
{
    // A report line as the Analysis Report window holds it: longer than the
    // page is wide.
    std::string line = "Notes:";
    for (int i = 0; i < 4; ++i)
        line += " " + kNotes;
    for (int orientation : {kPortrait, kLandscape}) {
        s.config.PrinterOrientation = orientation;
        const std::string file = printed([&] { return PrintTextReport(s, pdf.services, line, kTextWindowComments); });
        ExpectWordsInside(file, orientation == kPortrait ? "Analysis Report, portrait" : "Analysis Report, landscape",
                          4, 4);
    }
    const std::string file = printed([&] { return PrintTextReport(s, pdf.services, line, kTextWindowFileList); });
    ExpectWordsInside(file, "file list", 4, 4);
}

TEST_F(LongWords, HistoryLogKeepsItsCommentAndRowsOnThePage)
{
    HistoryGridTexts grid(2, std::vector<std::string>(14, "1"));
    grid[0] = std::vector<std::string>(14, "Head");
    grid[1][0] = kLongWord;
    grid[1][2] = kLongWord;
    pdf.fake.dialogs.answer(MsgAnswer::No);   // go on in portrait
    pdf.fake.dialogs.answerText(kNotes);
    s.config.PrinterOrientation = kPortrait;
    const std::string file = printed([&] { return PrintHistoryLog(s, pdf.services, grid) == HistoryPrintResult::Printed; });
    // The comment and the cells are one line each, shortened to their place.
    ExpectWordsInside(file, "History Log", 0, 0);
}

// Print this Main Screen with the long word typed into the comment box.
TEST(LongWordsOnTheMainScreen, CommentsStayInsideTheFrame)
{
    test::GeneratedDynoTest t;
    PdfPrinter pdf;
    t.s.history.HistFile[0] = t.cfg;
    t.s.prefs.PrintoutHeading = kHeadings;
    ASSERT_TRUE(SaveLoadConfig(t.s, t.fake.dialogs, 1));
    t.s.startup.StartMessageShown = 1;
    frmMain w(t.s, pdf.services);
    w.setEndProgram([] {});
    w.enableAfterSplash();
    w.runActivateMain();
    w.show();
    QApplication::processEvents();
    w.commentBox()->setFocus();
    QTest::keyClicks(w.commentBox(), QString::fromStdString(kNotes));
    for (int orientation : {kPortrait, kLandscape}) {
        t.s.config.PrinterOrientation = orientation;
        const size_t before = pdf.files().size();
        QTest::keyClick(w.windowHandle(), Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(pdf.files().size(), before + 1);
        ExpectWordsInside(pdf.files().back(), orientation == kPortrait ? "main screen, portrait" : "main screen, landscape",
                          1, 1);
        ZL_EXPECT_PRINTOUT_CLEAN(pdf, "main screen");
    }
}

} // namespace
} // namespace zl
