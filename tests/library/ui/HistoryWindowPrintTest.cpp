// The history window's Print History and Windows Printer Setup, printed into
// PDF files and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QAction>
#include <QApplication>
#include <QTableWidget>

#include "core/Printer.h"
#include "library/HistoryView.h"
#include "library/LibraryFixture.h"
#include "library/ui/frmHistory.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

using test::PdfPrinter;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct HistoryWindowPrint : ::testing::Test {
    test::LibraryFixture l;
    PdfPrinter pdf;
    Services services{l.fake.dialogs, l.fake.clock, l.fake.processes, pdf.printer};

    // A log of `rows` tests in the Shop folder.
    void fillLog(int rows)
    {
        l.s.prefs.HistoryLogSize = rows;
        for (int i = 0; i < rows; ++i) {
            const auto r = static_cast<size_t>(i);
            l.s.history.HistFile[r] = l.path("zlgdata/Shop/run" + std::to_string(i + 1) + ".cfg");
            l.s.history.HistTitle[r] = "Title " + std::to_string(i + 1);
            l.s.history.HistRunNo[r] = "1";
            l.s.history.HistEngineNo[r] = "E" + std::to_string(i + 1);
        }
        l.s.config.PrinterOrientation = kLandscape;
        l.s.ui.HistoryCaller = kHistoryLogMode;
        l.s.ui.HistoryView = 1;
    }
};

TEST_F(HistoryWindowPrint, PrintHistoryPrintsEveryRowTheGridShows)
{
    fillLog(80);   // more than a landscape page holds
    frmHistory w(l.s, services, {});
    w.show();
    QAction* print = w.menuItem("mnuPrintPrint");
    ASSERT_TRUE(print->isEnabled());
    l.d.answerText("Dyno day 3");
    print->trigger();
    ASSERT_EQ(l.d.shown.size(), 1u);
    EXPECT_EQ(l.d.shown[0].title, "Report Comment");

    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(PdfPrinter::landscape(files[0]));
    const std::string text = PdfPrinter::text(files[0]);
    EXPECT_TRUE(holds(text, "Zephlog Analyzer v3.7")) << text;
    EXPECT_TRUE(holds(text, "Report Comment: Dyno day 3")) << text;   // pdftotext joins the blanks
    EXPECT_TRUE(holds(text, "Log of Most Recent Test Results plus Saved Tests Results (if any), cont.")) << text;
    for (int i = 1; i <= 80; ++i)
        EXPECT_TRUE(holds(text, "/shop/run" + std::to_string(i) + ".cfg")) << i;
    EXPECT_GE(PdfPrinter::pages(files[0]), 2);
    EXPECT_TRUE(w.isVisible());   // asked for from the window itself: it stays

    // Cancel on the comment prints nothing.
    l.d.answerCancel();
    print->trigger();
    EXPECT_EQ(pdf.files().size(), 1u);
}

TEST_F(HistoryWindowPrint, AskedForByThePrintOptionsTheFillPrintsAndTheWindowCloses)
{
    fillLog(3);
    l.s.browse.PrintHistoryRequested = 1;
    l.s.browse.StopPrinting = 1;
    l.s.ui.HistoryCaller = kHistoryLogMode;
    frmHistory w(l.s, services, {});
    EXPECT_TRUE(pdf.files().empty());   // nothing before the window shows
    w.show();
    l.s.ui.HistoryView = 0;
    l.d.answerText(" ");
    w.fillGrid();
    // The print is a command of the window, from the event loop.
    EXPECT_TRUE(pdf.files().empty());
    QApplication::processEvents();
    ASSERT_EQ(pdf.files().size(), 1u);
    EXPECT_FALSE(holds(PdfPrinter::text(pdf.files()[0]), "Report Comment:")) << "a blank comment prints no line";
    EXPECT_EQ(l.s.browse.PrintHistoryRequested, 0);
    EXPECT_EQ(l.s.browse.StopPrinting, 0);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(HistoryWindowPrint, TallPageAsksFirstAndLeavesOutThreeColumns)
{
    fillLog(3);
    l.s.config.PrinterOrientation = kPortrait;
    l.s.test.CurrentTestName = "A test name of thirty chars.cf";
    frmHistory w(l.s, services, {});
    w.show();
    // While a question is up the job has not run: no file of it is there
    // yet (the program may be ended then), and one given up leaves none.
    std::vector<std::string> whileAsked;
    l.d.onShow = [&](const test::ShownDialog& d) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(pdf.folder() + "/pdf", ec))
            whileAsked.push_back(d.title + ": " + e.path().filename().string());
    };
    l.d.answer(MsgAnswer::Yes);   // stop printing now
    w.printHistory();
    EXPECT_EQ(l.d.shown.back().title, "Stop Printing ?");
    EXPECT_TRUE(pdf.files().empty());

    l.d.answer(MsgAnswer::No);
    l.d.answerText(" ");
    w.printHistory();
    EXPECT_EQ(l.d.shown.back().title, "Report Comment");
    EXPECT_EQ(whileAsked, std::vector<std::string>{});
    ASSERT_EQ(pdf.files().size(), 1u);
    EXPECT_FALSE(PdfPrinter::landscape(pdf.files()[0]));
    const std::string text = PdfPrinter::text(pdf.files()[0]);
    // The name is longer than the heading's third of a tall page: it ends
    // in "..." where it is cut.
    EXPECT_TRUE(holds(text, "Eng: A test name of thi")) << text;
    EXPECT_TRUE(holds(text, "...")) << text;
    EXPECT_FALSE(holds(text, "chars.cf")) << text;
    EXPECT_TRUE(holds(text, "/shop/run3.cfg")) << text;
    EXPECT_TRUE(holds(text, "E3")) << text;
    EXPECT_FALSE(holds(text, "Title 3")) << text;
    EXPECT_FALSE(holds(text, "Std Title")) << text;
}

