// Printouts of the main window into PDF files (ZEPHLOG_PRINTER_PDF), read
// back with the poppler tools: Print this Main Screen, the decimal-comma
// warning's Print, window pictures, the page heading, and a printer that
// fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "../MainScreenFixture.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/VbText.h"
#include "graphs/PageHeader.h"
#include "platform/WindowPicture.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmComma.h"
#include "shell/ui/frmMain.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

using test::PdfPrinter;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The main window on a generated test of `rows` table rows or so, printing
// into PDF files.
struct PrintingWindow : test::GeneratedDynoTest {
    // The window is built on pdf.services, and members are destroyed in reverse order, so w has to
    // stay declared after pdf: the window then goes before the services it was given.
    PdfPrinter pdf;
    std::unique_ptr<frmMain> w;
    PrintingWindow()
    {
        // The history entry, the preferences and the heading are put into s before the
        // configuration call and before the window is made from that same s.
        s.history.HistFile[0] = cfg;
        s.prefs.Pref[kPrefAutoSave] = 1;
        s.prefs.PrintoutHeading = {"Fast Engines Inc", "555-0100"};
        EXPECT_TRUE(SaveLoadConfig(s, fake.dialogs, 1));
        s.startup.StartMessageShown = 1;
        // The window gets the services of pdf and not those of the fixture, so what it shows is
        // recorded in pdf.fake.dialogs. The tests below look there for messages; fake.dialogs only
        // serves the configuration call above.
        w = std::make_unique<frmMain>(s, pdf.services);
        w->setEndProgram([] {});
        // The start-up steps are called by hand, in this order and before show(). The event loop
        // is then turned once so that pending events are delivered before a test looks at the
        // window.
        w->enableAfterSplash();
        w->runActivateMain();
        w->show();
        QApplication::processEvents();
    }
};

TEST(Printout, MainScreenInLandscapeAndPortrait)
{
    PrintingWindow t;
    ASSERT_TRUE(t.w->mainView().panelsShown);
    QAction* print = t.w->menuItem("mnuPrint");
    ASSERT_TRUE(print->isEnabled());
    EXPECT_EQ(print->shortcut(), QKeySequence("Ctrl+P"));

    // The orientation is changed between two prints of the same window, so it has to be taken
    // afresh at each print. The first file is the landscape one, the second the portrait one.
    t.s.config.PrinterOrientation = kLandscape;
    print->trigger();
    t.s.config.PrinterOrientation = kPortrait;
    print->trigger();
    EXPECT_TRUE(t.pdf.fake.dialogs.shown.empty());
    const auto files = t.pdf.files();
    ASSERT_EQ(files.size(), 2u);
    // Letter paper is 8.5 by 11 inches; at 72 points to the inch that makes 612 by 792, with the
    // sides swapped for landscape.
    EXPECT_EQ(PdfPrinter::pageSize(files[0]), "792 x 612 pts (letter)");
    EXPECT_EQ(PdfPrinter::pageSize(files[1]), "612 x 792 pts (letter)");
    for (const auto& f : files) {
        const std::string text = PdfPrinter::text(f);
        EXPECT_TRUE(holds(text, "Zephlog Analyzer v3.7")) << text;
        EXPECT_TRUE(holds(text, "pulls"));
        EXPECT_TRUE(holds(text, "Fast Engines Inc"));
        EXPECT_TRUE(holds(text, "Corr. Factor"));
        EXPECT_TRUE(holds(text, "Test Data, corr to"));
        EXPECT_TRUE(holds(text, "RPM"));
        // The table's last row is printed.
        const MainGrid& g = t.w->mainView().grid;
        EXPECT_TRUE(holds(text, Trim(g.text(g.rows - 1, 1)))) << g.text(g.rows - 1, 1);
    }
    EXPECT_TRUE(PdfPrinter::toPng(files[0], 1, 60, test::buildFolderFile("mainscreen-printout-page1.png")));
}

TEST(Printout, PrinterSetupKeepsTheChoice)
{
    PrintingWindow t;
    ASSERT_TRUE(t.w->menuItem("mnuWindowsPrinterSetup")->isEnabled());
    // The window's dialogs are the fakes: the setup dialog is the printer's
    // own, answered here from an answers file.
    test::TempFolder answers;
    // The stream is a temporary, closed at the end of the statement, so the answer is on disk
    // before the printer is made and asked.
    std::ofstream(answers.file("a.txt")) << "Windows Printer Setup => Landscape\n";
    QtPrinter scripted(DialogOptions{answers.file("log.txt"), answers.file("a.txt")});
    Services services{t.fake.dialogs, t.fake.clock, t.fake.processes, scripted};
    // Starting from portrait means that the landscape found afterwards can only come from the
    // scripted answer.
    t.s.config.PrinterOrientation = kPortrait;
    EXPECT_TRUE(WindowsPrinterSetup(t.s, services));
    EXPECT_EQ(t.s.config.PrinterOrientation, kLandscape);
    EXPECT_TRUE(holds(test::readFile(answers.file("log.txt")), "Windows Printer Setup"));

    // Opening the file again empties it, so Cancel is the one answer left. The call must then
    // return false and leave the landscape chosen above in place.
    std::ofstream(answers.file("a.txt")) << "Windows Printer Setup => Cancel\n";
    EXPECT_FALSE(WindowsPrinterSetup(t.s, services));
    EXPECT_EQ(t.s.config.PrinterOrientation, kLandscape);
}

TEST(Printout, FailingPrinterSaysWhichAndWhy)
{
    PrintingWindow t;
    t.pdf.fake.dialogs.autoOk = true;   // the messages are expected
    // A PDF folder below a plain file cannot be made, even by root.
    std::ofstream(t.pdf.folder() + "/plain") << "x";
    // The variable is changed after the window was built, so this passes only if the folder is
    // looked up at printing time. The last argument, 1, replaces a value already set.
    setenv("ZEPHLOG_PRINTER_PDF", (t.pdf.folder() + "/plain/pdf").c_str(), 1);
    EXPECT_FALSE(t.w->printMainScreenCommand());
    // Exactly one message is expected; the assertion also guards the shown[0] below.
    ASSERT_EQ(t.pdf.fake.dialogs.shown.size(), 1u);
    const std::string& text = t.pdf.fake.dialogs.shown[0].text;
    EXPECT_TRUE(holds(text, "The main screen could not be printed on ")) << text;
    EXPECT_TRUE(holds(text, "/plain/pdf\" could not be made")) << text;
}

TEST(Printout, CommaWarningPrintsOnePage)
{
    PdfPrinter pdf;
    frmComma w(pdf.services, [] {});
    w.show();
    QApplication::processEvents();
    // The button is looked up by its object name, so that name must stay in step with the window.
    w.findChild<QPushButton*>("cmdPrint")->click();
    EXPECT_TRUE(pdf.fake.dialogs.shown.empty());
    ASSERT_EQ(pdf.files().size(), 1u);
    EXPECT_EQ(PdfPrinter::pages(pdf.files()[0]), 1);
    // The page turns only when the window is more than 30 wider than high: 420 by 380 would print
    // in landscape, 400 by 380 in portrait.
    EXPECT_EQ(PdfPrinter::landscape(pdf.files()[0]), w.width() > w.height() + 30);
    EXPECT_TRUE(w.isVisible()) << "the window stays open";
}

TEST(Printout, AboutWindowPrintsOnePage)
{
    PdfPrinter pdf;
    ProgramState s;
    s.programFolder = test::sourcePath("data");
    frmAbout w(s, pdf.services);
    w.show();
    QApplication::processEvents();
    // Qt ignores click() on a disabled button, which would show up below only as a missing file.
    ASSERT_TRUE(w.printButton()->isEnabled());
    w.printButton()->click();
    EXPECT_TRUE(pdf.fake.dialogs.shown.empty());
    ASSERT_EQ(pdf.files().size(), 1u);
    EXPECT_EQ(PdfPrinter::pages(pdf.files()[0]), 1);
    EXPECT_TRUE(PdfPrinter::landscape(pdf.files()[0])) << "the About window is wider than high";
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(PdfPrinter::toPng(pdf.files()[0], 1, 40, test::buildFolderFile("about-printout.png")));
}