// The log of the examples as a person prints it: three tests in a grid of
// 25 rows. The paths and the heading's test name keep to their places
// (cut with "..." where they must be), the peaks stay clear of the rules,
// and the ruled boxes end with the last test.
TEST_F(HistoryWindowPrint, ExampleLogKeepsItsTextsInTheirColumnsAndRulesOnlyItsRows)
{
    fillLog(3);
    l.s.prefs.HistoryLogSize = 25;
    const char* names[] = {"6 Road Course - GPS and Beacon", "4 Chassis Dyno - Through the Gears",
                           "1 Inertia Dyno - 3 Pulls"};
    for (size_t i = 0; i < 3; ++i) {
        l.s.history.HistFile[i] = l.path(std::string("zlgdata/EXAMPLES/") + names[i] + ".cfg");
        l.s.history.HistPeak1[i] = "2249.54";
        l.s.history.HistPeak1Rpm[i] = "6500";
        l.s.history.HistPeak2[i] = "1077.98";
        l.s.history.HistPeak2Rpm[i] = "10250";
        l.s.history.HistDate[i] = "12-14-2026";
    }
    l.s.test.CurrentTestName = "6 Road Course - GPS and Beacon.cfg";
    frmHistory w(l.s, services, {});
    w.show();
    l.d.answerText(" ");
    w.printHistory();
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(PdfPrinter::toPng(files[0], 1, 100, test::buildFolderFile("history-printout.png")));
    const std::string text = PdfPrinter::text(files[0]);
    EXPECT_TRUE(holds(text, "Eng: 6 Road Course - GPS and Beacon.cfg")) << text;
    // Every path is whole or ends in "..." where it is cut.
    int paths = 0;
    for (size_t at = text.find("/examples/"); at != std::string::npos; at = text.find("/examples/", at + 1)) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_TRUE(line.find(".cfg") != std::string::npos || line.find("...") != std::string::npos) << line;
        ++paths;
    }
    EXPECT_EQ(paths, 3);
    EXPECT_TRUE(holds(text, "2249.54 @ 6500")) << text;
    ZL_EXPECT_PRINTOUT_CLEAN(pdf, "history printout of the examples");
}

TEST_F(HistoryWindowPrint, PrinterSetupKeepsPrinterAndOrientationWhenCancelled)
{
    fillLog(3);
    test::FakePrinter printer;
    Services fakePrinting{l.fake.dialogs, l.fake.clock, l.fake.processes, printer};
    l.s.config.PrinterName = "Shop Printer";
    frmHistory w(l.s, fakePrinting, {});
    printer.setupAnswer.reset();
    w.menuItem("mnuPrinterSetup")->trigger();
    ASSERT_TRUE(printer.setupPreset.has_value());
    EXPECT_EQ(printer.setupPreset->orientation, kLandscape);
    EXPECT_EQ(l.s.config.PrinterName, "Shop Printer");
    EXPECT_EQ(l.s.config.PrinterOrientation, kLandscape);

    printer.setupAnswer = PrinterSetupChoice{"Office Laser", kPortrait};
    w.menuItem("mnuPrinterSetup")->trigger();
    EXPECT_EQ(l.s.config.PrinterName, "Office Laser");
    EXPECT_EQ(l.s.config.PrinterOrientation, kPortrait);
}

} // namespace
} // namespace zl