TEST(Printout, WindowPicturesTurnThePageAndKeepTheirProportions)
{
    PdfPrinter pdf;
    for (const QSize size : {QSize(600, 200), QSize(200, 600)}) {
        QWidget window;
        window.setWindowTitle("Picture");
        window.resize(size);
        // The label belongs to the window, which deletes it at the end of each round.
        auto* label = new QLabel("A window to print", &window);
        label->move(20, 20);
        window.show();
        QApplication::processEvents();
        const QImage picture = CaptureForm(window);
        EXPECT_GT(picture.height(), size.height()) << "the caption strip is drawn above the window";
        EXPECT_TRUE(PrintWindowPicture(pdf.services, window, "", "The window"));
    }
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(PdfPrinter::landscape(files[0]));
    EXPECT_FALSE(PdfPrinter::landscape(files[1]));
    // The picture spans the page's width (wide) or height (tall): look for
    // the dark caption strip in the rendered page.
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string png = pdf.folder() + "/page" + std::to_string(i) + ".png";
        ASSERT_TRUE(PdfPrinter::toPng(files[i], 1, 20, png));
        const QImage page(QString::fromStdString(png));
        ASSERT_FALSE(page.isNull());
        // These become the furthest column and row holding anything darker than near-white; grays
        // of 250 and above count as bare paper.
        int right = 0, bottom = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 250) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        // Only the side the picture must fill is checked, as kept proportions leave the other one
        // short. Columns count from 0, so on a page 220 pixels wide right must reach 217, which
        // allows two blank columns at the edge.
        if (i == 0)
            EXPECT_GE(right, page.width() - 3);
        else
            EXPECT_GE(bottom, page.height() - 3);
    }
}

TEST(Printout, PageHeadingOnPaper)
{
    PdfPrinter pdf;
    ProgramState s;
    s.prefs.PrintoutHeading = {"Fast Engines Inc", "555-0100"};
    s.prefs.Pref[kPrefUseLogo] = 1;
    s.prefs.LogoFilePath = pdf.folder() + "/logo.png";
    // The logo is twice as wide as high, like the size expected on paper, and plain blue so that
    // it can be told from the heading's text.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(QString::fromStdString(s.prefs.LogoFilePath)));
    auto job = StartPrintJob(pdf.services, "", kPortrait, "The report");
    ASSERT_NE(job, nullptr);
    // Page sizes are in twips, 1440 to the inch: 8.5 inches are 12240 and 11 inches 15840.
    EXPECT_DOUBLE_EQ(job->pageWidth(), 12240);
    EXPECT_DOUBLE_EQ(job->pageHeight(), 15840);
    int page = 0;
    PageHeaderRequest r;
    r.top = 0.04 * 15840;
    r.testName = "pulls";
    r.width = job->pageWidth();
    r.height = job->pageHeight();
    r.folderName = "My-Tests";
    r.timeText = "2:15:00 PM";
    r.graph = false;
    PrintPageHeader(s, pdf.services, *job, page, r);
    // The job is finished before its file is read back.
    ASSERT_TRUE(FinishPrintJob(pdf.services, *job, "The report"));
    const std::string text = PdfPrinter::text(pdf.files().at(0));
    for (const char* part : {"Dyno Zephlog v3.7", "This Report Printed:", "Page: 1", "Test: pulls", "555-0100"})
        EXPECT_TRUE(holds(text, part)) << part << "\n" << text;
    EXPECT_TRUE(pdf.fake.dialogs.shown.empty());

    // The logo drawn 1425.6 by 712.8 twips: 71.28 by 35.64 points.
    const std::string png = pdf.folder() + "/header.png";
    // At 72 dots to the inch one pixel is one point, so pixel counts compare directly with the
    // sizes above.
    ASSERT_TRUE(PdfPrinter::toPng(pdf.files().at(0), 1, 72, png));
    const QImage rendered(QString::fromStdString(png));
    // The limits start inside out. If no blue is found on the 612-pixel-wide page, the width comes
    // to -1 - 612 + 1 = -612 and the check fails.
    int minX = rendered.width(), maxX = -1, minY = rendered.height(), maxY = -1;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x) {
            const QColor c = rendered.pixelColor(x, y);
            // Pixels at the logo's edge that are blended with the white paper have too much red
            // and green to count, one reason for the tolerance below.
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    // Both end pixels belong to the logo, hence the + 1. With a tolerance of 2, widths of 70 to 73
    // pixels and heights of 34 to 37 pass.
    EXPECT_NEAR(maxX - minX + 1, 71.28, 2);
    EXPECT_NEAR(maxY - minY + 1, 35.64, 2);
}

} // namespace
} // namespace zl
